#pragma once
// The layout of a control as JSON: the values the layout computed, per node, level and edge.

#include <string>

namespace gozinto {

class TCustomLvlGraphControl;

// One object: text_height, header_height, client_height, screen_height, pixel_per_weight,
// crossings, nodes (index, caption, visible, level, index_in_level, x, draw_position,
// draw_size, color, in_weight, out_weight), levels (node indexes top to bottom), edges (per
// node by index, its out-edges in list order: source, target, back_edge, weight). Captions
// that are not valid UTF-8 are written with U+FFFD in place of the broken bytes.
std::string LayoutDumpJson(const TCustomLvlGraphControl& control);

}  // namespace gozinto
