#pragma once
// TWalkAhead: a walk over a large graph's nodes one after another, with their edges and the
// nodes at the edges' other ends, waits on memory at every step: the elements lie scattered.
// Started a few nodes ahead, those trips overlap instead of following one another. It only
// reads; what the walk computes stays its own.

#include <algorithm>
#include <cstddef>
#include <vector>

#include "graph/edge.h"
#include "graph/node.h"

namespace gozinto {

// Which edges of each node the walk reads.
enum class TWalkedEdges { out, outAndIn };

// `TNodes` is a vector of node pointers, the walk's order.
template <class TNodes>
class TWalkAhead {
public:
  TWalkAhead(const TNodes& order, TWalkedEdges edges) : order_(order), in_(edges == TWalkedEdges::outAndIn) {}

  // Before the walk reaches order[i]: the node, then its edge lists, then its edges, then
  // the nodes at their other ends, each stage a few nodes nearer.
  void Before(size_t i) const {
    if (i + kNodes < order_.size()) Fetch(order_[i + kNodes], sizeof(TLvlGraphNode));
    if (i + kLists < order_.size()) {
      const TLvlGraphNode* node = order_[i + kLists];
      Fetch(node->OutEdgeList().Items().data(), 1);
      if (in_) Fetch(node->InEdgeList().Items().data(), 1);
    }
    if (i + kEdges < order_.size()) {
      const TLvlGraphNode* node = order_[i + kEdges];
      ForFirst(node->OutEdgeList(), [](const TLvlGraphEdge* edge) { Fetch(edge, sizeof(TLvlGraphEdge)); });
      if (in_) ForFirst(node->InEdgeList(), [](const TLvlGraphEdge* edge) { Fetch(edge, sizeof(TLvlGraphEdge)); });
    }
    if (i + kEnds < order_.size()) {
      const TLvlGraphNode* node = order_[i + kEnds];
      ForFirst(node->OutEdgeList(), [](const TLvlGraphEdge* edge) { Fetch(edge->Target(), sizeof(TLvlGraphNode)); });
      // An in-edge's source is read only for its graph (an edge's change counts there).
      if (in_) ForFirst(node->InEdgeList(), [](const TLvlGraphEdge* edge) { Fetch(edge->Source(), 1); });
    }
  }

private:
  static constexpr size_t kEnds = 4, kEdges = 8, kLists = 12, kNodes = 16;
  // A hub's edges beyond these are fetched by the walk itself.
  static constexpr size_t kEdgesAhead = 8;

  static void Fetch(const void* at, size_t bytes) {
    const char* first = static_cast<const char*>(at);
    for (size_t offset = 0; offset < bytes; offset += 64) __builtin_prefetch(first + offset);
  }
  template <typename TFetch>
  static void ForFirst(const TLvlList<TLvlGraphEdge*>& edges, TFetch fetch) {
    const auto items = edges.Items();
    for (size_t k = 0; k < std::min(items.size(), kEdgesAhead); ++k) fetch(items[k]);
  }

  const TNodes& order_;
  bool in_;
};

}  // namespace gozinto
