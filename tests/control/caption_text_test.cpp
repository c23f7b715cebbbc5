// Captions written as plain text must come out as the style's drawItemText writes them: both
// paths draw into SVG documents (whose engine takes plain text), which must be equal byte for
// byte, and the plain path must have drawn the captions it is meant for.

#include "control/caption_text.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "control/text_measure.h"
#include "tools/svg_document.h"
#include "tools/svg_paint_device.h"

namespace gozinto {
namespace {

struct TCaption {
  std::string text;
  bool plain;  // whether the plain path takes it
};

// Kerning pairs, ligatures, punctuation and digits alone, inner spaces, markup characters;
// and those left to the style: spaces at an end, tabs and breaks, marks, right-to-left and
// CJK scripts, emoji, long texts.
std::vector<TCaption> Captions() {
  return {{"Car", true},
          {"AVAWAY To Ta", true},
          {"office ffi fl", true},
          {"Teil 3-325", true},
          {"123", true},
          {"-.-", true},
          {"a  b", true},
          {"x<y>&'\"z", true},
          {"i", true},
          {"W", true},
          {"~!@#$%^*()_+{}|:?", true},
          {std::string(900, 'l'), true},
          {" lead", false},
          {"trail ", false},
          {"tab\there", false},
          {"line\nbreak", false},
          {"\xC3\x9C" "mlaut", false},
          {"e\xCC\x81", false},
          {"\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D mixed", false},
          {"CJK \xE4\xB8\xAD\xE6\x96\x87", false},
          {"\xF0\x9F\x98\x80", false},
          {std::string(1500, 'x'), false},
          {"", false}};
}

// The painter's state around the captions: pen width, transform, opacity.
struct TSetting {
  const char* name;
  std::function<void(QPainter&)> apply;
};

std::string Render(const std::function<void(QPainter&)>& draw) {
  std::string svg;
  TSvgDocument document([&](std::string_view bytes) { svg += bytes; }, 2000, 400, "captions");
  {
    TSvgPaintDevice device(document, QSize(2000, 400));
    QPainter painter(&device);
    draw(painter);
  }
  document.End();
  return svg;
}

TEST(CaptionText, WritesWhatTheStyleWrites) {
  QWidget widget;
  QStyle* look = widget.style();
  QPalette colors = widget.palette();
  colors.setColor(QPalette::Text, QColor(10, 20, 30));
  colors.setColor(QPalette::HighlightedText, QColor(200, 100, 50, 128));
  const std::vector<TSetting> settings = {
      {"plain", [](QPainter&) {}},
      {"wide pen, opacity", [](QPainter& p) { p.setPen(QPen(Qt::red, 3)); p.setOpacity(0.5); }},
      {"scaled", [](QPainter& p) { p.scale(0.4375, 0.4375); p.translate(-3.25, 7); }},
  };
  const std::vector<TCaption> captions = Captions();
  for (const int pixelSize : {9, 12, 13, 23}) {
    for (const bool bold : {false, true}) {
      for (const TSetting& setting : settings) {
        QFont font = QApplication::font();
        font.setPixelSize(pixelSize);
        font.setBold(bold);
        font.setItalic(pixelSize == 13);
        SCOPED_TRACE(testing::Message() << pixelSize << " px, bold " << bold << ", " << setting.name);
        int plainDrawn = 0, plainExpected = 0;
        // Each caption in rectangles as wide as measured, narrower and wider by odd and even
        // amounts, lower and higher than the line, at negative and odd places; selected ones
        // on the style's panel.
        const auto draw = [&](QPainter& painter, bool plainFirst) {
          painter.setFont(font);
          setting.apply(painter);
          const QFontMetricsF exact(painter.font());
          const int lineHeight = QFontMetrics(painter.font()).height();
          TCaptionText plainText(painter, *look, colors);
          QStyleOptionViewItem selectedLook;
          selectedLook.initFrom(&widget);
          selectedLook.state |= QStyle::State_Selected | QStyle::State_Active;
          selectedLook.showDecorationSelected = true;
          int y = -7;
          for (const TCaption& caption : captions) {
            const TTextMeasure measure = MeasureText(exact, QString::fromUtf8(caption.text));
            for (const int widen : {0, -1, 1, 4, 7}) {
              for (const int heighten : {0, -3, 2, 5}) {
                const bool selected = (widen + heighten) % 2 != 0;
                const QRect rect((y % 17) - 5, y, static_cast<int>(measure.width) + widen, lineHeight + heighten);
                y += 11;
                QPalette::ColorRole role = QPalette::Text;
                if (selected) {
                  selectedLook.rect = rect;
                  look->drawPrimitive(QStyle::PE_PanelItemViewItem, &selectedLook, &painter, &widget);
                  role = QPalette::HighlightedText;
                }
                if (plainFirst) {
                  plainExpected += caption.plain ? 1 : 0;
                  if (plainText.Draw(rect, caption.text, measure.advance64, role)) {
                    ++plainDrawn;
                    continue;
                  }
                }
                look->drawItemText(&painter, rect, Qt::AlignCenter | Qt::TextSingleLine, colors, true,
                                   QString::fromUtf8(caption.text), role);
              }
            }
          }
        };
        const std::string viaStyle = Render([&](QPainter& p) { draw(p, false); });
        const std::string viaPlain = Render([&](QPainter& p) { draw(p, true); });
        EXPECT_EQ(viaPlain, viaStyle);
        EXPECT_EQ(plainDrawn, plainExpected);
      }
    }
  }
}

// Where the engine draws glyphs (an image), every caption is left to the style.
TEST(CaptionText, OnlyEnginesTakingPlainTextAreUsed) {
  QWidget widget;
  QImage image(40, 20, QImage::Format_ARGB32);
  QPainter painter(&image);
  TCaptionText plainText(painter, *widget.style(), widget.palette());
  EXPECT_FALSE(plainText.Enabled());
  EXPECT_FALSE(plainText.Draw(QRect(0, 0, 30, 15), "Car", 64 * 20, QPalette::Text));
}

}  // namespace
}  // namespace gozinto
