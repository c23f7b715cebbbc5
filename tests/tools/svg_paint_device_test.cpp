// The SVG paint device in-process: what a painter draws, as exact SVG.

#include "tools/svg_paint_device.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPainterPath>
#include <QXmlStreamReader>
#include <functional>
#include <map>
#include <vector>

#include "tools/svg_document.h"

namespace {

using namespace gozinto;

// The attributes of each element in document order, keyed "name:attribute"; text as "name:".
std::vector<std::map<QString, QString>> Elements(const std::string& svg) {
  // Each map holds the tag under name, the attributes under their own names and, for text and
  // title, the content under text. Entities come back decoded, so the tests compare with the plain
  // characters.
  std::vector<std::map<QString, QString>> elements;
  QXmlStreamReader reader(QByteArray::fromStdString(svg));
  while (!reader.atEnd()) {
    if (reader.readNext() != QXmlStreamReader::StartElement) continue;
    std::map<QString, QString> element{{QStringLiteral("name"), reader.name().toString()}};
    // Taken before readElementText, which moves the reader on to the end tag, where the attributes
    // are gone.
    for (const QXmlStreamAttribute& a : reader.attributes()) element[a.qualifiedName().toString()] = a.value().toString();
    if (reader.name() == QLatin1String("text") || reader.name() == QLatin1String("title"))
      element[QStringLiteral("text")] = reader.readElementText();
    elements.push_back(element);
  }
  // The reader also counts as at its end after an error, so malformed SVG stops the loop quietly
  // and is only noticed here.
  EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
  return elements;
}

// A drawing three million pixels tall: coordinates far beyond six significant digits.
TEST(SvgPaintDevice, CoordinatesAndFontSizesAreExact) {
  std::string svg;
  // The sink appends to svg, which is declared first so that it outlives the document. The title
  // has characters that must be escaped in XML.
  TSvgDocument document([&](std::string_view bytes) { svg += bytes; }, 100, 3000000, "a&b <c>.csv");
  {
    // The painter is destroyed before the device, and both before document.End(), so painting is
    // finished when the document is closed.
    TSvgPaintDevice device(document, QSize(100, 3000000));
    QPainter painter(&device);
    // A pen of width 0 is cosmetic: it draws one pixel wide whatever the scale.
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::yellow);
    painter.drawRect(QRect(13, 1234567, 19, 13));
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    // 0.15625 is 5/32, which a double holds exactly even beside 2000001, so the expected text has
    // no rounding in it.
    painter.drawText(QPointF(4.25, 2000001.15625), QStringLiteral("Car"));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    QPainterPath path(QPointF(33, 1000001));
    path.cubicTo(QPointF(43, 1000001), QPointF(51, 2999999.5), QPointF(61, 2999999.5));
    painter.drawPath(path);
  }
  document.End();
  const auto elements = Elements(svg);
  // The svg root and the title come first, then the rectangle, the text and the curve in the order
  // they were drawn.
  ASSERT_EQ(elements.size(), 5u);
  EXPECT_EQ(elements[0].at(QStringLiteral("viewBox")), QStringLiteral("0 0 100 3000000"));
  EXPECT_EQ(elements[1].at(QStringLiteral("text")), QStringLiteral("a&b <c>.csv"));
  // Without antialiasing a 1-pixel outline covers the pixels right of and below its
  // coordinates: half a pixel's shift, on exact coordinates.
  const auto& rect = elements[2];
  EXPECT_EQ(rect.at(QStringLiteral("y")), QStringLiteral("1234567"));
  EXPECT_EQ(rect.at(QStringLiteral("transform")), QStringLiteral("translate(0.5 0.5)"));
  EXPECT_EQ(rect.at(QStringLiteral("fill")), QStringLiteral("#ffff00"));
  EXPECT_EQ(rect.at(QStringLiteral("shape-rendering")), QStringLiteral("crispEdges"));
  const auto& text = elements[3];
  EXPECT_EQ(text.at(QStringLiteral("y")), QStringLiteral("2000001.15625"));
  EXPECT_EQ(text.at(QStringLiteral("x")), QStringLiteral("4.25"));
  EXPECT_EQ(text.at(QStringLiteral("font-size")), QStringLiteral("12px"));
  EXPECT_EQ(text.at(QStringLiteral("text")), QStringLiteral("Car"));
  const auto& curve = elements[4];
  EXPECT_EQ(curve.at(QStringLiteral("d")), QStringLiteral("M33 1000001 C43 1000001 51 2999999.5 61 2999999.5"));
  EXPECT_EQ(curve.count(QStringLiteral("transform")), 0u);  // smoothed lines stay where they are
  EXPECT_EQ(curve.at(QStringLiteral("fill")), QStringLiteral("none"));
}

// A font given in points is written in pixels at the image's 96 dots per inch.
TEST(SvgPaintDevice, PointSizesBecomePixels) {
  std::string svg;
  TSvgDocument document([&](std::string_view bytes) { svg += bytes; }, 10, 10, "t");
  {
    TSvgPaintDevice device(document, QSize(10, 10));
    QPainter painter(&device);
    QFont font = painter.font();
    // 9 points × 96 / 72 points per inch = 12 pixels.
    font.setPointSize(9);
    painter.setFont(font);
    painter.drawText(QPointF(0, 9), QStringLiteral("x"));
  }
  document.End();
  const auto elements = Elements(svg);
  ASSERT_EQ(elements.size(), 3u);
  EXPECT_EQ(elements[2].at(QStringLiteral("font-size")), QStringLiteral("12px"));
}

// Each element carries the state the painter had when it was drawn, also where the state
// returns to an earlier one or changes between two elements of the same kind.
TEST(SvgPaintDevice, EveryElementCarriesItsOwnPainterState) {
  // One step changes the painter's state and draws one element; expected lists only the attributes
  // this step is about, and the others are not checked.
  struct TStep {
    const char* what;
    std::function<void(QPainter&)> draw;
    std::map<QString, QString> expected;  // "" for an attribute that must be absent
  };
  const QRect box(1, 2, 3, 4);
  auto text = [](QPainter& p) { p.drawText(QPointF(5, 6), QStringLiteral("t")); };
  // The steps run on one painter, so their order matters: each starts from the state the one
  // before left. The last rectangle, for example, is moved by the translate of the step before it,
  // and has no half-pixel shift because antialiasing has been on since the wide pen.
  const std::vector<TStep> steps = {
      {"red pen", [&](QPainter& p) { p.setPen(QPen(Qt::red, 0)); p.drawRect(box); },
       {{"stroke", "#ff0000"}, {"fill", "none"}}},
      {"blue pen, a line", [&](QPainter& p) { p.setPen(QPen(Qt::blue, 0)); p.drawLine(0, 0, 7, 7); },
       {{"stroke", "#0000ff"}, {"fill", "none"}}},
      {"red again, filled", [&](QPainter& p) { p.setPen(QPen(Qt::red, 0)); p.setBrush(Qt::green); p.drawRect(box); },
       {{"stroke", "#ff0000"}, {"fill", "#00ff00"}}},
      {"half opacity", [&](QPainter& p) { p.setOpacity(0.5); p.drawRect(box); }, {{"opacity", "0.5"}}},
      {"opacity back to 1", [&](QPainter& p) { p.setOpacity(1); p.drawRect(box); }, {{"opacity", ""}}},
      {"wide pen, smoothed", [&](QPainter& p) { p.setPen(QPen(Qt::red, 2)); p.setRenderHint(QPainter::Antialiasing); p.drawRect(box); },
       {{"stroke-width", "2"}, {"shape-rendering", ""}, {"transform", ""}}},
      {"text in the pen's colour", [&](QPainter& p) { p.setPen(Qt::darkGreen); text(p); },
       {{"fill", "#008000"}, {"font-weight", ""}}},
      {"text after a colour change", [&](QPainter& p) { p.setPen(Qt::black); text(p); }, {{"fill", "#000000"}}},
      {"text in bold", [&](QPainter& p) { QFont f = p.font(); f.setBold(true); f.setPixelSize(20); p.setFont(f); text(p); },
       {{"font-weight", "700"}, {"font-size", "20px"}}},
      {"text moved", [&](QPainter& p) { p.translate(10, 20); text(p); }, {{"transform", "translate(10 20)"}}},
      {"shape moved", [&](QPainter& p) { p.drawRect(box); }, {{"transform", "translate(10 20)"}}},
  };
  std::string svg;
  TSvgDocument document([&](std::string_view bytes) { svg += bytes; }, 100, 100, "t");
  {
    TSvgPaintDevice device(document, QSize(100, 100));
    QPainter painter(&device);
    painter.setBrush(Qt::NoBrush);
    for (const TStep& step : steps) step.draw(painter);
  }
  document.End();
  const auto elements = Elements(svg);
  // Each step must add exactly one element after the root and the title. A step that drew two
  // would shift the pairing of steps[i] with elements[i + 2] below, so a wrong count ends the test
  // here.
  ASSERT_EQ(elements.size(), steps.size() + 2);
  for (size_t i = 0; i < steps.size(); ++i)
    for (const auto& [attribute, value] : steps[i].expected) {
      const auto& element = elements[i + 2];
      const auto found = element.find(attribute);
      // A missing attribute reads as an empty string, which is how "" in expected demands its
      // absence.
      EXPECT_EQ(found == element.end() ? QString() : found->second, value) << steps[i].what << ": " << attribute.toStdString();
    }
}

}  // namespace
