#include "tools/requirements_text.h"

#include "tools/output_text.h"

namespace gozinto {
namespace {

// Fields are separated by ';' as in the input; a field holding ';', a quote or a line break
// is quoted, its quotes doubled.
std::string CsvField(const std::string& text) {
  if (text.find_first_of(";\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

}  // namespace

std::string RequirementsText(const TBom& bom, int32_t product, const std::vector<TRequirement>& lines, bool csv) {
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

std::string RequirementsTableText(const TBom& bom, const TRequirementsTable& table, bool csv) {
  std::string text;
  if (csv) {
    text = "part";
    for (int32_t product : table.products) text.append(";").append(CsvField(bom.Caption(product)));
    text += "\n";
    for (const TRequirementsTable::TRow& row : table.rows) {
      text += CsvField(bom.Caption(row.part));
      for (const TQuantity& total : row.totals) text.append(";").append(total.ToString());
      text += "\n";
    }
    return text;
  }
  text = "{\"products\":[";
  for (size_t i = 0; i < table.products.size(); ++i) text.append(i ? "," : "").append(JsonString(bom.Caption(table.products[i])));
  text += "],\"parts\":[";
  for (size_t i = 0; i < table.rows.size(); ++i) {
    text.append(i ? "," : "").append("\n{\"part\":").append(JsonString(bom.Caption(table.rows[i].part))).append(",\"totals\":[");
    for (size_t j = 0; j < table.rows[i].totals.size(); ++j) text.append(j ? "," : "").append(table.rows[i].totals[j].ToString());
    text += "]}";
  }
  return text + "]}\n";
}

}  // namespace gozinto
