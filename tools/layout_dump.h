#pragma once
// The layout of a control as JSON: the values the layout computed, per node, level and edge.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace gozinto {

class TLvlGraph;

/// What the control computed beside the graph.
struct TLayoutDumpHeader {
  int32_t textHeight = 0;
  int32_t headerHeight = 0;
  int32_t clientHeight = 0;
  int32_t screenHeight = 0;
  float pixelPerWeight = 0;
};

// One object: text_height, header_height, client_height, screen_height, pixel_per_weight,
// crossings, nodes (index, caption, visible, level, index_in_level, x, draw_position,
// draw_size, color, in_weight, out_weight), levels (node indexes top to bottom), edges (per
// node by index, its out-edges in list order: source, target, back_edge, weight). Captions are
// written exactly, U+FFFD only in place of bytes that are not UTF-8; a number that is not
// finite is written as null. GUI-free, so the fuzz targets check what it writes.
std::string LayoutDumpJson(const TLvlGraph& graph, const TLayoutDumpHeader& header);

/// How the node and edge lists of the dump are cut into pieces, which are written on several
/// threads at once on a large graph. Other sizes only change how the text is handed on.
struct TLayoutDumpPieces {
  int32_t nodes = 4096;   ///< nodes per piece (fewer where their captions are long)
  int64_t edges = 12288;  ///< edges per piece
  /// Threads beside the calling one; -1: as many as pay (PieceThreadsFor).
  int32_t threads = -1;
};

/// The same text, handed to `sink` in pieces of about a megabyte as it is written, so that a
/// large dump never sits in memory whole. `sink` is called on the calling thread only.
void WriteLayoutDumpJson(const TLvlGraph& graph, const TLayoutDumpHeader& header,
                         const std::function<void(std::string_view)>& sink, const TLayoutDumpPieces& pieces = {});

}  // namespace gozinto
