#pragma once
// The total requirements as text, CSV or JSON: one code for gozinto-export --requirements and
// the viewer's requirements panel, so that both write the same file.

#include <string>
#include <vector>

#include "bom/requirements.h"

namespace gozinto {

// The lines of `product`'s total requirements (as TotalRequirements gives them). CSV:
// "part;total;lowest level;paths" and one row per line; JSON: {"product":..., "parts":[...]}.
// Totals are written exactly, never through a double.
std::string RequirementsText(const TBom& bom, int32_t product, const std::vector<TRequirement>& lines, bool csv);

// The totals of every end product side by side: CSV with one column per product, or JSON.
std::string RequirementsTableText(const TBom& bom, const TRequirementsTable& table, bool csv);

}  // namespace gozinto
