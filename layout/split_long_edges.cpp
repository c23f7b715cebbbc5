// Long-edge splitting: every edge that spans more than one level is replaced by a chain of
// one-level edges through hidden nodes, shared between long edges as the split mode says.
//
// Before: levels assigned (a back edge or an edge to the next level is never split).
// After: no edge of a node that existed before runs more than one level up; each chain edge
// carries the sum of the weights of the long edges through it and the Data of the first of
// them. Each destroyed edge, hidden node and new edge is reported.

#include <new>
#include <string>
#include <vector>

#include "graph/edge.h"
#include "graph/error.h"
#include "graph/graph.h"
#include "graph/level.h"
#include "graph/node.h"
#include "graph/work_watch.h"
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
//
// Every chain through a table runs from the owner's level outward without a gap, so an
// entry's node and the chain edge that joins it to its neighbour toward the owner are made
// together and shared by every later chain that passes: that edge is kept beside the node.
class THiddenNodes {
public:
  struct TEntry {
    TLvlGraphNode* node = nullptr;
    TLvlGraphEdge* towardOwner = nullptr;
  };

  explicit THiddenNodes(int32_t ownLevel) : ownLevel_(ownLevel) {}

  TEntry& Entry(int32_t level) {
    std::vector<TEntry>& side = level > ownLevel_ ? above_ : below_;
    const size_t slot = static_cast<size_t>(level > ownLevel_ ? level - ownLevel_ - 1
                                                              : ownLevel_ - level - 1);
    if (slot >= side.size()) side.resize(slot + 1);
    return side[slot];
  }

private:
  int32_t ownLevel_;
  std::vector<TEntry> above_;
  std::vector<TEntry> below_;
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

}  // namespace

// Builds the chains of SplitEachLongEdge. It creates the chain edges itself: each one it
// creates joins a hidden node made for this chain or the one end no other chain shares, so
// no edge between the two nodes can exist yet, and the edges it shares it finds in the
// tables. The graph's edge index is never searched.
class TLongEdgeSplit {
public:
  explicit TLongEdgeSplit(TLvlGraph& graph) : graph_(graph) {}

  // Room in the edge index for `edges` more entries at once, instead of growing it step by
  // step while the chains are made.
  void ReserveEdges(int64_t edges) { graph_.edgeIndex_.Reserve(graph_.edgeIndex_.Size() + static_cast<size_t>(edges)); }

  // The chain from source to target, one edge per level, through the shared hidden nodes
  // (all created first, level by upward level) or through new ones made just before the
  // edge into them. A shared edge already there is reused; each gets the weight added and
  // keeps the first Data it was given.
  void BuildChain(TLvlGraphNode* source, TLvlGraphNode* target, THiddenNodes* shared, bool sharedAtSource,
                  float weight, void* data) {
    const int32_t first = LevelIndex(source) + 1;
    const int32_t last = LevelIndex(target);
    if (shared)
      for (int32_t level = first; level < last; ++level) {
        THiddenNodes::TEntry& entry = shared->Entry(level);
        if (!entry.node) entry.node = graph_.CreateHiddenNode(level);
      }
    TLvlGraphNode* prev = source;
    for (int32_t level = first; level <= last; ++level) {
      TLvlGraphEdge* segment = nullptr;
      TLvlGraphNode* next = target;
      if (!shared) {
        if (level < last) next = graph_.CreateHiddenNode(level);
        segment = NewEdge(prev, next);
      } else if (sharedAtSource) {
        // Into each shared node from below; the last edge, into the target, is this chain's.
        if (level < last) {
          THiddenNodes::TEntry& entry = shared->Entry(level);
          next = entry.node;
          if (!entry.towardOwner) entry.towardOwner = NewEdge(prev, next);
          segment = entry.towardOwner;
        } else {
          segment = NewEdge(prev, next);
        }
      } else {
        // The first edge, out of the source, is this chain's; each shared node's edge leads
        // on toward the target.
        if (level < last) next = shared->Entry(level).node;
        if (level == first) {
          segment = NewEdge(prev, next);
        } else {
          THiddenNodes::TEntry& entry = shared->Entry(level - 1);
          if (!entry.towardOwner) entry.towardOwner = NewEdge(prev, next);
          segment = entry.towardOwner;
        }
      }
      segment->SetWeight(segment->Weight() + weight);
      if (!segment->Data()) segment->SetData(data);
      prev = next;
    }
  }

private:
  // TLvlGraph::GetEdge(prev, next, true) for a pair that has no edge.
  TLvlGraphEdge* NewEdge(TLvlGraphNode* source, TLvlGraphNode* target) { return graph_.CreateNewEdge(source, target); }

  TLvlGraph& graph_;
};

namespace {

const char* SplitModeName(TLvlGraphEdgeSplitMode splitMode) {
  switch (splitMode) {
    case lgesNone: return "lgesNone";
    case lgesSeparate: return "lgesSeparate";
    case lgesMergeSource: return "lgesMergeSource";
    case lgesMergeTarget: return "lgesMergeTarget";
    case lgesMergeHighest: return "lgesMergeHighest";
  }
  return "?";
}

// How far each side of a node's table of shared hidden nodes will reach, in levels.
struct TReach {
  int64_t above = 0;
  int64_t below = 0;
};

// `infos` counted by CountLongEdges on the graph as it is, `hiddenNodes` by HiddenNodesFor.
void SplitEachLongEdge(TLvlGraph& graph, TLvlGraphEdgeSplitMode splitMode, std::vector<TNodeInfo>& infos,
                       int64_t hiddenNodes, TWorkWatch* watch) {
  constexpr int32_t kWatchEvery = 4096;
  const int32_t count = graph.NodeCount();
  const TNodeIndex index(graph);
  TLongEdgeSplit split(graph);
  // Each chain's edges outnumber its new hidden nodes by one, its long edge destroyed first.
  split.ReserveEdges(hiddenNodes);
  if (watch) watch->Begin(count);
  for (int32_t i = 0; i < count; ++i) {
    if (watch && i % kWatchEvery == 0) {
      watch->Poll();
      watch->done = i;
    }
    TLvlGraphNode* source = graph.Nodes(i);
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
      THiddenNodes* shared = SharedHiddenNodes(splitMode, infos[i], infos[targetIndex]);
      split.BuildChain(source, target, shared, shared == &infos[i].HiddenNodes, weight, data);
    }
  }
}

// The same choices BuildChain makes: a separate chain needs a node per level in between;
// a shared table reaches as far as its longest edge on each side.
int64_t HiddenNodesFor(const TLvlGraph& graph, TLvlGraphEdgeSplitMode splitMode, std::vector<TNodeInfo>& infos) {
  std::vector<TReach> reach(infos.size());
  const TNodeIndex index(graph);
  int64_t separate = 0;
  for (int32_t i = 0; i < graph.NodeCount(); ++i)
    for (const TLvlGraphEdge* edge : graph.Nodes(i)->OutEdgeList()) {
      if (!IsLong(edge)) continue;
      const int32_t t = index.Of(edge->Target());
      if (t < 0) continue;
      const int64_t between = LevelIndex(edge->Target()) - LevelIndex(edge->Source()) - 1;
      THiddenNodes* shared = SharedHiddenNodes(splitMode, infos[i], infos[t]);
      if (!shared)
        separate += between;
      else if (shared == &infos[i].HiddenNodes)
        reach[i].above = std::max(reach[i].above, between);
      else
        reach[t].below = std::max(reach[t].below, between);
    }
  int64_t total = separate;
  for (const TReach& r : reach) total += r.above + r.below;
  return total;
}

}  // namespace

int64_t TLvlGraph::HiddenNodesToSplit(TLvlGraphEdgeSplitMode splitMode) const {
  if (splitMode == lgesNone) return 0;
  std::vector<TNodeInfo> infos = CountLongEdges(*this);
  return HiddenNodesFor(*this, splitMode, infos);
}

void TLvlGraph::SplitLongEdges(TLvlGraphEdgeSplitMode splitMode, int64_t maxHiddenNodes, TWorkWatch* watch) {
  if (splitMode == lgesNone) return;
  // Counted once for the budget and the split: the count walks every edge.
  std::vector<TNodeInfo> infos = CountLongEdges(*this);
  const int64_t needed = HiddenNodesFor(*this, splitMode, infos);
  PollWork(watch);
  if (maxHiddenNodes >= 0 && needed > maxHiddenNodes)
    throw ELvlGraphError("Splitting the long edges with " + std::string(SplitModeName(splitMode)) + " needs " +
                         std::to_string(needed) + " hidden nodes, more than the " + std::to_string(maxHiddenNodes) +
                         " allowed: choose lgesNone or a split mode that merges long edges (lgesMergeSource, "
                         "lgesMergeTarget, lgesMergeHighest), or allow more hidden nodes");
  try {
    SplitEachLongEdge(*this, splitMode, infos, needed, watch);
  } catch (const std::bad_alloc&) {
    throw ELvlGraphError("Out of memory while splitting the long edges with " + std::string(SplitModeName(splitMode)) +
                         ": they need " + std::to_string(needed) + " hidden nodes");
  }
}

}  // namespace gozinto
