/*
 * Loads a graph file, builds a bill of materials from it and writes total requirements as CSV or
 * JSON. The text is loaded once and parsed for edges, then with weights a second time for
 * quantities, so both passes see the same bytes. An empty product name selects the table of end
 * products, streamed in pieces; otherwise the lines of one product are written as a whole. The
 * output is opened only after the bill is built.
 */
#include "tools/requirements_output.h"

#include <filesystem>

#include "bom/requirements.h"
#include "graph/error.h"
#include "graph/lvl_graph.h"
#include "tools/export_input.h"
#include "tools/output_file.h"
#include "tools/requirements_text.h"

namespace gozinto {
namespace {

bool IsCsv(const std::string& output) {
  // The comparison is case-sensitive, and "-" means JSON: "a.CSV" is not CSV here, and
  // CheckRequirementsOutput refuses it.
  return output != "-" && std::filesystem::path(output).extension().string() == ".csv";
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
  if (options.requirementsOf.empty()) {
    const TRequirementsTable table(bom);
    // Opened after the table is built, so that an exception from building it comes before the
    // output is touched.
    TOutputFile file(options.output);
    WriteRequirementsTable(bom, table, csv, [&](std::string_view piece) { file.Write(piece); });
    return file.Commit();
  }
  const int32_t product = bom.Find(options.requirementsOf);
  if (product < 0)
    throw std::runtime_error("no part \"" + options.requirementsOf + "\" in \"" + options.input + "\"");
  Write(options.output, RequirementsText(bom, product, TotalRequirements(bom, product), csv));
}

}  // namespace gozinto
