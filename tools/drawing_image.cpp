#include "tools/drawing_image.h"

#include "tools/export_output.h"
#include "tools/output_file.h"

namespace gozinto {

void SaveDrawing(TCustomLvlGraphControl& control, double scale, const QString& fileName) {
  TExportOptions options;
  // The SVG's title is the input's base name; here the picture's own name serves.
  options.input = fileName.toStdString();
  options.output = options.input;
  const std::optional<TExportFormat> format = FormatOfExtension(options.output);
  if (!format || *format == TExportFormat::json)
    throw std::runtime_error("cannot write \"" + options.output + "\": the name must end in .png or .svg");
  options.format = *format;
  options.scale = scale;
  try {
    WriteExport(control, options);
  } catch (const EOutputError&) {
    throw;  // names the file already
  } catch (const std::exception& error) {
    throw std::runtime_error("cannot write \"" + options.output + "\": " + error.what());
  }
}

}  // namespace gozinto
