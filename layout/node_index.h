#pragma once
// Node index by node identity, for the work tables of one layout call. Nodes are numbered
// by creation serial in Nodes order, so while no node has been destroyed the index is plain
// arithmetic; otherwise a hash map holds it.

#include <cstdint>
#include <unordered_map>

#include "graph/graph.h"
#include "graph/node.h"

namespace gozinto {

class TNodeIndex {
public:
  explicit TNodeIndex(const TLvlGraph& graph) : graph_(graph) {
    const int32_t count = graph.NodeCount();
    if (count == 0) return;
    base_ = graph.Nodes(0)->Serial();
    dense_ = graph.Nodes(count - 1)->Serial() - base_ == static_cast<uint64_t>(count - 1);
    if (dense_) return;
    map_.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) map_.emplace(graph.Nodes(i), i);
  }

  // The node's position in the graph's Nodes; -1 for a node of no list of this graph.
  int32_t Of(const TLvlGraphNode* node) const {
    if (dense_) {
      // A node of the graph is in its list (it enters the list as it is created and leaves
      // it as it leaves the graph), so its own Graph answers without a look at the list: a
      // cache miss per call on a graph of a million nodes.
      const uint64_t index = node->Serial() - base_;
      if (index < static_cast<uint64_t>(graph_.NodeCount()) && node->Graph() == &graph_)
        return static_cast<int32_t>(index);
      return -1;
    }
    auto found = map_.find(node);
    return found == map_.end() ? -1 : found->second;
  }
  // Of for a node known to be one of the graph's, such as an end of one of its edges: the
  // serial alone gives it, without a look at the node list (a cache miss per call on a
  // graph of a million nodes).
  int32_t OfMember(const TLvlGraphNode* node) const {
    if (dense_) return static_cast<int32_t>(node->Serial() - base_);
    return map_.find(node)->second;
  }

private:
  const TLvlGraph& graph_;
  uint64_t base_ = 0;
  bool dense_ = false;
  std::unordered_map<const TLvlGraphNode*, int32_t> map_;
};

}  // namespace gozinto
