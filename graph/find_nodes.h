#pragma once
/// @file
/// Finding nodes by a part of their caption, for a find bar.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "types.h"

namespace gozinto {

class TLvlGraph;

/// The visible nodes whose caption contains `text`, ignoring case, in the order a reader
/// meets them in the drawing: levels from left to right, each from top to bottom (a level's
/// node order). Case is folded for ASCII letters and the Latin-1 letters À to Þ (so "ä" finds
/// "Ä"); other bytes compare exactly. An empty text finds nothing.
std::vector<TLvlGraphNode*> FindNodes(const TLvlGraph& graph, std::string_view text);

/// The folded captions of a graph's visible nodes in FindNodes' order, one after the other in
/// one string: node i's caption is text[starts[i], starts[i + 1]). Kept by the graph while its
/// NodeOrderSerial stays (captions never change).
struct TFoldedCaptions {
  uint64_t nodeOrderSerial = 0;
  std::string text;
  std::vector<size_t> starts;
  std::vector<TLvlGraphNode*> nodes;
};

/// `text` with the letters FindNodes folds in lower case (UTF-8 in, UTF-8 out).
std::string FoldCaseForFind(std::string_view text);

}  // namespace gozinto
