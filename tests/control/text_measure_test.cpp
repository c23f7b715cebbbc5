#include "control/text_measure.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <cmath>
#include <string>
#include <vector>

namespace gozinto {
namespace {

// Texts that shape in ways a sum of glyph advances would not give: kerning pairs,
// ligatures, combining marks, right-to-left scripts, tabs, emoji and other surrogate pairs,
// control characters and bytes that are not UTF-8.
std::vector<std::string> OddTexts() {
  return {"",
          "AVAWAY To Ta Te Wa Yo LT P. F,",
          "office fluffy ffi ffl",
          "e\u0301 a\u0308\u0323 n\u0303\u0331",
          "\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd",
          "\u0645\u0631\u062d\u0628\u0627 mixed \u0627\u0644\u0639\u0627\u0644\u0645",
          "tab\there\tand\tthere",
          "\U0001F600\U0001F468\u200D\U0001F469\u200D\U0001F467 \U0001F1E9\U0001F1EA",
          "\U0001D400\U0001D401 math",
          "\u0915\u094D\u0937 \u0924\u094D\u0930 Devanagari",
          "CJK \u4e2d\u6587 \u65e5\u672c\u8a9e",
          "line\nbreak\rreturn",
          "not \xff\xfe utf-8 \xc3",
          std::string(3000, 'W') + "AV"};
}

// Many texts of the kind a bill of materials holds, with the odd ones among them.
std::vector<std::string> ManyTexts() {
  const char* kinds[] = {"Rohteil", "Material", "Modul", "Teil", "Baugruppe", "Produkt"};
  std::vector<std::string> texts = OddTexts();
  for (int i = 0; i < 3000; ++i) {
    texts.push_back(std::string(kinds[i % 6]) + " " + std::to_string(i % 7) + "-" + std::to_string(i * 7919 % 200000));
    if (i % 97 == 0) texts.push_back(OddTexts()[static_cast<size_t>(i) % OddTexts().size()] + std::to_string(i));
  }
  return texts;
}

TEST(TextMeasureTest, ThreadsMeasureAsOneFontMetricsDoes) {
  const std::vector<std::string> texts = ManyTexts();
  std::vector<const std::string*> pointers;
  for (const std::string& text : texts) pointers.push_back(&text);
  for (const int pixelSize : {9, 14, 23}) {
    QFont font = QApplication::font();
    font.setPixelSize(pixelSize);
    const QFontMetrics metrics(font);
    const QFontMetricsF exact(font);
    std::vector<TTextMeasure> expected;
    for (const std::string& text : texts) {
      const QString qtext = QString::fromUtf8(text);
      expected.push_back(MeasureText(exact, qtext));
      // The width is the one the whole-pixel measure gives; the advance is Qt's own.
      EXPECT_EQ(expected.back().width, TextWidth(metrics, qtext)) << text;
      EXPECT_EQ(expected.back().advance64, std::llround(exact.horizontalAdvance(qtext) * 64)) << text;
    }
    for (const int threads : {1, 2, 3, 8}) {
      SCOPED_TRACE(testing::Message() << pixelSize << " px, " << threads << " threads");
      EXPECT_EQ(TextMeasures(font, pointers, threads), expected);
    }
    // Few texts, measured on the calling thread alone.
    EXPECT_EQ(TextMeasures(font, std::span(pointers).first(3), 2),
              std::vector<TTextMeasure>(expected.begin(), expected.begin() + 3));
  }
}

TEST(TextMeasureTest, TextsMeasuredInPiecesHaveNoAdvance) {
  QFont font = QApplication::font();
  font.setPixelSize(400);
  const QFontMetrics metrics(font);
  const QString text(static_cast<qsizetype>(kMaxTextWidth / metrics.maxWidth() + 10), QLatin1Char('W'));
  const TTextMeasure measure = MeasureText(QFontMetricsF(font), text);
  EXPECT_EQ(measure.width, TextWidth(metrics, text));
  EXPECT_EQ(measure.advance64, -1);
}

}  // namespace
}  // namespace gozinto
