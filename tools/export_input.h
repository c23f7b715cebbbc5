#pragma once
// What gozinto-export says and checks about its input, whatever it writes from it.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/export_options.h"

namespace gozinto {

/// Raises std::runtime_error when the output names the input file itself.
void RefuseOverwritingInput(const TExportOptions& options);

/// Warns on stderr of the first skipped lines by number, then of how many more: a file of
/// blank lines must not flood the terminal.
void ReportSkippedLines(const std::string& input, const std::vector<int64_t>& lines);

}  // namespace gozinto
