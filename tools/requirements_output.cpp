#include "tools/requirements_output.h"

#include <filesystem>

#include "bom/requirements.h"
#include "graph/error.h"
#include "graph/lvl_graph.h"
#include "tools/export_input.h"
#include "tools/output_file.h"
#include "tools/output_text.h"

namespace gozinto {
namespace {

bool IsCsv(const std::string& output) {
  return output != "-" && std::filesystem::path(output).extension().string() == ".csv";
}

// Fields are separated by ';' as in the input; a field holding ';', a quote or a line break
// is quoted, its quotes doubled.
std::string CsvField(const std::string& text) {
  if (text.find_first_of(";\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

std::string OneProduct(const TBom& bom, int32_t product, bool csv) {
  const std::vector<TRequirement> lines = TotalRequirements(bom, product);
  std::string text;
  if (csv) {
    text = "part;total;lowest level;paths\n";
    for (const TRequirement& line : lines)
      text += CsvField(bom.Caption(line.part)) + ";" + line.total.ToString() + ";" +
              std::to_string(line.lowestLevel) + ";" + std::to_string(line.paths) + "\n";
    return text;
  }
  // Quantities are written as exact JSON numbers, never through a double.
  text = "{\"product\":" + JsonString(bom.Caption(product)) + ",\"parts\":[";
  for (size_t i = 0; i < lines.size(); ++i)
    text += std::string(i ? "," : "") + "\n{\"part\":" + JsonString(bom.Caption(lines[i].part)) +
            ",\"total\":" + lines[i].total.ToString() + ",\"lowest_level\":" + std::to_string(lines[i].lowestLevel) +
            ",\"paths\":" + std::to_string(lines[i].paths) + "}";
  return text + "]}\n";
}

std::string EveryEndProduct(const TBom& bom, bool csv) {
  const TRequirementsTable table = RequirementsOfEndProducts(bom);
  std::string text;
  if (csv) {
    text = "part";
    for (int32_t product : table.products) text += ";" + CsvField(bom.Caption(product));
    text += "\n";
    for (const TRequirementsTable::TRow& row : table.rows) {
      text += CsvField(bom.Caption(row.part));
      for (const TQuantity& total : row.totals) text += ";" + total.ToString();
      text += "\n";
    }
    return text;
  }
  text = "{\"products\":[";
  for (size_t i = 0; i < table.products.size(); ++i) text += (i ? "," : "") + JsonString(bom.Caption(table.products[i]));
  text += "],\"parts\":[";
  for (size_t i = 0; i < table.rows.size(); ++i) {
    text += std::string(i ? "," : "") + "\n{\"part\":" + JsonString(bom.Caption(table.rows[i].part)) + ",\"totals\":[";
    for (size_t j = 0; j < table.rows[i].totals.size(); ++j) text += (j ? "," : "") + table.rows[i].totals[j].ToString();
    text += "]}";
  }
  return text + "]}\n";
}

void Write(const std::string& output, const std::string& text) {
  TOutputFile file(output);
  file.Write(text);
  file.Commit();
}

}  // namespace

void CheckRequirementsOutput(const std::string& output) {
  if (output != "-" && !IsCsv(output) && std::filesystem::path(output).extension().string() != ".json")
    throw EUsageError("with --requirements OUTPUT must end in .csv or .json, or be -: " + output);
}

void WriteRequirements(const TExportOptions& options) {
  RefuseOverwritingInput(options);
  TReadOptions reading = options.reading;
  reading.fileName = options.input;
  const std::string text = CheckGraphFile(options.input, reading).text;
  TLvlGraph graph;
  const TReadReport report = ReadEdges(graph, text, reading);
  ReportSkippedLines(options.input, report.skippedLines);
  TBomQuantities quantities;
  if (options.reading.weights) quantities = ReadQuantities(graph, text, reading);
  const TBom bom = BuildBom(graph, options.reading.weights ? &quantities : nullptr);

  const bool csv = IsCsv(options.output);
  if (options.requirementsOf.empty()) return Write(options.output, EveryEndProduct(bom, csv));
  const int32_t product = bom.Find(options.requirementsOf);
  if (product < 0)
    throw std::runtime_error("no part \"" + options.requirementsOf + "\" in \"" + options.input + "\"");
  Write(options.output, OneProduct(bom, product, csv));
}

}  // namespace gozinto
