#pragma once
// The visible nodes at the far ends of every node's and edge's paths through hidden nodes,
// for a whole graph at once: what the neighbour queries of TLvlGraphNode and TLvlGraphEdge
// return, in their order (by creation). Asked for every node and every piece of every long
// edge, those queries walk each chain once per piece; here what a hidden node leads to is
// found once and shared by everything that passes through it.

#include <cstdint>
#include <span>
#include <vector>

#include "graph/types.h"
#include "layout/node_index.h"

namespace gozinto {

class TVisibleEnds {
public:
  // The graph must not change while this is in use.
  explicit TVisibleEnds(const TLvlGraph& graph);

  // As node.GetVisibleSourceNodes / GetVisibleTargetNodes.
  void Sources(const TLvlGraphNode& node, TLvlGraphNodeArray& result) const;
  void Targets(const TLvlGraphNode& node, TLvlGraphNodeArray& result) const;
  // As edge.GetVisibleSourceNodes / GetVisibleTargetNodes.
  void Sources(const TLvlGraphEdge& edge, TLvlGraphNodeArray& result) const;
  void Targets(const TLvlGraphEdge& edge, TLvlGraphNodeArray& result) const;

private:
  // What one direction's walks reach from each hidden node, as [begin, end) into `reached`.
  struct TSide {
    std::vector<int64_t> begin, end;
    std::vector<TLvlGraphNode*> reached;
  };

  // What the walks reach from the hidden node at `place`, once Fill has summed it up.
  static std::span<TLvlGraphNode* const> Reached(const TSide& side, size_t place);
  bool Fill(const TLvlGraph& graph, bool forward, TSide& side);
  // The visible ends reached from `node` itself: the node when visible, else its walk.
  void AppendFrom(TLvlGraphNode* node, bool forward, TLvlGraphNodeArray& result) const;
  // The union of AppendFrom over the node's edges on one side.
  void Through(const TLvlGraphNode& node, bool forward, TLvlGraphNodeArray& result) const;

  TNodeIndex index_;
  TSide sources_, targets_;
  // A cycle among hidden nodes (never made by the layout, but any graph may have one): the
  // plain walks answer instead.
  bool plain_ = false;
};

}  // namespace gozinto
