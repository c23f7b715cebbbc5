#pragma once
// The drawing as one self-contained web page: the layout's geometry as compact JSON arrays,
// drawn and made interactive by a small script of the page's own (tools/page/), all inline.

#include <functional>
#include <string>
#include <string_view>

namespace gozinto {

class TCustomLvlGraphControl;

/// Writes the page's data to `write`, piece by piece as it is made: the drawing's size and
/// look, per node its rectangle, colour, caption and real neighbours, per edge its ends and
/// where it was drawn. The control must have painted (the edges' ends and the caption
/// rectangles are those of the last paint, unscrolled). Every '<' is written as \u003c, so
/// no text can close the element that carries it.
void WriteHtmlPageData(TCustomLvlGraphControl& control, std::string_view title,
                       const std::function<void(std::string_view)>& write);

/// The whole page around the data, in the two pieces that go before and after it (so that
/// a large page is written without a copy of its data): the title escaped, the script and
/// style sheet inline and named by their SHA-256 in a Content-Security-Policy that allows
/// nothing else.
struct THtmlPageFrame {
  std::string beforeData;
  std::string afterData;
};
THtmlPageFrame HtmlPageFrame(std::string_view title);

}  // namespace gozinto
