// Long-edge splitting: every edge that spans more than one level is replaced by a chain of
// one-level edges through hidden nodes, shared between long edges as the split mode says.
//
// Before: levels assigned (a back edge or an edge to the next level is never split).
// After: no edge of a node that existed before runs more than one level up; each chain edge
// carries the sum of the weights of the long edges through it and the Data of the first of
// them. Each destroyed edge, hidden node and new edge is reported.

#include <vector>

#include "graph/edge.h"
#include "graph/error.h"
#include "graph/graph.h"
#include "graph/level.h"
#include "graph/node.h"
#include "layout/node_index.h"

namespace gozinto {

namespace {

int32_t LevelIndex(const TLvlGraphNode* node) { return node->Level()->Index(); }

bool IsLong(const TLvlGraphEdge* edge) {
  return LevelIndex(edge->Target()) - LevelIndex(edge->Source()) > 1;
}

// The hidden nodes that the long edges merged through one node share, one per level. A node
// uses the levels above its own when it is the source of the merged edges and those below
// when it is the target, so the entries are kept on both sides of the node's level, each
// only as far as some long edge reached: the table never costs more than the chains.
class THiddenNodes {
public:
  explicit THiddenNodes(int32_t ownLevel) : ownLevel_(ownLevel) {}

  TLvlGraphNode*& Entry(int32_t level) {
    std::vector<TLvlGraphNode*>& side = level > ownLevel_ ? above_ : below_;
    const size_t slot = static_cast<size_t>(level > ownLevel_ ? level - ownLevel_ - 1
                                                              : ownLevel_ - level - 1);
    if (slot >= side.size()) side.resize(slot + 1, nullptr);
    return side[slot];
  }

private:
  int32_t ownLevel_;
  std::vector<TLvlGraphNode*> above_;
  std::vector<TLvlGraphNode*> below_;
};

struct TNodeInfo {
  THiddenNodes HiddenNodes;
  int32_t LongInEdges = 0;
  int32_t LongOutEdges = 0;
};

// Counted once, before any edge changes.
std::vector<TNodeInfo> CountLongEdges(const TLvlGraph& graph) {
  std::vector<TNodeInfo> infos;
  infos.reserve(static_cast<size_t>(graph.NodeCount()));
  for (const TLvlGraphNode* node : graph.NodeList()) {
    TNodeInfo& info = infos.emplace_back(TNodeInfo{THiddenNodes(LevelIndex(node))});
    for (const TLvlGraphEdge* edge : node->OutEdgeList()) info.LongOutEdges += IsLong(edge);
    for (const TLvlGraphEdge* edge : node->InEdgeList()) info.LongInEdges += IsLong(edge);
  }
  return infos;
}

// The table a long edge merges through: none when every chain is separate; the highest
// mode merges at the end with more long edges, the source on a tie.
THiddenNodes* SharedHiddenNodes(TLvlGraphEdgeSplitMode splitMode, TNodeInfo& source,
                                TNodeInfo& target) {
  switch (splitMode) {
    case lgesMergeSource: return &source.HiddenNodes;
    case lgesMergeTarget: return &target.HiddenNodes;
    case lgesMergeHighest:
      return source.LongOutEdges >= target.LongInEdges ? &source.HiddenNodes : &target.HiddenNodes;
    default: return nullptr;
  }
}

// The chain from source to target, one edge per level, through the shared hidden nodes
// (all created first, level by upward level) or through new ones made just before the
// edge into them. An edge already there is reused; each gets the weight added and keeps
// the first Data it was given.
void BuildChain(TLvlGraph& graph, TLvlGraphNode* source, TLvlGraphNode* target,
                THiddenNodes* shared, float weight, void* data) {
  const int32_t first = LevelIndex(source) + 1;
  const int32_t last = LevelIndex(target);
  if (shared)
    for (int32_t level = first; level < last; ++level) {
      TLvlGraphNode*& entry = shared->Entry(level);
      if (!entry) entry = graph.CreateHiddenNode(level);
    }
  TLvlGraphNode* prev = source;
  for (int32_t level = first; level <= last; ++level) {
    TLvlGraphNode* next = level == last ? target
                          : shared      ? shared->Entry(level)
                                        : graph.CreateHiddenNode(level);
    TLvlGraphEdge* segment = graph.GetEdge(prev, next, true);
    segment->SetWeight(segment->Weight() + weight);
    if (!segment->Data()) segment->SetData(data);
    prev = next;
  }
}

}  // namespace

void TLvlGraph::SplitLongEdges(TLvlGraphEdgeSplitMode splitMode) {
  if (splitMode == lgesNone) return;
  const int32_t count = NodeCount();
  std::vector<TNodeInfo> infos = CountLongEdges(*this);
  const TNodeIndex index(*this);
  for (int32_t i = 0; i < count; ++i) {
    TLvlGraphNode* source = nodes_[i];
    // From the last out-edge to the first: destroying an edge and appending chain edges
    // leave the positions still to be visited where they are.
    for (int32_t j = source->OutEdgeCount() - 1; j >= 0; --j) {
      TLvlGraphEdge* edge = source->OutEdges(j);
      if (!IsLong(edge)) continue;
      TLvlGraphNode* target = edge->Target();
      const int32_t targetIndex = index.Of(target);
      if (targetIndex < 0) throw ELvlGraphError("wrong graph");  // an edge into another graph
      const float weight = edge->Weight();
      void* data = edge->Data();
      delete edge;
      BuildChain(*this, source, target, SharedHiddenNodes(splitMode, infos[i], infos[targetIndex]),
                 weight, data);
    }
  }
}

}  // namespace gozinto
