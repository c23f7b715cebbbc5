#pragma once
/// @file
/// Spread edge ends: the edges of weight 0 on one side of a node meet the node at
/// different heights instead of all in its centre.

#include <cstdint>

#include "../graph/lvl_graph.h"

namespace gozinto {

/// For a visible node with more than one out-edge (in-edge) and an OutWeight (InWeight) of
/// 0, sets the y of those edges' ends at the node (DrawnAt top, resp. bottom) to k
/// evenly spaced points inside the node, DrawPosition + i × DrawSize / (k + 1) for i = 1 … k,
/// minus `scrollTop`, in the order of the edges' other ends from top to bottom (their
/// DrawCenter; equal ones keep the list order), so that they do not cross at the node.
/// A side that carries weight keeps its band; hidden nodes are passed through their middle.
void SpreadEdgeEnds(const TLvlGraphNode& node, int32_t scrollTop);

/// The row SpreadEdgeEnds gives the end of rank `rank` (from 0, top first) of `count` spread
/// ends on a node at `nodeTop`, `nodeSize` rows tall.
inline int32_t SpreadEndRow(int32_t nodeTop, int32_t nodeSize, int64_t rank, int64_t count, int32_t scrollTop) {
  return static_cast<int32_t>(int64_t{nodeTop} - scrollTop + (rank + 1) * nodeSize / (count + 1));
}

}  // namespace gozinto
