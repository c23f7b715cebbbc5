#pragma once
// Layered graphs for the layout benchmarks: a generated bill of materials levelled and split
// as the viewer does it, and a deep, narrow graph built level by level.

#include <cstdint>
#include <memory>

#include "graph/lvl_graph.h"

namespace gozinto::bench {

// A bill of materials of about `items` items in `tiers` tiers.
std::unique_ptr<TLvlGraph> MakeLayeredBom(int64_t items, int32_t tiers = 6, uint64_t seed = 1);

// The number of edges: every edge is the out-edge of exactly one node.
int64_t EdgeCount(const TLvlGraph& graph);

// Many levels of a few nodes each, every node with two edges into random nodes of the next
// level: crossings that no order avoids, so passes are short and shuffles many.
std::unique_ptr<TLvlGraph> MakeDeepNarrow(int32_t levels, int32_t width, uint64_t seed = 1);

// `assemblies` assemblies, each a chain of one to three parts ending in one standard part
// that all of them use (a screw every assembly needs), levelled and split as the viewer
// does it: one hub with an edge from every assembly chain.
std::unique_ptr<TLvlGraph> MakeHubBom(int64_t assemblies);

}  // namespace gozinto::bench
