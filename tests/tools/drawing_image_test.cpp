// The PNG the export writes against the control's own picture painted in one go: the export
// paints tall pictures part by part, and not one pixel may tell.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <cmath>

#include "control/control_fixture.h"
#include "control/qt_color.h"
#include "tools/drawing_image.h"

namespace gozinto {
namespace {

// One assembly of many parts: thousands of pixels tall, every edge a long curve into the
// assembly's band, captions on every row of strips.
std::string Hub(int parts) {
  std::string lines;
  for (int i = 1; i <= parts; ++i) lines += "Hub;Part " + std::to_string(i) + ";" + std::to_string(i % 4 + 1) + "\n";
  return lines;
}

// The picture as the control paints it into one image.
QImage PaintedInOneGo(TLvlGraphControl& control, double scale) {
  const QPoint size = control.GetGraphSize();
  QImage image(static_cast<int>(std::ceil(size.x() * scale)), static_cast<int>(std::ceil(size.y() * scale)),
               QImage::Format_RGB32);
  // A row or column half outside the drawing, which no step paints, shows the background.
  image.fill(ToQColor(control.Color()));
  QPainter painter(&image);
  control.RenderScaled(painter, static_cast<float>(scale));
  return image;
}

// The first pixel that differs, or an empty string.
std::string FirstDifference(const QImage& expected, const QImage& actual) {
  if (expected.size() != actual.size())
    return "size " + std::to_string(actual.width()) + "x" + std::to_string(actual.height()) + " instead of " +
           std::to_string(expected.width()) + "x" + std::to_string(expected.height());
  for (int y = 0; y < expected.height(); ++y)
    for (int x = 0; x < expected.width(); ++x)
      if ((expected.pixel(x, y) & 0xFFFFFF) != (actual.pixel(x, y) & 0xFFFFFF))
        return "pixel " + std::to_string(x) + "," + std::to_string(y);
  return {};
}

TEST(DrawingImageTest, ATallPngHasThePixelsOfThePictureInOneGo) {
  auto control = test::ShowControl(Hub(150));
  control->SetOptions(control->Options() | lgoEdgeQuantities);
  control->AutoLayout();
  // Selected captions and highlighted edges in the middle, where the strips of rows meet.
  TLvlGraph& graph = *control->Graph();
  for (const char* part : {"Part 30", "Part 31", "Part 32", "Part 33", "Part 75", "Part 140"}) {
    graph.GetNode(part, false)->SetSelected(true);
    graph.GetEdge(part, "Hub", false)->SetHighlighted(true);
  }
  ASSERT_GT(control->GetGraphSize().y(), 3000);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const double scale : {1.0, 1.5, 0.7, 0.35, 0.1}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    const QString file = dir.filePath(QStringLiteral("hub.png"));
    SaveDrawing(*control, scale, file);
    const QImage written = QImage(file).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(FirstDifference(PaintedInOneGo(*control, scale), written), "");
  }
}

}  // namespace
}  // namespace gozinto
