#pragma once
// Random layered graphs built straight with the model API (levels set by hand, no level
// assignment): hidden nodes, isolated nodes, empty levels, levels of one node, dense
// edges between adjacent levels, and edges the crossing minimisation must ignore (skipping
// levels, running backwards, inside a level, self-loops). The same seed always builds the
// same graph, node for node and edge for edge, so two copies can be compared.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graph/lvl_graph.h"

namespace gozinto::test {

struct TLayeredShape {
  int32_t maxLevels = 6;
  int32_t maxLevelSize = 8;
  bool ignoredEdges = true;  // add edges that skip levels, run backwards or stay in a level
};

std::unique_ptr<TLvlGraph> MakeRandomLayeredGraph(uint64_t seed, const TLayeredShape& shape = {});

// Every level's node indexes in order: "0 3 | 1 2 | -".
std::string DescribeOrder(const TLvlGraph& graph);

}  // namespace gozinto::test
