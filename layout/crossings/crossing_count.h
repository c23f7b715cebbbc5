#pragma once
// Crossing counts in O(E log V): edges between adjacent levels only, from a level into the
// next one. Two edges cross when their sources and their targets lie in opposite orders;
// edges with a shared end never cross.

#include <cstdint>
#include <vector>

#include "graph/graph.h"

namespace gozinto {

// Counts the crossings of the edges that leave one level, fed source by source in level
// order: per source, first Count every target position, then Insert them all.
class TInversionCounter {
public:
  // Forgets all inserted positions; positions are 0 .. targetCount - 1.
  void Reset(int32_t targetCount);
  // Inserted positions greater than `position`, i.e. crossings of an edge into `position`
  // with the edges of the earlier sources.
  int64_t CountAbove(int32_t position) const;
  void Insert(int32_t position);

private:
  std::vector<int32_t> tree_;  // Fenwick tree over target positions
  int64_t inserted_ = 0;
};

// The crossings of the graph's current level orders, counted as crossing minimisation
// counts them (back edges, edges inside a level and edges that skip levels do not count).
int64_t CountLevelCrossings(const TLvlGraph& graph);

// The same edge pairs, each crossing weighted by the product of the two edges' weights
// (the crossing area of two bands whose widths follow the weights). Summed in double
// precision in a fixed order, so the same order always gives the same value.
double CountWeightedLevelCrossings(const TLvlGraph& graph);

}  // namespace gozinto
