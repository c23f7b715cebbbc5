/*
 * Keeps an export from writing over its own input, and tells the user on stderr which input lines
 * were skipped.
 */
#include "tools/export_input.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace gozinto {

void RefuseOverwritingInput(const TExportOptions& options) {
  std::error_code error;
  // Compares the files themselves, so ./a.csv and a.csv are the same. An output that does not
  // exist yet gives false instead of throwing.
  if (options.output != "-" && options.input != "-" && std::filesystem::equivalent(options.input, options.output, error))
    throw std::runtime_error("refusing to overwrite the input \"" + options.input + "\"");
}

void ReportSkippedLines(const std::string& input, const std::vector<int64_t>& lines) {
  // Of 8 skipped lines, 5 are named and the last message counts the other 3.
  constexpr size_t kShown = 5;
  for (size_t i = 0; i < std::min(lines.size(), kShown); ++i)
    std::fprintf(stderr, "%s:%lld: warning: line skipped, it has fewer than two fields\n", input.c_str(),
                 static_cast<long long>(lines[i]));
  if (lines.size() > kShown)
    std::fprintf(stderr, "%s: warning: %zu more lines skipped, they have fewer than two fields\n", input.c_str(),
                 lines.size() - kShown);
}

}  // namespace gozinto
