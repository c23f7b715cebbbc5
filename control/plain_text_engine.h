#pragma once
// A paint engine that writes text as characters (an SVG's <text>) needs no glyphs: it can take
// a caption's characters and baseline directly, where QPainter would first shape the text with
// the font only for the engine to read the characters back. The control asks the painter's
// engine for this interface and knows nothing else of it, so the control stays free of any
// output format.

#include <QPointF>
#include <string_view>

namespace gozinto {

class TPlainTextEngine {
public:
  /// Writes `text`, printable ASCII of one script item, with the painter's present state
  /// (font, pen, opacity, transform), its baseline starting at `origin`: the same as the
  /// engine's drawTextItem(origin, item) for a text item of those characters. The engine
  /// takes the painter's state itself, which QPainter hands over only before its own calls.
  virtual void DrawPlainText(const QPointF& origin, std::string_view text) = 0;

protected:
  ~TPlainTextEngine() = default;
};

}  // namespace gozinto
