#pragma once
// What both crossing minimisations share: the order they hand each other (TLevelOrders) and
// the counting. Start reading at CountLevelPair: the
// crossings of the edges between two adjacent levels in O(E log V), counted source by
// source with a Fenwick tree over the lower level's positions. Two edges cross when their
// sources and their targets lie in opposite orders; edges with a shared end never cross.
// Only edges from a level into the directly following one count.

#include <cstdint>
#include <vector>

#include "graph/graph.h"

namespace gozinto {

// An order of a graph's nodes inside its levels, level by level from level 0, each top to
// bottom: how the methods hand orders to one another without writing them into the model.
using TLevelOrders = std::vector<std::vector<TLvlGraphNode*>>;

// Prefix sums over positions 0 .. size - 1 with O(log size) updates.
template <class T>
class TFenwickTree {
public:
  void Reset(int32_t size) { cells_.assign(static_cast<size_t>(size) + 1, T{}); }
  void Add(int32_t position, T delta) {
    for (size_t i = static_cast<size_t>(position) + 1; i < cells_.size(); i += i & (~i + 1)) cells_[i] += delta;
  }
  // The sum over the positions before `position` (0 .. position - 1).
  T Before(int32_t position) const {
    T sum{};
    for (size_t i = static_cast<size_t>(position); i > 0; i &= i - 1) sum += cells_[i];
    return sum;
  }

private:
  std::vector<T> cells_;  // cell i covers the positions (i - lowbit(i)) .. i - 1
};

// Counts the crossings of the edges that leave one level, fed source by source in level
// order: per source, first CountAbove every target position, then Insert them all. Each
// inserted edge may carry a weight (T = double for weighted counts).
template <class T>
class TBasicInversionCounter {
public:
  // Forgets all inserted positions; positions are 0 .. targetCount - 1.
  void Reset(int32_t targetCount) {
    tree_.Reset(targetCount);
    inserted_ = T{};
  }
  // What was inserted at positions greater than `position`: the crossings of an edge into
  // `position` with the edges of the earlier sources.
  T CountAbove(int32_t position) const { return inserted_ - tree_.Before(position + 1); }
  void Insert(int32_t position, T weight = T{1}) {
    tree_.Add(position, weight);
    inserted_ += weight;
  }

private:
  TFenwickTree<T> tree_;
  T inserted_{};
};

using TInversionCounter = TBasicInversionCounter<int64_t>;

// An edge into the lower level with its weight, for weighted counts; plain counts give
// the position alone.
struct TWeightedTarget {
  int32_t position;
  double weight;
};
inline int32_t PositionOf(int32_t position) { return position; }
inline int64_t WeightOf(int32_t) { return 1; }
inline int32_t PositionOf(const TWeightedTarget& target) { return target.position; }
inline double WeightOf(const TWeightedTarget& target) { return target.weight; }

// The crossings of the edges from the nodes of `upper` (in their order) into a level of
// `lowerCount` nodes. `targets(node, visit)` calls `visit` with each of the node's edges into
// that level, as a position or a TWeightedTarget, always in the same order (it runs twice
// per node); `charge(node, crossings)` receives, edge by edge, the crossings of the edge with
// those of the nodes before it (weighted: the product of the two edges' weights per crossing).
template <class Counter, class Nodes, class Targets, class Charge>
void CountLevelPair(const Nodes& upper, int32_t lowerCount, const Targets& targets, Counter& counter,
                    const Charge& charge) {
  counter.Reset(lowerCount);
  for (const auto& node : upper) {
    targets(node, [&](const auto& target) { charge(node, WeightOf(target) * counter.CountAbove(PositionOf(target))); });
    targets(node, [&](const auto& target) { counter.Insert(PositionOf(target), WeightOf(target)); });
  }
}

// The same, summed.
template <class Nodes, class Targets>
int64_t CountLevelPair(const Nodes& upper, int32_t lowerCount, const Targets& targets, TInversionCounter& counter) {
  int64_t crossings = 0;
  CountLevelPair(upper, lowerCount, targets, counter, [&](const auto&, int64_t share) { crossings += share; });
  return crossings;
}

// The crossings of the graph's current level orders, counted as crossing minimisation
// counts them (back edges, edges inside a level and edges that skip levels do not count).
int64_t CountLevelCrossings(const TLvlGraph& graph);

// The same edge pairs, each crossing weighted by the product of the two edges' weights
// (the crossing area of two bands whose widths follow the weights). Summed in double
// precision in a fixed order, so the same order always gives the same value.
double CountWeightedLevelCrossings(const TLvlGraph& graph);

}  // namespace gozinto
