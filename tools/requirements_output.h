#pragma once
// gozinto-export --requirements: the total requirements of one product, or of every end
// product side by side, as CSV or JSON.

#include "tools/export_options.h"

namespace gozinto {

// Raises EUsageError unless OUTPUT ends in .csv or .json or is - (JSON on standard output).
void CheckRequirementsOutput(const std::string& output);

// Reads INPUT (with --weights its third fields are exact quantities, otherwise every edge
// counts 1) and writes the table. Raises std::runtime_error for an unknown caption, a cycle
// (naming its parts in order), a total that does not fit and a file that cannot be read or
// written; a failed write leaves an existing OUTPUT as it was.
void WriteRequirements(const TExportOptions& options);

}  // namespace gozinto
