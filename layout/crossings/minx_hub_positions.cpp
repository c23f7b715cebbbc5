#include "layout/crossings/minx_hub_positions.h"

#include "layout/crossings/minx_graph.h"

namespace gozinto {

void TMinXHubPositions::Build(std::span<TMinXNode> nodes) {
  firstNode_ = nodes.data();
  std::vector<std::vector<int32_t>> membership(nodes.size());
  for (const TMinXNode& node : nodes)
    for (std::span<TMinXNode* const> list : {node.InNodes, node.OutNodes}) {
      if (list.size() < kMinList) continue;
      const size_t width = list.front()->Level->Nodes.size();
      if (list.size() * 8 < width) continue;
      const int32_t tree = static_cast<int32_t>(trees_.size());
      if (!treeOf_.emplace(list.data(), tree).second) continue;
      trees_.emplace_back().Reset(static_cast<int32_t>(width));
      for (const TMinXNode* member : list) {
        Add(tree, member->IndexInLevel, 1);
        membership[static_cast<size_t>(member - firstNode_)].push_back(tree);
      }
    }
  memberStart_.assign(nodes.size() + 1, 0);
  for (size_t v = 0; v < nodes.size(); ++v) {
    memberStart_[v + 1] = memberStart_[v] + static_cast<int32_t>(membership[v].size());
    memberTrees_.insert(memberTrees_.end(), membership[v].begin(), membership[v].end());
  }
}

std::span<const int32_t> TMinXHubPositions::TreesOf(const TMinXNode& node) const {
  const size_t v = static_cast<size_t>(&node - firstNode_);
  return {memberTrees_.data() + memberStart_[v], memberTrees_.data() + memberStart_[v + 1]};
}

void TMinXHubPositions::Exchanged(const TMinXNode& a, const TMinXNode& b, int32_t i, int32_t k) {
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
