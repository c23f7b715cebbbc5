// The SVG paint device in-process: what a painter draws, as exact SVG.

#include "tools/svg_paint_device.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPainterPath>
#include <QXmlStreamReader>
#include <map>

#include "tools/svg_document.h"

namespace {

using namespace gozinto;

// The attributes of each element in document order, keyed "name:attribute"; text as "name:".
std::vector<std::map<QString, QString>> Elements(const std::string& svg) {
  std::vector<std::map<QString, QString>> elements;
  QXmlStreamReader reader(QByteArray::fromStdString(svg));
  while (!reader.atEnd()) {
    if (reader.readNext() != QXmlStreamReader::StartElement) continue;
    std::map<QString, QString> element{{QStringLiteral("name"), reader.name().toString()}};
    for (const QXmlStreamAttribute& a : reader.attributes()) element[a.qualifiedName().toString()] = a.value().toString();
    if (reader.name() == QLatin1String("text") || reader.name() == QLatin1String("title"))
      element[QStringLiteral("text")] = reader.readElementText();
    elements.push_back(element);
  }
  EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
  return elements;
}

// A drawing three million pixels tall: coordinates far beyond six significant digits.
TEST(SvgPaintDevice, CoordinatesAndFontSizesAreExact) {
  std::string svg;
  TSvgDocument document([&](std::string_view bytes) { svg += bytes; }, 100, 3000000, "a&b <c>.csv");
  {
    TSvgPaintDevice device(document, QSize(100, 3000000));
    QPainter painter(&device);
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::yellow);
    painter.drawRect(QRect(13, 1234567, 19, 13));
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    painter.drawText(QPointF(4.25, 2000001.15625), QStringLiteral("Car"));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    QPainterPath path(QPointF(33, 1000001));
    path.cubicTo(QPointF(43, 1000001), QPointF(51, 2999999.5), QPointF(61, 2999999.5));
    painter.drawPath(path);
  }
  document.End();
  const auto elements = Elements(svg);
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
    font.setPointSize(9);
    painter.setFont(font);
    painter.drawText(QPointF(0, 9), QStringLiteral("x"));
  }
  document.End();
  const auto elements = Elements(svg);
  ASSERT_EQ(elements.size(), 3u);
  EXPECT_EQ(elements[2].at(QStringLiteral("font-size")), QStringLiteral("12px"));
}

}  // namespace
