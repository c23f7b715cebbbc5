#pragma once
// The node style's caption measures for the GUI-free drawing arithmetic.

#include "control/node_style.h"
#include "layout/drawing_geometry.h"

namespace gozinto {

inline TCaptionLayout CaptionLayoutOf(const TLvlGraphNodeStyle& style) {
  TCaptionSide side = TCaptionSide::top;
  switch (style.CaptionPosition()) {
    case lgncLeft:
      side = TCaptionSide::left;
      break;
    case lgncTop:
      side = TCaptionSide::top;
      break;
    case lgncRight:
      side = TCaptionSide::right;
      break;
    case lgncBottom:
      side = TCaptionSide::bottom;
      break;
  }
  return {side, style.Width(), style.GapLeft(), style.GapRight(), style.GapTop(), style.GapBottom()};
}

}  // namespace gozinto
