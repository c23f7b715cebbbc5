#pragma once
// The total requirements as text, CSV or JSON: one code for gozinto-export --requirements and
// the viewer's requirements panel, so that both write the same file.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "bom/requirements.h"

namespace gozinto {

// The lines of `product`'s total requirements (as TotalRequirements gives them). CSV:
// "part;total;lowest level;paths" and one row per line; JSON: {"product":..., "parts":[...]}.
// Totals are written exactly, never through a double.
std::string RequirementsText(const TBom& bom, int32_t product, const std::vector<TRequirement>& lines, bool csv);

// The totals of every end product side by side: CSV with one column per product, or JSON.
// The text goes to `write` in pieces of about a megabyte as the rows are made: for a large
// file with thousands of products the whole of it is far larger than the memory.
void WriteRequirementsTable(const TBom& bom, const TRequirementsTable& table, bool csv,
                            const std::function<void(std::string_view)>& write);

}  // namespace gozinto
