#pragma once
// A caption's text drawn as the style draws item text, centred on one line, but through a
// paint engine that takes plain text (control/plain_text_engine.h): the text's place is
// computed here as Qt's single-line layout computes it, from the advance measured once for
// the column widths, instead of shaping every caption again. Captions whose place this cannot
// know exactly are left to the style.

#include <QPainter>
#include <QPalette>
#include <QPen>
#include <cstdint>
#include <string_view>

class QStyle;

namespace gozinto {

class TPlainTextEngine;

class TCaptionText {
public:
  /// For the captions one paint draws with the painter's present font, in `look` with
  /// `palette`.
  TCaptionText(QPainter& painter, const QStyle& look, const QPalette& palette);

  /// Whether any caption can be drawn here: the engine takes plain text, and the style, the
  /// painter's layout direction and the font draw as this class computes.
  bool Enabled() const { return engine_ != nullptr; }

  /// Draws `caption` (UTF-8) in `rect` as look.drawItemText(&painter, rect, Qt::AlignCenter |
  /// Qt::TextSingleLine, palette, true, caption, role) would, given `advance64`, its
  /// TTextMeasure::advance64 with the painter's font; returns false and draws nothing where
  /// the result could differ (other than printable ASCII, spaces at an end, a long text, far
  /// coordinates, no advance): the caller draws that one through the style.
  bool Draw(const QRect& rect, std::string_view caption, int32_t advance64, QPalette::ColorRole role);

private:
  const QPen& TextPen(QPalette::ColorRole role, qreal width);

  QPainter& painter_;
  const QPalette& palette_;
  TPlainTextEngine* engine_ = nullptr;
  // The line's ascent and its height (ascent and descent), in 64ths of a pixel.
  int32_t ascent64_ = 0;
  int32_t height64_ = 0;
  // The pen drawItemText sets for the last role and pen width asked for: one pen for
  // thousands of captions, not a new one for each.
  QPen textPen_;
  QPalette::ColorRole textRole_ = QPalette::NoRole;
  qreal textPenWidth_ = -1;
};

}  // namespace gozinto
