#include "tools/export_output.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPicture>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "control/lvl_graph_control.h"
#include "control/qt_color.h"
#include "tools/html_page.h"
#include "tools/layout_dump.h"
#include "tools/output_file.h"
#include "tools/svg_document.h"
#include "tools/svg_paint_device.h"

namespace gozinto {

namespace {

QSize DrawingSize(TCustomLvlGraphControl& control) {
  // Caption rectangles come from painting: paint once into a recording to find them.
  QPicture scratch;
  QPainter painter(&scratch);
  control.RenderDrawing(painter, QSize(control.ClientWidth(), control.ClientHeight()));
  painter.end();
  const QPoint extent = control.GetGraphSize();
  return QSize(std::max(extent.x(), 1), std::max(extent.y(), 1));
}

void WriteJson(TCustomLvlGraphControl& control, const std::string& output) {
  TOutputFile file(output);
  WriteLayoutDumpJson(*control.Graph(),
                      TLayoutDumpHeader{.textHeight = control.TextHeight(),
                                        .headerHeight = control.HeaderHeight(),
                                        .clientHeight = control.ClientHeight(),
                                        .screenHeight = control.ScreenHeight(),
                                        .pixelPerWeight = control.PixelPerWeight()},
                      [&](std::string_view piece) { file.Write(piece); });
  file.Commit();
}

void WriteSvg(TCustomLvlGraphControl& control, const TExportOptions& options) {
  const QSize size = DrawingSize(control);
  TOutputFile file(options.output);
  // The input's name only: where it was read from is nobody's business in a shared drawing.
  TSvgDocument document([&](std::string_view bytes) { file.Write(bytes); }, size.width(), size.height(),
                        std::filesystem::path(options.input).filename().string());
  TSvgPaintDevice device(document, size);
  QPainter painter(&device);
  control.RenderDrawing(painter, size);
  painter.end();
  document.End();
  file.Commit();
}

void WriteHtml(TCustomLvlGraphControl& control, const TExportOptions& options) {
  DrawingSize(control);
  const std::string title = std::filesystem::path(options.input).filename().string();
  TOutputFile file(options.output);
  const THtmlPageFrame frame = HtmlPageFrame(title);
  file.Write(frame.beforeData);
  WriteHtmlPageData(control, title, [&file](std::string_view data) { file.Write(data); });
  file.Write(frame.afterData);
  file.Commit();
}

// The image's pixel size at a scale; never beyond `limit` on a side.
QSize ScaledSize(QSize size, double scale, int64_t limit) {
  auto side = [&](int length) {
    return static_cast<int>(std::min<double>(std::ceil(length * scale), static_cast<double>(limit)));
  };
  return QSize(side(size.width()), side(size.height()));
}

// Rows per strip of the captions step: Qt keeps per-row data of the whole device for each
// caption it clips, so on a tall picture every caption would cost its height.
constexpr int kCaptionStripRows = 1024;

// Paints the drawing into `image` as RenderScaled would in one go. The edges and nodes go
// onto the whole image, where no line of theirs is cut; the captions strip by strip, each
// strip a painter on a view of the image's own rows.
void RenderPicture(TCustomLvlGraphControl& control, QImage& image, QSize size, double scale) {
  const QRect drawing(QPoint(0, 0), size);
  const float shown = static_cast<float>(scale);
  // At a scale the last row and column may lie half outside the drawing, where no step
  // paints: they show the background, not whatever the memory held.
  image.fill(ToQColor(control.Color()));
  uchar* const bits = image.bits();
  QPainter whole(&image);
  control.RenderPart(whole, shown, drawing, lgdsBackground, lgdsNormalEdges);
  for (int top = 0; top < image.height(); top += kCaptionStripRows) {
    const int rows = std::min(kCaptionStripRows, image.height() - top);
    QImage strip(bits + static_cast<qsizetype>(top) * image.bytesPerLine(), image.width(), rows,
                 image.bytesPerLine(), image.format());
    // Drawing rows beyond each edge of the strip: culling by these bounds never leaves out
    // a caption that shows in it.
    const QRect clip(0, static_cast<int>(std::floor(top / scale)) - 2, size.width(),
                     static_cast<int>(std::ceil(rows / scale)) + 4);
    QPainter painter(&strip);
    painter.translate(0, -top);
    control.RenderPart(painter, shown, clip & drawing, lgdsNodeCaptions, lgdsNodeCaptions);
  }
  control.RenderPart(whole, shown, drawing, lgdsHighlightedEdges, lgdsFinish);
}

void WritePng(TCustomLvlGraphControl& control, const TExportOptions& options) {
  const QSize size = DrawingSize(control);
  double scale = options.scale.value_or(1);
  QSize pixels = ScaledSize(size, scale, INT32_MAX);
  const int longer = std::max(pixels.width(), pixels.height());
  if (!options.scale && longer > options.maxSize) {
    scale = static_cast<double>(options.maxSize) / std::max(size.width(), size.height());
    pixels = ScaledSize(size, scale, options.maxSize);
    std::fprintf(stderr,
                 "gozinto-export: note: the drawing is %d x %d pixels, more than --max-size %d: the PNG is "
                 "scaled by %.4g to %d x %d (--scale 1 keeps every pixel)\n",
                 size.width(), size.height(), options.maxSize, scale, pixels.width(), pixels.height());
  }
  const std::string dimensions = std::to_string(pixels.width()) + " x " + std::to_string(pixels.height());
  if (int64_t{pixels.width()} * pixels.height() > (int64_t{1} << 28))
    throw std::runtime_error("the drawing is " + dimensions +
                             " pixels, too large for a PNG: write .svg or .json instead");
  QImage image(pixels, QImage::Format_RGB32);
  if (image.isNull()) throw std::runtime_error("not enough memory for an image of " + dimensions + " pixels");
  RenderPicture(control, image, size, scale);
  // Encoded in memory first: the encoder then never meets a failing disk (it reports that in
  // words of its own and loses memory on the way out); the file reports it instead.
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  if (!writer.write(image))
    throw std::runtime_error("cannot encode the PNG: " + writer.errorString().toStdString());
  image = QImage();
  TOutputFile file(options.output);
  file.Write(std::string_view(png.constData(), static_cast<size_t>(png.size())));
  file.Commit();
}

}  // namespace

void WriteExport(TCustomLvlGraphControl& control, const TExportOptions& options) {
  switch (options.format) {
    case TExportFormat::json: WriteJson(control, options.output); break;
    case TExportFormat::svg: WriteSvg(control, options); break;
    case TExportFormat::png: WritePng(control, options); break;
    case TExportFormat::html: WriteHtml(control, options); break;
  }
}

}  // namespace gozinto
