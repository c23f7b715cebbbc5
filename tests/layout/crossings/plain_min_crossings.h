#pragma once
// A deliberately plain crossing minimisation, kept only as the reference the fast one is
// compared with: an array of 2·NodeCount² + 1 bucket heads, a full copy of the order at
// every store, the quadratic full count, and a write-back one node at a time. Small
// graphs only (the bucket array grows with the square of the node count).

#include "graph/lvl_graph.h"
#include "layout/crossings/minimize_crossings.h"

namespace gozinto::test {

// The same contract as MinimizeCrossings(graph, stats), drawing from the same
// process-wide generator.
TMinimizeCrossingsStats PlainMinimizeCrossings(TLvlGraph& graph);

}  // namespace gozinto::test
