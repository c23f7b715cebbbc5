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

// Where a long edge's chain takes its hidden nodes from: its own, or the table of the end it
// is merged at.
enum class TMergeAt : uint8_t { none, source, target };

// A long out-edge of a graph node, its target, the target's node index (-1 for a node
// outside the graph), the number of levels between its ends and where it merges.
struct TLongEdge {
  TLvlGraphEdge* edge;
  TLvlGraphNode* targetNode;
  int32_t target;
  int32_t between;
  TMergeAt mergeAt = TMergeAt::none;
};

struct TNodeInfo {
  int32_t Level = 0;
  int32_t LongInEdges = 0;
  int32_t LongOutEdges = 0;
};

// What the split needs to know of the graph as it is, counted once before any edge changes,
// in one walk over the out-edges: every node's level and long edges, and its long out-edges
// in `edges[firstOf[i]]` .. `edges[firstOf[i + 1] - 1]` in list order.
struct TLongEdges {
  std::vector<TNodeInfo> infos;
  std::vector<TLongEdge> edges;
  std::vector<int32_t> firstOf;
};

TLongEdges CountLongEdges(const TLvlGraph& graph) {
  const TNodeIndex index(graph);
  TLongEdges result;
  const int32_t count = graph.NodeCount();
  // Counted up front: a long edge counts at its target before the walk reaches it.
  result.infos.resize(static_cast<size_t>(count));
  result.firstOf.reserve(static_cast<size_t>(count) + 1);
  int64_t inEdges = 0;
  int64_t inEdgesFromInside = 0;
  TEdgePrefetch prefetch({.outEdges = true});
  for (int32_t i = 0; i < count; ++i) {
    prefetch.Before(graph, i);
    const TLvlGraphNode* node = graph.Nodes(i);
    const int32_t level = LevelIndex(node);
    result.infos[i].Level = level;
    inEdges += node->InEdgeCount();
    result.firstOf.push_back(static_cast<int32_t>(result.edges.size()));
    const std::span<TLvlGraphEdge* const> out = node->OutEdgeList().Items();
    for (size_t j = 0; j < out.size(); ++j) {
      TLvlGraphNode* target = out[j]->Target();
      const int32_t t = index.Of(target);
      inEdgesFromInside += t >= 0;
      const int32_t span = LevelIndex(target) - level;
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

// Where a long edge merges: nowhere when every chain is separate; the highest mode merges at
// the end with more long edges, the source on a tie.
TMergeAt MergeAt(TLvlGraphEdgeSplitMode splitMode, const TNodeInfo& source, const TNodeInfo& target) {
  switch (splitMode) {
    case lgesMergeSource: return TMergeAt::source;
    case lgesMergeTarget: return TMergeAt::target;
    case lgesMergeHighest: return source.LongOutEdges >= target.LongInEdges ? TMergeAt::source : TMergeAt::target;
    default: return TMergeAt::none;
  }
}

// How far each side of a node's table of shared hidden nodes reaches, in levels: as far as
// the longest edge merged there on that side.
struct TReach {
  int64_t above = 0;
  int64_t below = 0;
};

// The split planned on the counted long edges: each one's mergeAt set, each node's reach,
// and the hidden nodes the split will create (a separate chain needs a node per level in
// between; a shared table one per level it reaches).
struct TSplitPlan {
  std::vector<TReach> reach;
  int64_t hiddenNodes = 0;
};

TSplitPlan PlanSplit(TLvlGraphEdgeSplitMode splitMode, TLongEdges& counted) {
  const std::vector<TNodeInfo>& infos = counted.infos;
  TSplitPlan plan;
  plan.reach.resize(infos.size());
  for (size_t i = 0; i + 1 < counted.firstOf.size(); ++i)
    for (int32_t k = counted.firstOf[i]; k < counted.firstOf[i + 1]; ++k) {
      TLongEdge& edge = counted.edges[k];
      if (edge.target < 0) continue;
      edge.mergeAt = MergeAt(splitMode, infos[i], infos[edge.target]);
      const int64_t between = edge.between;
      switch (edge.mergeAt) {
        case TMergeAt::none: plan.hiddenNodes += between; break;
        case TMergeAt::source: plan.reach[i].above = std::max(plan.reach[i].above, between); break;
        case TMergeAt::target:
          plan.reach[edge.target].below = std::max(plan.reach[edge.target].below, between);
          break;
      }
    }
  for (const TReach& r : plan.reach) plan.hiddenNodes += r.above + r.below;
  return plan;
}

// The hidden nodes that the long edges merged at one node share, one per level, for every
// node in one flat table. A node uses the levels above its own when it is the source of the
// merged edges and those below when it is the target, so it has entries on both sides of its
// level, each only as far as some long edge reaches: the table never costs more than the
// chains.
//
// Every chain through a table runs from the owner's level outward without a gap, so an
// entry's node and the chain edge that joins it to its neighbour toward the owner are made
// together and shared by every later chain that passes: that edge is kept beside the node.
class TSharedHiddenNodes {
public:
  struct TEntry {
    TLvlGraphNode* node = nullptr;
    TLvlGraphEdge* towardOwner = nullptr;
  };

  explicit TSharedHiddenNodes(const std::vector<TReach>& reach) {
    aboveFirst_.reserve(reach.size());
    belowFirst_.reserve(reach.size());
    int64_t total = 0;
    for (const TReach& r : reach) {
      aboveFirst_.push_back(total);
      total += r.above;
      belowFirst_.push_back(total);
      total += r.below;
    }
    entries_.resize(static_cast<size_t>(total));
  }

  // Node i's entries above its level: the level j + 1 above it at [j].
  TEntry* Above(int32_t i) { return entries_.data() + aboveFirst_[i]; }
  // Node i's entries below its level: the level j + 1 below it at [j].
  TEntry* Below(int32_t i) { return entries_.data() + belowFirst_[i]; }

private:
  std::vector<int64_t> aboveFirst_;
  std::vector<int64_t> belowFirst_;
  std::vector<TEntry> entries_;
};

using TEntry = TSharedHiddenNodes::TEntry;

// The shared hidden nodes of one chain from level `first` - 1 to `last`: the source's entries
// above it or the target's below it, by level.
struct TChainShare {
  TEntry* entries = nullptr;  // none for a separate chain
  bool atSource = false;
  int32_t first = 0;
  int32_t last = 0;

  TEntry& Entry(int32_t level) const { return atSource ? entries[level - first] : entries[last - 1 - level]; }
};

}  // namespace

// Builds the chains of SplitEachLongEdge. It creates the chain edges itself: each one it
// creates joins a hidden node made for this chain or the one end no other chain shares, so
// no edge between the two nodes can exist yet, and the edges it shares it finds in the
// tables. The graph's edge index is never searched.
class TLongEdgeSplit {
public:
  explicit TLongEdgeSplit(TLvlGraph& graph) : graph_(graph) {}

  // The chain from source (on level share.first - 1) to target (on share.last), one edge
  // per level, through the shared hidden nodes (all created first, level by upward level)
  // or through new ones made just before the edge into them. A shared edge already there is
  // reused; each gets the weight added and keeps the first Data it was given.
  void BuildChain(TLvlGraphNode* source, TLvlGraphNode* target, const TChainShare& share, float weight,
                  void* data) {
    const int32_t first = share.first;
    const int32_t last = share.last;
    const bool shared = share.entries != nullptr;
    if (shared) {
      for (int32_t level = first; level < last; ++level) {
        TEntry& entry = share.Entry(level);
        if (!entry.node) entry.node = graph_.CreateHiddenNode(level);
      }
      // The edge index slots of the chain, fetched together before the edges are made.
      TLvlGraphNode* prev = source;
      for (int32_t level = first; level <= last; ++level) {
        TLvlGraphNode* next = level < last ? share.Entry(level).node : target;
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
      } else if (share.atSource) {
        // Into each shared node from below; the last edge, into the target, is this chain's.
        if (level < last) {
          TEntry& entry = share.Entry(level);
          next = entry.node;
          if (!entry.towardOwner) entry.towardOwner = graph_.CreateNewEdge(prev, next);
          segment = entry.towardOwner;
        } else {
          segment = graph_.CreateNewEdge(prev, next);
        }
      } else {
        // The first edge, out of the source, is this chain's; each shared node's edge leads
        // on toward the target.
        if (level < last) next = share.Entry(level).node;
        if (level == first) {
          segment = graph_.CreateNewEdge(prev, next);
        } else {
          TEntry& entry = share.Entry(level - 1);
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
  // target, the shared entries it starts at and the edge's index entry.
  void Prefetch(const TLvlGraphNode* source, const TLvlGraphEdge* edge, const TLvlGraphNode* target,
                const void* entries) const {
    __builtin_prefetch(edge);
    __builtin_prefetch(target);
    if (entries) __builtin_prefetch(entries);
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

// `counted` by CountLongEdges on the graph as it is, `plan` by PlanSplit on it.
void SplitEachLongEdge(TLvlGraph& graph, const TLongEdges& counted, const TSplitPlan& plan, TWorkWatch* watch) {
  constexpr int32_t kWatchEvery = 4096;
  // How many nodes ahead the long edges' memory is fetched: far enough for the loads to
  // arrive, near enough that nodes without long edges do not make it pointless.
  constexpr int32_t kAhead = 8;
  const int32_t count = graph.NodeCount();
  const std::vector<TNodeInfo>& infos = counted.infos;
  TSharedHiddenNodes tables(plan.reach);
  // Where the chain of a long edge finds its shared nodes: the first entry it uses.
  auto shareOf = [&](int32_t source, const TLongEdge& longEdge) {
    const int32_t first = infos[source].Level + 1;
    const int32_t last = first + longEdge.between;
    switch (longEdge.mergeAt) {
      case TMergeAt::source: return TChainShare{tables.Above(source), true, first, last};
      case TMergeAt::target: return TChainShare{tables.Below(longEdge.target), false, first, last};
      case TMergeAt::none: break;
    }
    return TChainShare{nullptr, false, first, last};
  };
  TLongEdgeSplit split(graph);
  if (watch) watch->Begin(count);
  for (int32_t i = 0; i < count; ++i) {
    if (watch && i % kWatchEvery == 0) {
      watch->Poll();
      watch->done = i;
    }
    TLvlGraphNode* source = graph.Nodes(i);
    if (i + kAhead < count)
      for (int32_t k = counted.firstOf[i + kAhead]; k < counted.firstOf[i + kAhead + 1]; ++k) {
        const TLongEdge& ahead = counted.edges[k];
        const TChainShare share = ahead.target >= 0 ? shareOf(i + kAhead, ahead) : TChainShare{};
        split.Prefetch(graph.Nodes(i + kAhead), ahead.edge, ahead.targetNode,
                       share.entries ? &share.Entry(share.first) : nullptr);
      }
    // From the last out-edge to the first: destroying an edge and appending chain edges
    // leave the edges still to be visited where they are, so they are the ones counted.
    for (int32_t k = counted.firstOf[i + 1] - 1; k >= counted.firstOf[i]; --k) {
      const TLongEdge& longEdge = counted.edges[k];
      TLvlGraphEdge* edge = longEdge.edge;
      if (longEdge.target < 0) throw ELvlGraphError("wrong graph");  // an edge into another graph
      const float weight = edge->Weight();
      void* data = edge->Data();
      delete edge;
      split.BuildChain(source, longEdge.targetNode, shareOf(i, longEdge), weight, data);
    }
  }
}

}  // namespace

int64_t TLvlGraph::HiddenNodesToSplit(TLvlGraphEdgeSplitMode splitMode) const {
  if (splitMode == lgesNone) return 0;
  TLongEdges counted = CountLongEdges(*this);
  return PlanSplit(splitMode, counted).hiddenNodes;
}

void TLvlGraph::SplitLongEdges(TLvlGraphEdgeSplitMode splitMode, int64_t maxHiddenNodes, TWorkWatch* watch) {
  if (splitMode == lgesNone) return;
  // Counted once for the budget and the split: the count walks every edge.
  TLongEdges counted = CountLongEdges(*this);
  const TSplitPlan plan = PlanSplit(splitMode, counted);
  const int64_t needed = plan.hiddenNodes;
  PollWork(watch);
  if (maxHiddenNodes >= 0 && needed > maxHiddenNodes)
    throw ELvlGraphError("Splitting the long edges with " + std::string(SplitModeName(splitMode)) + " needs " +
                         std::to_string(needed) + " hidden nodes, more than the " + std::to_string(maxHiddenNodes) +
                         " allowed: choose lgesNone or a split mode that merges long edges (lgesMergeSource, "
                         "lgesMergeTarget, lgesMergeHighest), or allow more hidden nodes");
  // The chains' edges would more than double the edge index, at the moment the layout
  // holds most; nothing here looks an edge up, so the index is dropped until a lookup asks.
  if (needed > 0) DropEdgeIndex();
  try {
    SplitEachLongEdge(*this, counted, plan, watch);
  } catch (const std::bad_alloc&) {
    throw ELvlGraphError("Out of memory while splitting the long edges with " + std::string(SplitModeName(splitMode)) +
                         ": they need " + std::to_string(needed) + " hidden nodes");
  }
}

}  // namespace gozinto
