/*
 * Turns a node style's caption position, width and gaps into the plain structure the drawing
 * arithmetic takes.
 */
#pragma once
// The node style's caption measures for the GUI-free drawing arithmetic.

#include "control/node_style.h"
#include "layout/drawing_geometry.h"

namespace gozinto {

inline TCaptionLayout CaptionLayoutOf(const TLvlGraphNodeStyle& style) {
  // The table below is indexed by these values, so renumbering them must stop the build.
  static_assert(lgncLeft == 0 && lgncTop == 1 && lgncRight == 2 && lgncBottom == 3);
  constexpr TCaptionSide kSides[] = {TCaptionSide::left, TCaptionSide::top, TCaptionSide::right, TCaptionSide::bottom};
  const int position = style.CaptionPosition();
  // Position 2 gives right; a value outside 0 to 3 gives top.
  const TCaptionSide side = position >= 0 && position < 4 ? kSides[position] : TCaptionSide::top;
  return {side, style.Width(), style.GapLeft(), style.GapRight(), style.GapTop(),
          style.GapBottom()};
}

}  // namespace gozinto
