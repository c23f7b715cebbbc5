#pragma once
// Where the neighbours of each hub stand, for the built-in switch search. A hub's pair with a
// node beside it is weighed against the hub's whole neighbour list; with the places that
// list's nodes hold in their level kept in a Fenwick tree, the weighing costs a few look-ups
// per neighbour of the other node instead of a pass over the hub's thousands. Only lists
// long against their level get a tree, so the trees together hold at most a few integers
// per edge.

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "layout/crossings/crossing_count.h"

namespace gozinto {

class TMinXGraph;

class TMinXHubPositions {
public:
  // A list gets a tree when it is at least this long and at least an eighth of its level.
  static constexpr size_t kMinList = 256;

  // Called once every node's level, place and lists are set.
  void Build(const TMinXGraph& graph);

  // The tree of a neighbour list (keyed by its first slot), -1 when it has none.
  int32_t TreeOf(std::span<const int32_t> list) const {
    if (list.size() < kMinList) return -1;
    auto found = treeOf_.find(list.data());
    return found == treeOf_.end() ? -1 : found->second;
  }
  // How many of the tree's nodes stand before `position` in their level.
  int32_t Before(int32_t tree, int32_t position) const { return trees_[static_cast<size_t>(tree)].Before(position); }
  // After two nodes of a level (by number) exchanged places: `a` went from `i` to `k`, `b`
  // the other way. A list naming both still holds the same places.
  void Exchanged(int32_t a, int32_t b, int32_t i, int32_t k);

private:
  void Add(int32_t tree, int32_t position, int32_t delta) { trees_[static_cast<size_t>(tree)].Add(position, delta); }

  std::unordered_map<const int32_t*, int32_t> treeOf_;
  std::vector<TFenwickTree<int32_t>> trees_;  // over the places of a level
  std::span<const int32_t> TreesOf(int32_t node) const;

  // By node number: the trees whose lists name it, ascending.
  std::vector<int32_t> memberStart_;
  std::vector<int32_t> memberTrees_;
};

}  // namespace gozinto
