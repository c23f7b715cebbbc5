/*
 * Keeps, for each neighbour list long against its level, a Fenwick tree counting which places of
 * that level the list's nodes hold. Build makes the trees from the graph and then indexes them by
 * member node. That index lets Exchanged find the trees touched when two nodes trade places, so it
 * has to hear of every exchange or the counts go stale.
 */
#include "layout/crossings/minx_hub_positions.h"

#include "layout/crossings/minx_graph.h"

namespace gozinto {

void TMinXHubPositions::Build(const TMinXGraph& graph) {
  struct TMembership {
    int32_t node, tree;
  };
  std::vector<TMembership> memberships;  // trees ascending
  for (int32_t v = 0; v < graph.NodeCount(); ++v)
    for (std::span<const int32_t> list : {graph.InNodes(v), graph.OutNodes(v)}) {
      if (list.size() < kMinList) continue;
      const size_t width = graph.LevelOf(list.front()).Nodes.size();
      // A list of 300 nodes gets a tree in a level of up to 2400 nodes, not in one of 2401.
      if (list.size() * 8 < width) continue;
      const auto tree = static_cast<int32_t>(trees_.size());
      if (!treeOf_.emplace(list.data(), tree).second) continue;
      trees_.emplace_back().Reset(static_cast<int32_t>(width));
      for (int32_t member : list) {
        Add(tree, graph.Position(member), 1);
        memberships.push_back({member, tree});
      }
    }
  if (trees_.empty()) return;
  // Sorted by node, stably, so that each node's trees stay ascending.
  memberStart_.assign(static_cast<size_t>(graph.NodeCount()) + 1, 0);
  // Counted one slot late so the running sum yields starts: counts 2, 0, 1 become 0, 2, 2, 3.
  for (const TMembership& m : memberships) ++memberStart_[static_cast<size_t>(m.node) + 1];
  for (size_t v = 0; v + 1 < memberStart_.size(); ++v) memberStart_[v + 1] += memberStart_[v];
  memberTrees_.resize(memberships.size());
  std::vector<int32_t> next(memberStart_.begin(), memberStart_.end() - 1);
  for (const TMembership& m : memberships) memberTrees_[static_cast<size_t>(next[static_cast<size_t>(m.node)]++)] = m.tree;
}

std::span<const int32_t> TMinXHubPositions::TreesOf(int32_t node) const {
  const auto v = static_cast<size_t>(node);
  return {memberTrees_.data() + memberStart_[v], memberTrees_.data() + memberStart_[v + 1]};
}

void TMinXHubPositions::Exchanged(int32_t a, int32_t b, int32_t i, int32_t k) {
  // Without trees Build leaves memberStart_ empty, and TreesOf would read past it.
  if (trees_.empty()) return;
  std::span<const int32_t> ofA = TreesOf(a);
  std::span<const int32_t> ofB = TreesOf(b);
  size_t x = 0;
  size_t y = 0;
  while (x < ofA.size() || y < ofB.size()) {
    if (y == ofB.size() || (x < ofA.size() && ofA[x] < ofB[y])) {
      Add(ofA[x], i, -1);
      Add(ofA[x++], k, 1);
    } else if (x == ofA.size() || ofB[y] < ofA[x]) {
      Add(ofB[y], k, -1);
      Add(ofB[y++], i, 1);
    } else {
      ++x;
      ++y;
    }
  }
}

}  // namespace gozinto
