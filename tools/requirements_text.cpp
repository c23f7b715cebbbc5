/*
 * Formats requirement totals as CSV or JSON, either as one string for a single product or as a
 * stream for the table of products. Captions pass through CSV quoting or JSON escaping, while
 * totals are inserted as their own decimal text. The streaming form collects rows in one buffer
 * that its local lambdas share, and hands that buffer on whenever it has grown large enough.
 */
#include "tools/requirements_text.h"

#include "tools/output_text.h"

namespace gozinto {
namespace {

// Fields are separated by ';' as in the input; a field holding ';', a quote or a line break
// is quoted, its quotes doubled.
std::string CsvField(const std::string& text) {
  if (text.find_first_of(";\"\r\n") == std::string::npos) return text;
  // For example a;"b" becomes "a;""b""" with the outer quotes added and the inner ones doubled.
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

void WriteRequirementsTable(const TBom& bom, const TRequirementsTable& table, bool csv,
                            const std::function<void(std::string_view)>& write) {
  constexpr size_t kPiece = size_t{1} << 20;
  const std::vector<int32_t>& products = table.Products();
  std::string text;
  auto flush = [&](size_t atLeast) {
    // Called after a complete row, so a piece ends at a row's end and may exceed the limit by part
    // of a row. A limit of 0 passes on whatever is left.
    if (text.size() < atLeast) return;
    write(text);
    text.clear();
  };
  // A row's totals, zero for the products whose explosion does not hold the part.
  auto totals = [&](const std::vector<TRequirementsTable::TCell>& cells, const char* first, const char* next) {
    // Merges the sparse cells with the full list of columns, which needs the cells in ascending
    // column order. With three products and cells 4 in column 0 and 7 in column 2, the CSV gets
    // ";4;0;7".
    auto cell = cells.begin();
    for (size_t column = 0; column < products.size(); ++column) {
      text += column ? next : first;
      if (cell != cells.end() && cell->column == column) text += (cell++)->total.ToString();
      else text += '0';
    }
  };
  if (csv) {
    text = "part";
    for (int32_t product : products) text.append(";").append(CsvField(bom.Caption(product)));
    text += "\n";
    table.ForEachRow([&](int32_t part, const std::vector<TRequirementsTable::TCell>& cells) {
      text += CsvField(bom.Caption(part));
      totals(cells, ";", ";");
      text += "\n";
      flush(kPiece);
    });
    return flush(0);
  }
  text = "{\"products\":[";
  for (size_t i = 0; i < products.size(); ++i) text.append(i ? "," : "").append(JsonString(bom.Caption(products[i])));
  text += "],\"parts\":[";
  // The row callback receives no index, so this flag decides where the separating comma goes.
  bool firstRow = true;
  table.ForEachRow([&](int32_t part, const std::vector<TRequirementsTable::TCell>& cells) {
    text.append(firstRow ? "" : ",").append("\n{\"part\":").append(JsonString(bom.Caption(part))).append(",\"totals\":[");
    firstRow = false;
    totals(cells, "", ",");
    text += "]}";
    flush(kPiece);
  });
  text += "]}\n";
  flush(0);
}

}  // namespace gozinto
