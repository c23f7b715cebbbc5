#pragma once
// Fetching ahead for the walks over every node's edges: in node index order, or in an order
// of the walk's own (levels, parts). In a graph of a million nodes nearly every edge, the node
// at its far end and that node's edge list is a cache miss, and a walk that reads them one
// after the other waits for each in turn. TEdgePrefetch issues the loads of a run of nodes
// stage by stage (the nodes' edge lists, the edges, their far ends, optionally the far ends'
// lists): the misses of one stage overlap, and a run costs a few memory round trips instead
// of a few for every edge. It only reads (a list with a gap closes it, as every whole-list
// view does): what the walk finds is the same with it or without it.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "graph/edge.h"
#include "graph/graph.h"
#include "graph/node.h"

namespace gozinto {

class TEdgePrefetch {
public:
  struct TWhat {
    bool outEdges = false;  ///< the out-edges and their targets
    bool inEdges = false;   ///< the in-edges and their sources
    bool farLists = false;  ///< also the targets' in-edge lists and the sources' out-edge lists
  };

  explicit TEdgePrefetch(TWhat what) : what_(what) {}

  /// For a walk over the nodes from index 0 upward: call it with every node index, before
  /// the node's edges are read. At the start of each run it fetches for the whole run.
  void Before(const TLvlGraph& graph, int32_t nodeIndex) {
    if (static_cast<size_t>(nodeIndex) == runEnd_)
      runEnd_ = Run([&graph](size_t n) { return graph.Nodes(static_cast<int32_t>(n)); },
                    static_cast<size_t>(graph.NodeCount()), runEnd_);
  }
  /// The same for a walk over `order`, node pointers in the walk's order, from the first on.
  template <class TNodes>
  void Before(const TNodes& order, size_t i) {
    if (i == runEnd_) runEnd_ = Run([&order](size_t n) { return order[n]; }, order.size(), runEnd_);
  }

private:
  // Enough loads in flight to keep the memory busy, few enough that the first are still
  // cached when the walk reads them.
  static constexpr int32_t kRunEdges = 256;

  // `node(n)` is the n-th node of the walk, `count` their number.
  template <class TNodeAt>
  size_t Run(TNodeAt node, size_t count, size_t begin) {
    size_t end = begin;
    for (int32_t edges = 0; end < count && edges < kRunEdges; ++end) {
      const TLvlGraphNode* at = node(end);
      if (what_.outEdges) {
        Prefetch(at->OutEdgeList());
        edges += at->OutEdgeCount();
      }
      if (what_.inEdges) {
        Prefetch(at->InEdgeList());
        edges += at->InEdgeCount();
      }
    }
    outEdges_.clear();
    inEdges_.clear();
    for (size_t n = begin; n < end; ++n) {
      const TLvlGraphNode* at = node(n);
      if (what_.outEdges) Take(at->OutEdgeList(), outEdges_);
      if (what_.inEdges) Take(at->InEdgeList(), inEdges_);
    }
    for (const TLvlGraphEdge* edge : outEdges_) __builtin_prefetch(edge->Target());
    for (const TLvlGraphEdge* edge : inEdges_) __builtin_prefetch(edge->Source());
    if (what_.farLists) {
      for (const TLvlGraphEdge* edge : outEdges_) Prefetch(edge->Target()->InEdgeList());
      for (const TLvlGraphEdge* edge : inEdges_) Prefetch(edge->Source()->OutEdgeList());
    }
    return end;
  }

  static void Prefetch(const TLvlList<TLvlGraphEdge*>& list) { __builtin_prefetch(list.Items().data()); }

  static void Take(const TLvlList<TLvlGraphEdge*>& list, std::vector<const TLvlGraphEdge*>& into) {
    for (const TLvlGraphEdge* edge : list) {
      __builtin_prefetch(edge);
      into.push_back(edge);
    }
  }

  TWhat what_;
  size_t runEnd_ = 0;
  std::vector<const TLvlGraphEdge*> outEdges_;
  std::vector<const TLvlGraphEdge*> inEdges_;
};

}  // namespace gozinto
