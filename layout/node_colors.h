#pragma once
/// @file
/// Automatic node colouring: one colour per node, spread evenly over the RGB cube, and the
/// outline colour painting derives from a fill colour.

#include <cstdint>

#include "../graph/color.h"
#include "../graph/graph.h"

namespace gozinto {

/// `count` colours (alpha 0), red changing fastest. The channels take Steps values each,
/// ending at 65534 and lying 65535 div Steps apart; the steps grow red, green, blue in turn
/// until their product reaches `count`. A count below 1 gives an empty palette.
TKynCtrlPalette BuildPalette(int32_t count);

/// Each of red, green and blue shifted right by one bit; the top byte of the result is 0.
/// Painting outlines a node in the darkened fill colour.
TGraphicsColor DarkenColor(TGraphicsColor color);

}  // namespace gozinto
