#pragma once
/// @file
/// A focused view's graph: one part with everything it goes into or everything that goes
/// into it, as a graph of its own that a control lays out like any other.

#include <cstdint>
#include <vector>

#include "bom.h"

namespace gozinto {

/// Which way a focused view looks from its part.
enum class TFocusDirection { whereUsed, explosion };

/// `part` and its WhereUsed or Explosion set, in part order.
std::vector<int32_t> FocusParts(const TBom& bom, int32_t part, TFocusDirection direction);

/// Adds to the empty `graph` one node per part of `parts` (in that order, with the part's
/// caption) and one edge per link of the bill of materials between two of them, its weight
/// the link's quantity when `weights` (rounded to a float: for drawing only), else 0. The
/// graph compares captions as the bill of materials' graph does. Raises ELvlGraphError
/// "Graph is not empty" when it is not.
void FillFocusGraph(const TBom& bom, const std::vector<int32_t>& parts, bool weights, TLvlGraph& graph);

}  // namespace gozinto
