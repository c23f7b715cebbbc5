#pragma once
// Layered graphs for the layout benchmarks, built without the levelling and splitting
// steps: a generated bill of materials read as usual, every item put on the level its tier
// gives (raw parts on level 0, products on the last level), each edge that spans several
// levels replaced by a chain of hidden nodes shared by the long edges of one part. The
// starting order inside a level is node index order, hidden nodes last, as the real
// pipeline leaves it. Edges that point back up stay as back edges.

#include <cstdint>
#include <memory>

#include "graph/lvl_graph.h"

namespace gozinto::bench {

// A bill of materials of about `items` items in `tiers` tiers.
std::unique_ptr<TLvlGraph> MakeLayeredBom(int64_t items, int32_t tiers = 6, uint64_t seed = 1);

// Many levels of a few nodes each, every node with two edges into random nodes of the next
// level: crossings that no order avoids, so passes are short and shuffles many.
std::unique_ptr<TLvlGraph> MakeDeepNarrow(int32_t levels, int32_t width, uint64_t seed = 1);

}  // namespace gozinto::bench
