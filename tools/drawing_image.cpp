#include "tools/drawing_image.h"

#include <QFileInfo>

#include "tools/export_output.h"
#include "tools/output_file.h"

namespace gozinto {

bool DrawingFormatOf(const QString& fileName, TDrawingFormat& format) {
  const QString suffix = QFileInfo(fileName).suffix().toLower();
  if (suffix == QLatin1String("png")) format = TDrawingFormat::png;
  else if (suffix == QLatin1String("svg")) format = TDrawingFormat::svg;
  else return false;
  return true;
}

void SaveDrawing(TCustomLvlGraphControl& control, TDrawingFormat format, double scale, const QString& fileName) {
  TExportOptions options;
  // The SVG's title is the input's base name; here the picture's own name serves.
  options.input = fileName.toStdString();
  options.output = options.input;
  options.format = format == TDrawingFormat::svg ? TExportFormat::svg : TExportFormat::png;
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
