// Walks from a node or an edge through hidden nodes to the first visible nodes on every
// path, backwards along in-edges or forwards along out-edges. Each walk enters a node at
// most once per query.

#include "graph/neighbours.h"

#include <unordered_set>
#include <vector>

#include "graph/edge.h"
#include "graph/node.h"

namespace gozinto {

namespace {

// Depth-first with an explicit stack, so that a chain of hidden nodes of any length fits. A
// node is entered when the walk reaches it through its edge, in list order, as the
// recursive walk would.
class TVisibleWalk {
public:
  TVisibleWalk(bool forward, TLvlGraphNodeSet& result) : forward_(forward), result_(result) {}

  void From(TLvlGraphNode* start) {
    Enter(start);
    while (!stack_.empty()) {
      TFrame& frame = stack_.back();
      const std::span<TLvlGraphEdge* const> edges = Edges(frame.node);
      if (frame.next >= edges.size()) {
        stack_.pop_back();
        continue;
      }
      const TLvlGraphEdge* edge = edges[frame.next++];
      Enter(forward_ ? edge->Target() : edge->Source());
    }
  }

private:
  struct TFrame {
    TLvlGraphNode* node;
    size_t next;
  };

  std::span<TLvlGraphEdge* const> Edges(const TLvlGraphNode* node) const {
    return forward_ ? node->OutEdgeList().Items() : node->InEdgeList().Items();
  }

  // A visible node ends its path; a hidden one is walked through.
  void Enter(TLvlGraphNode* node) {
    if (!node || !visited_.insert(node).second) return;
    if (node->Visible())
      result_.insert(node);
    else
      stack_.push_back({node, 0});
  }

  bool forward_;
  TLvlGraphNodeSet& result_;
  std::unordered_set<const TLvlGraphNode*> visited_;
  std::vector<TFrame> stack_;
};

TLvlGraphNodeSet WalkFromEnds(const TLvlList<TLvlGraphEdge*>& edges, bool forward) {
  TLvlGraphNodeSet result;
  TVisibleWalk walk(forward, result);
  for (const TLvlGraphEdge* edge : edges) walk.From(forward ? edge->Target() : edge->Source());
  return result;
}

TLvlGraphNodeSet WalkFrom(TLvlGraphNode* start, bool forward) {
  TLvlGraphNodeSet result;
  TVisibleWalk(forward, result).From(start);
  return result;
}

}  // namespace

TLvlGraphNodeSet TLvlGraphNode::GetVisibleSourceNodeSet() const {
  return WalkFromEnds(inEdges_, false);
}

TLvlGraphNodeSet TLvlGraphNode::GetVisibleTargetNodeSet() const {
  return WalkFromEnds(outEdges_, true);
}

void TLvlGraphNode::GetVisibleSourceNodes(TLvlGraphNodeArray& result) const {
  const TLvlGraphNodeSet set = GetVisibleSourceNodeSet();
  NodeSetToArray(result, &set, true);
}

void TLvlGraphNode::GetVisibleTargetNodes(TLvlGraphNodeArray& result) const {
  const TLvlGraphNodeSet set = GetVisibleTargetNodeSet();
  NodeSetToArray(result, &set, true);
}

TLvlGraphNodeSet TLvlGraphEdge::GetVisibleSourceNodeSet() const { return WalkFrom(source_, false); }

TLvlGraphNodeSet TLvlGraphEdge::GetVisibleTargetNodeSet() const { return WalkFrom(target_, true); }

void TLvlGraphEdge::GetVisibleSourceNodes(TLvlGraphNodeArray& result) const {
  const TLvlGraphNodeSet set = GetVisibleSourceNodeSet();
  NodeSetToArray(result, &set, true);
}

void TLvlGraphEdge::GetVisibleTargetNodes(TLvlGraphNodeArray& result) const {
  const TLvlGraphNodeSet set = GetVisibleTargetNodeSet();
  NodeSetToArray(result, &set, true);
}

void NodeSetToArray(TLvlGraphNodeArray& result, const TLvlGraphNodeSet* set, bool removeHidden) {
  result.clear();
  if (!set) return;
  result.reserve(set->size());
  for (TLvlGraphNode* node : *set)
    if (!removeHidden || node->Visible()) result.push_back(node);
}

std::string NodeArrayAsString(const TLvlGraphNodeArray& nodes) {
  std::string text;
  for (size_t i = 0; i < nodes.size(); ++i) {
    if (i > 0) text += ", ";
    text += nodes[i]->Caption();
  }
  return text;
}

}  // namespace gozinto
