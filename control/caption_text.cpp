#include "control/caption_text.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QRawFont>
#include <QStyle>
#include <algorithm>
#include <cmath>

#include "control/plain_text_engine.h"

namespace gozinto {

namespace {

// Beyond these the fixed-point positions below could wrap, and Qt splits a text into items of
// a few thousand characters, each drawn on its own.
constexpr int32_t kMaxCoordinate = 1 << 22;
constexpr size_t kMaxLength = 1000;

// Qt's fixed-point unit: 64ths of a pixel, a real number cut towards zero as QFixed::fromReal
// cuts it.
int32_t ToFixed(double value) { return static_cast<int32_t>(value * 64); }

// Whether every printable ASCII character has a glyph in the font's own face: then no caption
// of them takes glyphs from a fallback font, which would split it into one text per face.
bool OwnFaceHasAscii(const QFont& font) {
  const QRawFont face = QRawFont::fromFont(font);
  if (!face.isValid()) return false;
  for (char32_t c = 0x20; c < 0x7F; ++c)
    if (!face.supportsCharacter(c)) return false;
  return true;
}

bool IsPlainAscii(std::string_view text) {
  return !text.empty() && text.size() <= kMaxLength && text.front() != ' ' && text.back() != ' ' &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

}  // namespace

TCaptionText::TCaptionText(QPainter& painter, const QStyle& look, const QPalette& palette)
    : painter_(painter), palette_(palette) {
  auto* engine = dynamic_cast<TPlainTextEngine*>(painter.paintEngine());
  const QFont& font = painter.font();
  // Qt's own styles draw item text alike (pen from the palette, then QPainter::drawText);
  // a style sheet's may not. A right-to-left painter lays even ASCII out from the right;
  // capitals and spacing change the text items.
  if (!engine || look.inherits("QStyleSheetStyle") || painter.layoutDirection() == Qt::RightToLeft ||
      font.capitalization() != QFont::MixedCase || font.letterSpacing() != 0 || font.wordSpacing() != 0 ||
      !OwnFaceHasAscii(font))
    return;
  const QFontMetricsF metrics(font);
  ascent64_ = static_cast<int32_t>(std::llround(metrics.ascent() * 64));
  height64_ = ascent64_ + static_cast<int32_t>(std::llround(metrics.descent() * 64));
  engine_ = engine;
}

bool TCaptionText::Draw(const QRect& rect, std::string_view caption, int32_t advance64, QPalette::ColorRole role) {
  if (!engine_ || advance64 < 0 || advance64 >= kMaxCoordinate * 64 || !IsPlainAscii(caption)) return false;
  const auto far = [](int32_t v) { return v <= -kMaxCoordinate || v >= kMaxCoordinate; };
  if (far(rect.x()) || far(rect.y()) || far(rect.width()) || far(rect.height())) return false;
  // As qt_format_text places one line, AlignCenter: the line box (ascent and descent) centred
  // in the rectangle, the text's advance too; QTextLine::draw then cuts the origin to fixed
  // point and adds the ascent for the baseline.
  const double left = rect.x() + (rect.width() - advance64 / 64.0) / 2;
  const double top = rect.y() + (rect.height() - height64_ / 64.0) / 2;
  const QPointF origin(ToFixed(left) / 64.0, (ToFixed(top) + ascent64_) / 64.0);
  const QPen saved = painter_.pen();
  painter_.setPen(TextPen(role, saved.widthF()));
  engine_->DrawPlainText(origin, caption);
  painter_.setPen(saved);
  return true;
}

const QPen& TCaptionText::TextPen(QPalette::ColorRole role, qreal width) {
  if (role != textRole_ || width != textPenWidth_) {
    textPen_ = QPen(palette_.brush(role), width);
    textRole_ = role;
    textPenWidth_ = width;
  }
  return textPen_;
}

}  // namespace gozinto
