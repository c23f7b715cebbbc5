#pragma once
// The work table of the thorough crossing minimisation: a compact copy of the level orders
// and of the edges between adjacent levels, built from a TLvlGraph for one call and
// written back at its end. Nodes are numbered 0 .. N - 1 level by level in the starting
// order; the model is read only by the constructor and written only by WriteBack.
//
// Invariants: Order(i) holds the nodes of level i; Pos(Order(i)[k]) == k. Up(v) lists the
// sources of v's in-edges that lie on the level directly before v's, Down(v) the targets of
// its out-edges on the level directly after (edge list order); no other edge is copied.

#include <cstdint>
#include <span>
#include <vector>

#include "graph/graph.h"
#include "layout/crossings/crossing_count.h"
#include "layout/node_index.h"

namespace gozinto {

class TThoroughLayers {
public:
  // Every node of the graph must sit on one of its levels.
  explicit TThoroughLayers(const TLvlGraph& graph);

  int32_t LevelCount() const { return static_cast<int32_t>(levelStart_.size()) - 1; }
  int32_t NodeCount() const { return static_cast<int32_t>(pos_.size()); }
  int64_t EdgeCount() const { return static_cast<int64_t>(down_.size()); }
  // The size of the largest level.
  int32_t Widest() const { return widest_; }

  std::span<int32_t> Order(int32_t level) {
    return {order_.data() + levelStart_[level], order_.data() + levelStart_[level + 1]};
  }
  std::span<const int32_t> Order(int32_t level) const {
    return {order_.data() + levelStart_[level], order_.data() + levelStart_[level + 1]};
  }
  int32_t LevelOf(int32_t node) const { return levelOf_[node]; }
  int32_t Pos(int32_t node) const { return pos_[node]; }
  std::span<const int32_t> Up(int32_t node) const {
    return {up_.data() + upStart_[node], up_.data() + upStart_[node + 1]};
  }
  std::span<const int32_t> Down(int32_t node) const {
    return {down_.data() + downStart_[node], down_.data() + downStart_[node + 1]};
  }
  // Up or Down, chosen by `up`.
  std::span<const int32_t> Side(int32_t node, bool up) const { return up ? Up(node) : Down(node); }

  // After the nodes of a level were permuted in place through Order: positions follow,
  // for the whole level or for one node at a time.
  void Renumber(int32_t level);
  void SetPos(int32_t node, int32_t pos) { pos_[node] = pos; }
  // Crossings of the edges between `level` and `level + 1`, O(E log V).
  int64_t CountBetween(int32_t level) const;
  // The same with a counter of the caller's, which saves its allocation in tight loops.
  int64_t CountBetween(int32_t level, TInversionCounter& counter) const;
  int64_t Count() const;
  // For CountLevelPair: the positions of a node's Down neighbours.
  auto TargetPositions() const {
    return [this](int32_t node, const auto& visit) {
      for (int32_t w : Down(node)) visit(pos_[static_cast<size_t>(w)]);
    };
  }

  // The whole order, to keep the best one seen and to return to it.
  const std::vector<int32_t>& Snapshot() const { return order_; }
  void Restore(const std::vector<int32_t>& order);

  // The current order as graph nodes, to hand to another search, and back: `orders` must
  // hold the same nodes on the same levels (a local order, as Snapshot gives it).
  TLevelOrders GraphOrders() const;
  std::vector<int32_t> LocalOrder(const TLevelOrders& orders) const;
  // Gives every graph level the current order of its nodes.
  void WriteBack(TLvlGraph& graph) const;

private:
  std::vector<int32_t> levelStart_;  // level i: order_[levelStart_[i] .. levelStart_[i + 1])
  std::vector<int32_t> order_;
  std::vector<int32_t> pos_;
  std::vector<int32_t> levelOf_;
  std::vector<int32_t> upStart_, up_, downStart_, down_;
  std::vector<TLvlGraphNode*> graphNodes_;
  TNodeIndex graphIndex_;
  std::vector<int32_t> localOf_;  // by the node's place in the graph's node list
  int32_t widest_ = 0;
};

}  // namespace gozinto
