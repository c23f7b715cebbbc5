#pragma once
// What gozinto-export writes: the layout as JSON, the drawing as SVG or PNG, each through a
// TOutputFile, so a failure of any kind leaves an existing output as it was.

#include <string>

#include "tools/export_options.h"

namespace gozinto {

class TCustomLvlGraphControl;

/// Writes the laid-out control to options.output in options.format. Raises EOutputError when
/// the file cannot be written, std::runtime_error when the image cannot be made; a PNG larger
/// than options.maxSize without an explicit scale is scaled down with a note on stderr.
void WriteExport(TCustomLvlGraphControl& control, const TExportOptions& options);

}  // namespace gozinto
