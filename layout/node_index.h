#pragma once
// Node index by node identity: a node's place in the graph's Nodes, for the work tables of
// one layout call, or in a list of some of its nodes (the parts of a bill of materials).
// Nodes are numbered by creation serial: while the places follow the serials without a gap
// the index is plain arithmetic, while they lie close together a table by serial holds it,
// otherwise a hash map.

#include <algorithm>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "graph/graph.h"
#include "graph/node.h"

namespace gozinto {

class TNodeIndex {
public:
  // Knows no node.
  TNodeIndex() = default;

  // Places in the graph's Nodes.
  explicit TNodeIndex(const TLvlGraph& graph) : graph_(&graph) {
    const int32_t count = graph.NodeCount();
    if (count == 0) return;
    base_ = graph.Nodes(0)->Serial();
    dense_ = graph.Nodes(count - 1)->Serial() - base_ == static_cast<uint64_t>(count - 1);
    if (dense_) return;
    map_.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) map_.emplace(graph.Nodes(i), i);
  }

  // Places in `nodes`, distinct nodes of `graph`. Nodes the graph gains later have no place.
  TNodeIndex(const TLvlGraph& graph, std::span<TLvlGraphNode* const> nodes) : graph_(&graph) {
    if (nodes.empty()) return;
    uint64_t first = UINT64_MAX, last = 0;
    for (const TLvlGraphNode* node : nodes) {
      first = std::min(first, node->Serial());
      last = std::max(last, node->Serial());
    }
    // A table with more gaps than places would cost more memory than the hashed look-up.
    if (last - first >= 2 * static_cast<uint64_t>(nodes.size())) {
      map_.reserve(nodes.size());
      for (size_t i = 0; i < nodes.size(); ++i) map_.emplace(nodes[i], static_cast<int32_t>(i));
      return;
    }
    base_ = first;
    bySerial_.assign(static_cast<size_t>(last - first + 1), -1);
    for (size_t i = 0; i < nodes.size(); ++i)
      bySerial_[static_cast<size_t>(nodes[i]->Serial() - first)] = static_cast<int32_t>(i);
  }

  // The node's place; -1 for a node without one (of another graph, or not listed).
  int32_t Of(const TLvlGraphNode* node) const {
    if (dense_) {
      // A node of the graph is in its list (it enters the list as it is created and leaves
      // it as it leaves the graph), so its own Graph answers without a look at the list: a
      // cache miss per call on a graph of a million nodes.
      const uint64_t index = node->Serial() - base_;
      if (index < static_cast<uint64_t>(graph_->NodeCount()) && node->Graph() == graph_)
        return static_cast<int32_t>(index);
      return -1;
    }
    if (!bySerial_.empty()) {
      // Serials are unique within a graph: a node of another graph may share one.
      const uint64_t slot = node->Serial() - base_;
      if (slot >= bySerial_.size() || node->Graph() != graph_) return -1;
      return bySerial_[static_cast<size_t>(slot)];
    }
    auto found = map_.find(node);
    return found == map_.end() ? -1 : found->second;
  }
  // Of for a node known to have a place, such as an end of one of the graph's edges when
  // indexing the graph's Nodes: the serial alone gives it, without a look at the node list
  // (a cache miss per call on a graph of a million nodes).
  int32_t OfMember(const TLvlGraphNode* node) const {
    if (dense_) return static_cast<int32_t>(node->Serial() - base_);
    if (!bySerial_.empty()) return bySerial_[static_cast<size_t>(node->Serial() - base_)];
    return map_.find(node)->second;
  }

private:
  const TLvlGraph* graph_ = nullptr;
  uint64_t base_ = 0;
  bool dense_ = false;
  // The place by serial counted from base_, -1 in the gaps.
  std::vector<int32_t> bySerial_;
  std::unordered_map<const TLvlGraphNode*, int32_t> map_;
};

}  // namespace gozinto
