#include "tools/drawing_image.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QSaveFile>
#include <QSvgGenerator>
#include <cmath>
#include <stdexcept>

#include "control/lvl_graph_control.h"

namespace gozinto {

namespace {

[[noreturn]] void Fail(const std::string& message) { throw std::runtime_error(message); }

QSize DrawingSize(TCustomLvlGraphControl& control) {
  // Caption rectangles come from painting: paint once into a recording to find them.
  QPicture scratch;
  QPainter painter(&scratch);
  control.RenderDrawing(painter, QSize(control.ClientWidth(), control.ClientHeight()));
  painter.end();
  const QPoint extent = control.GetGraphSize();
  return QSize(std::max(extent.x(), 1), std::max(extent.y(), 1));
}

}  // namespace

bool DrawingFormatOf(const QString& fileName, TDrawingFormat& format) {
  const QString suffix = QFileInfo(fileName).suffix().toLower();
  if (suffix == QLatin1String("png")) format = TDrawingFormat::png;
  else if (suffix == QLatin1String("svg")) format = TDrawingFormat::svg;
  else return false;
  return true;
}

void WriteDrawing(TCustomLvlGraphControl& control, TDrawingFormat format, double scale, const QString& title,
                  QIODevice& device) {
  const QSize size = DrawingSize(control);
  if (format == TDrawingFormat::svg) {
    QSvgGenerator svg;
    svg.setOutputDevice(&device);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setTitle(title);
    QPainter painter(&svg);
    control.RenderDrawing(painter, size);
    if (!painter.end()) Fail("the drawing could not be written");
    return;
  }
  const QSize pixels(static_cast<int>(std::ceil(size.width() * scale)), static_cast<int>(std::ceil(size.height() * scale)));
  if (int64_t{pixels.width()} * pixels.height() > (int64_t{1} << 28))
    Fail("the drawing is " + std::to_string(pixels.width()) + " x " + std::to_string(pixels.height()) +
         " pixels, too large for a PNG: write .svg or .json instead");
  QImage image(pixels, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.scale(scale, scale);
  control.RenderDrawing(painter, size);
  painter.end();
  if (!image.save(&device, "PNG")) Fail("the image could not be written");
}

void SaveDrawing(TCustomLvlGraphControl& control, TDrawingFormat format, double scale, const QString& fileName) {
  QSaveFile file(fileName);
  const std::string name = fileName.toStdString();
  if (!file.open(QIODevice::WriteOnly)) Fail("cannot write \"" + name + "\": " + file.errorString().toStdString());
  try {
    WriteDrawing(control, format, scale, QFileInfo(fileName).fileName(), file);
  } catch (const std::exception& error) {
    Fail("cannot write \"" + name + "\": " + error.what());
  }
  if (!file.commit()) Fail("cannot write \"" + name + "\": " + file.errorString().toStdString());
}

}  // namespace gozinto
