// Long-edge splitting: every edge that spans more than one level is replaced by a chain of
// one-level edges through hidden nodes, shared between long edges as the split mode says.
//
// Before: levels assigned (a back edge or an edge to the next level is never split).
// After: no edge of a node that existed before runs more than one level up; each chain edge
// carries the sum of the weights of the long edges through it and the Data of the first of
// them. Each destroyed edge, hidden node and new edge is reported.

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "graph/edge.h"
#include "graph/error.h"
#include "graph/graph.h"
#include "graph/level.h"
#include "graph/node.h"
#include "graph/work_watch.h"
#include "layout/edge_prefetch.h"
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

// A long out-edge of a graph node, its target, the target's node index (-1 for a node
// outside the graph) and the number of levels between its ends.
struct TLongEdge {
  TLvlGraphEdge* edge;
  TLvlGraphNode* targetNode;
  int32_t target;
  int32_t between;
};

// What the split needs to know of the graph as it is, counted once before any edge changes,
// in one walk over the out-edges: every node's long edges, and its long out-edges in
// `edges[firstOf[i]]` .. `edges[firstOf[i + 1] - 1]` in list order.
struct TLongEdges {
  std::vector<TNodeInfo> infos;
  std::vector<TLongEdge> edges;
  std::vector<int32_t> firstOf;
};

TLongEdges CountLongEdges(const TLvlGraph& graph) {
  const TNodeIndex index(graph);
  TLongEdges result;
  const int32_t count = graph.NodeCount();
  result.infos.reserve(static_cast<size_t>(count));
  result.firstOf.reserve(static_cast<size_t>(count) + 1);
  int64_t inEdges = 0;
  for (const TLvlGraphNode* node : graph.NodeList()) {
    result.infos.push_back(TNodeInfo{THiddenNodes(LevelIndex(node))});
    inEdges += node->InEdgeCount();
  }
  int64_t inEdgesFromInside = 0;
  TEdgePrefetch prefetch({.outEdges = true});
  for (int32_t i = 0; i < count; ++i) {
    prefetch.Before(graph, i);
    const TLvlGraphNode* node = graph.Nodes(i);
    result.firstOf.push_back(static_cast<int32_t>(result.edges.size()));
    const std::span<TLvlGraphEdge* const> out = node->OutEdgeList().Items();
    for (size_t j = 0; j < out.size(); ++j) {
      TLvlGraphNode* target = out[j]->Target();
      const int32_t t = index.Of(target);
      inEdgesFromInside += t >= 0;
      const int32_t span = LevelIndex(target) - LevelIndex(node);
      if (span <= 1) continue;
      result.edges.push_back({out[j], target, t, span - 1});
      ++result.infos[i].LongOutEdges;
      if (t >= 0) ++result.infos[t].LongInEdges;
    }
  }
  result.firstOf.push_back(static_cast<int32_t>(result.edges.size()));
  // Edges whose source lies outside the graph are found only in the in-edges.
  if (inEdges != inEdgesFromInside)
    for (int32_t i = 0; i < count; ++i) {
      TNodeInfo& info = result.infos[i];
      info.LongInEdges = 0;
      for (const TLvlGraphEdge* edge : graph.Nodes(i)->InEdgeList()) info.LongInEdges += IsLong(edge);
    }
  return result;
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
    if (shared) {
      for (int32_t level = first; level < last; ++level) {
        THiddenNodes::TEntry& entry = shared->Entry(level);
        if (!entry.node) entry.node = graph_.CreateHiddenNode(level);
      }
      // The edge index slots of the chain, fetched together before the edges are made.
      TLvlGraphNode* prev = source;
      for (int32_t level = first; level <= last; ++level) {
        TLvlGraphNode* next = level < last ? shared->Entry(level).node : target;
        graph_.PrefetchEdge(prev, next);
        prev = next;
      }
    }
    TLvlGraphNode* prev = source;
    for (int32_t level = first; level <= last; ++level) {
      TLvlGraphEdge* segment = nullptr;
      TLvlGraphNode* next = target;
      if (!shared) {
        if (level < last) next = graph_.CreateHiddenNode(level);
        segment = graph_.CreateNewEdge(prev, next);
      } else if (sharedAtSource) {
        // Into each shared node from below; the last edge, into the target, is this chain's.
        if (level < last) {
          THiddenNodes::TEntry& entry = shared->Entry(level);
          next = entry.node;
          if (!entry.towardOwner) entry.towardOwner = graph_.CreateNewEdge(prev, next);
          segment = entry.towardOwner;
        } else {
          segment = graph_.CreateNewEdge(prev, next);
        }
      } else {
        // The first edge, out of the source, is this chain's; each shared node's edge leads
        // on toward the target.
        if (level < last) next = shared->Entry(level).node;
        if (level == first) {
          segment = graph_.CreateNewEdge(prev, next);
        } else {
          THiddenNodes::TEntry& entry = shared->Entry(level - 1);
          if (!entry.towardOwner) entry.towardOwner = graph_.CreateNewEdge(prev, next);
          segment = entry.towardOwner;
        }
      }
      segment->SetWeight(segment->Weight() + weight);
      if (!segment->Data()) segment->SetData(data);
      prev = next;
    }
  }

  // Asks the processor for what splitting this long edge soon will read: the edge, its
  // target, the target's record and the edge's index entry.
  void Prefetch(const TLvlGraphNode* source, const TLvlGraphEdge* edge, const TLvlGraphNode* target,
                const void* targetRecord) const {
    __builtin_prefetch(edge);
    __builtin_prefetch(target);
    __builtin_prefetch(targetRecord);
    graph_.PrefetchEdge(source, target);
  }

private:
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

// `counted` by CountLongEdges on the graph as it is, `hiddenNodes` by HiddenNodesFor.
void SplitEachLongEdge(TLvlGraph& graph, TLvlGraphEdgeSplitMode splitMode, TLongEdges& counted,
                       int64_t hiddenNodes, TWorkWatch* watch) {
  constexpr int32_t kWatchEvery = 4096;
  // How many nodes ahead the long edges' memory is fetched: far enough for the loads to
  // arrive, near enough that nodes without long edges do not make it pointless.
  constexpr int32_t kAhead = 8;
  const int32_t count = graph.NodeCount();
  std::vector<TNodeInfo>& infos = counted.infos;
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
    if (i + kAhead < count)
      for (int32_t k = counted.firstOf[i + kAhead]; k < counted.firstOf[i + kAhead + 1]; ++k)
        split.Prefetch(graph.Nodes(i + kAhead), counted.edges[k].edge, counted.edges[k].targetNode,
                       &infos[std::max(counted.edges[k].target, 0)]);
    // From the last out-edge to the first: destroying an edge and appending chain edges
    // leave the edges still to be visited where they are, so they are the ones counted.
    for (int32_t k = counted.firstOf[i + 1] - 1; k >= counted.firstOf[i]; --k) {
      const TLongEdge& longEdge = counted.edges[k];
      TLvlGraphEdge* edge = longEdge.edge;
      TLvlGraphNode* target = longEdge.targetNode;
      if (longEdge.target < 0) throw ELvlGraphError("wrong graph");  // an edge into another graph
      const float weight = edge->Weight();
      void* data = edge->Data();
      delete edge;
      THiddenNodes* shared = SharedHiddenNodes(splitMode, infos[i], infos[longEdge.target]);
      split.BuildChain(source, target, shared, shared == &infos[i].HiddenNodes, weight, data);
    }
  }
}

// The same choices BuildChain makes: a separate chain needs a node per level in between;
// a shared table reaches as far as its longest edge on each side.
int64_t HiddenNodesFor(TLvlGraphEdgeSplitMode splitMode, TLongEdges& counted) {
  std::vector<TNodeInfo>& infos = counted.infos;
  std::vector<TReach> reach(infos.size());
  int64_t separate = 0;
  for (size_t i = 0; i + 1 < counted.firstOf.size(); ++i)
    for (int32_t k = counted.firstOf[i]; k < counted.firstOf[i + 1]; ++k) {
      const TLongEdge& edge = counted.edges[k];
      if (edge.target < 0) continue;
      const int64_t between = edge.between;
      THiddenNodes* shared = SharedHiddenNodes(splitMode, infos[i], infos[edge.target]);
      if (!shared)
        separate += between;
      else if (shared == &infos[i].HiddenNodes)
        reach[i].above = std::max(reach[i].above, between);
      else
        reach[edge.target].below = std::max(reach[edge.target].below, between);
    }
  int64_t total = separate;
  for (const TReach& r : reach) total += r.above + r.below;
  return total;
}

}  // namespace

int64_t TLvlGraph::HiddenNodesToSplit(TLvlGraphEdgeSplitMode splitMode) const {
  if (splitMode == lgesNone) return 0;
  TLongEdges counted = CountLongEdges(*this);
  return HiddenNodesFor(splitMode, counted);
}

void TLvlGraph::SplitLongEdges(TLvlGraphEdgeSplitMode splitMode, int64_t maxHiddenNodes, TWorkWatch* watch) {
  if (splitMode == lgesNone) return;
  // Counted once for the budget and the split: the count walks every edge.
  TLongEdges counted = CountLongEdges(*this);
  const int64_t needed = HiddenNodesFor(splitMode, counted);
  PollWork(watch);
  if (maxHiddenNodes >= 0 && needed > maxHiddenNodes)
    throw ELvlGraphError("Splitting the long edges with " + std::string(SplitModeName(splitMode)) + " needs " +
                         std::to_string(needed) + " hidden nodes, more than the " + std::to_string(maxHiddenNodes) +
                         " allowed: choose lgesNone or a split mode that merges long edges (lgesMergeSource, "
                         "lgesMergeTarget, lgesMergeHighest), or allow more hidden nodes");
  try {
    SplitEachLongEdge(*this, splitMode, counted, needed, watch);
  } catch (const std::bad_alloc&) {
    throw ELvlGraphError("Out of memory while splitting the long edges with " + std::string(SplitModeName(splitMode)) +
                         ": they need " + std::to_string(needed) + " hidden nodes");
  }
}

}  // namespace gozinto
