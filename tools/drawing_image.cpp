#include "tools/drawing_image.h"

#include "tools/export_output.h"
#include "tools/output_file.h"

namespace gozinto {

void SaveDrawing(TCustomLvlGraphControl& control, double scale, const QString& fileName, const QString& title) {
  TExportOptions options;
  // The writers title the SVG and the page with the input's base name.
  options.output = fileName.toStdString();
  options.input = title.isEmpty() ? options.output : title.toStdString();
  const std::optional<TExportFormat> format = FormatOfExtension(options.output);
  if (!format || *format == TExportFormat::json)
    throw std::runtime_error("cannot write \"" + options.output + "\": the name must end in .png, .svg or .html");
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
