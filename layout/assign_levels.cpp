// Level assignment: longest-path layering by one depth-first traversal over all nodes, and
// the graph's self-test that runs before and after it.
//
// Before: nothing (the first self-test rejects a corrupted graph before anything changes).
// After: every node on level Depth (or MaxDepth - Depth with high levels), MaxDepth + 1
// levels, BackEdge set exactly on the edges the traversal met while their far end was on
// the current path, and BackEdge == IsBackEdge for every edge.

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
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

struct TGraphLevelerNode {
  int32_t Depth = 0;
  bool Visited = false;
  bool InPath = false;
};

// The traversal with an explicit stack, so that a path of any length fits. It takes the
// neighbours in list order and raises a node's Depth right after each neighbour finishes,
// exactly as the recursive form would; a node is entered when the walk reaches it through
// its edge, not when it is found.
//
// The neighbour lists are copied first, in one walk in node order, into a table of far-end
// node indexes and edges (the lists do not change while the traversal runs): the traversal
// jumps from node to node, and reading each edge and its far end there would wait for
// memory at nearly every step.
class TLeveler {
public:
  // Clears every out-edge's BackEdge on the way.
  TLeveler(const TLvlGraph& graph, bool highLevels, TWorkWatch* watch) : watch_(watch) {
    const TNodeIndex index(graph);
    const int32_t count = graph.NodeCount();
    records_.resize(static_cast<size_t>(count));
    firstOf_.reserve(static_cast<size_t>(count) + 1);
    TEdgePrefetch prefetch({.outEdges = true, .inEdges = !highLevels});
    for (int32_t i = 0; i < count; ++i) {
      prefetch.Before(graph, i);
      const TLvlGraphNode* node = graph.Nodes(i);
      for (TLvlGraphEdge* edge : node->OutEdgeList()) edge->SetBackEdge(false);
      firstOf_.push_back(static_cast<int32_t>(edges_.size()));
      for (TLvlGraphEdge* edge : highLevels ? node->OutEdgeList() : node->InEdgeList()) {
        edges_.push_back(edge);
        // -1 for an edge into another graph
        far_.push_back(index.Of(highLevels ? edge->Target() : edge->Source()));
      }
    }
    firstOf_.push_back(static_cast<int32_t>(edges_.size()));
  }

  void VisitAll() {
    for (int32_t i = 0; i < static_cast<int32_t>(records_.size()); ++i) Visit(i);
  }

  int32_t MaxDepth() const { return maxDepth_; }
  int32_t Depth(int32_t nodeIndex) const { return records_[nodeIndex].Depth; }

private:
  struct TFrame {
    int32_t record;
    int32_t next;  // the neighbour edge to examine next, in edges_
    int32_t end;
  };

  void Enter(int32_t record) {
    TGraphLevelerNode& r = records_[record];
    r.InPath = true;
    r.Visited = true;
    if (watch_ && ++entered_ % kWatchEvery == 0) {
      watch_->Poll();
      watch_->done = entered_;
    }
    stack_.push_back({record, firstOf_[record], firstOf_[record + 1]});
  }

  void Visit(int32_t start) {
    if (records_[start].Visited) return;
    Enter(start);
    while (!stack_.empty()) {
      TFrame& frame = stack_.back();
      TGraphLevelerNode& r = records_[frame.record];
      if (frame.next < frame.end) {
        const int32_t k = frame.next++;
        const int32_t s = far_[k];
        if (s < 0) throw ELvlGraphError("wrong graph");  // an edge into another graph
        TGraphLevelerNode& neighbour = records_[s];
        if (neighbour.InPath)
          edges_[k]->SetBackEdge(true);
        else if (!neighbour.Visited)
          Enter(s);  // r's Depth follows when s finishes
        else
          r.Depth = std::max(r.Depth, neighbour.Depth + 1);
        continue;
      }
      maxDepth_ = std::max(maxDepth_, r.Depth);
      r.InPath = false;
      const int32_t finished = r.Depth;
      stack_.pop_back();
      if (!stack_.empty()) {
        TGraphLevelerNode& parent = records_[stack_.back().record];
        parent.Depth = std::max(parent.Depth, finished + 1);
      }
    }
  }

  static constexpr int64_t kWatchEvery = 4096;

  TWorkWatch* watch_;
  int64_t entered_ = 0;
  std::vector<TGraphLevelerNode> records_;
  // Each node's neighbour edges in list order: edges_[firstOf_[i]] .. edges_[firstOf_[i + 1] - 1],
  // their far ends' node indexes in far_.
  std::vector<int32_t> firstOf_;
  std::vector<TLvlGraphEdge*> edges_;
  std::vector<int32_t> far_;
  std::vector<TFrame> stack_;
  int32_t maxDepth_ = 0;
};

const char* BoolText(bool value) { return value ? "True" : "False"; }

[[noreturn]] void RaiseInconsistency() { throw ELvlGraphError(""); }

[[noreturn]] void RaiseBackEdgeMismatch(const TLvlGraphEdge* edge) {
  throw ELvlGraphError("Edge.BackEdge " + edge->AsString() + " Edge.BackEdge=" +
                       BoolText(edge->BackEdge()) + " Edge.IsBackEdge=" +
                       BoolText(edge->IsBackEdge()) +
                       " Source.Index=" + std::to_string(edge->Source()->Level()->Index()) +
                       " Target.Index=" + std::to_string(edge->Target()->Level()->Index()));
}

// Answers "is this edge in that node's in-list (out-list)" without a search per edge:
// short lists are scanned, the edges of long ones are looked up in a table built once.
// The table is only a shortcut to yes; a no is confirmed on the list itself, which finds
// an edge that a corrupted graph lists twice or on a node outside the graph.
class TListMembership {
public:
  TListMembership(const TLvlGraph& graph, bool inLists) : inLists_(inLists) {
    size_t count = 0;
    for (const TLvlGraphNode* node : graph.NodeList())
      if (List(node).Count() > kShortList) count += static_cast<size_t>(List(node).Count());
    owners_.reserve(count);
    for (const TLvlGraphNode* node : graph.NodeList())
      if (List(node).Count() > kShortList)
        for (const TLvlGraphEdge* edge : List(node)) owners_.try_emplace(edge, node);
  }

  bool Holds(const TLvlGraphNode* owner, TLvlGraphEdge* edge) const {
    const TLvlList<TLvlGraphEdge*>& list = List(owner);
    if (list.Count() > kShortList) {
      auto found = owners_.find(edge);
      if (found != owners_.end() && found->second == owner) return true;
    }
    return list.IndexOf(edge) >= 0;
  }

private:
  static constexpr int32_t kShortList = 16;

  const TLvlList<TLvlGraphEdge*>& List(const TLvlGraphNode* node) const {
    return inLists_ ? node->InEdgeList() : node->OutEdgeList();
  }

  bool inLists_;
  std::unordered_map<const TLvlGraphEdge*, const TLvlGraphNode*> owners_;
};

// What a self-test walks beside the levels: the edge lists (every edge in both its ends'
// lists) and the BackEdge flags.
struct TCheckedParts {
  bool edgeLists = true;
  bool backEdge = false;
};

// TLvlGraph::ConsistencyCheck, with a watch that may cancel it.
void CheckConsistency(const TLvlGraph& graph, TCheckedParts parts, const TWorkWatch* watch) {
  constexpr int64_t kWatchEvery = 4096;
  int64_t seen = 0;
  // Which nodes some level lists, so far: a node met twice fails at its second position.
  // Graph nodes are marked by index; anything else a corrupted list holds goes to a set.
  const TNodeIndex index(graph);
  PollWork(watch);
  std::vector<const TLvlGraphLevel*> listedOn(static_cast<size_t>(graph.NodeCount()), nullptr);
  std::unordered_set<const TLvlGraphNode*> listedStrangers;
  for (int32_t i = 0; i < graph.LevelCount(); ++i) {
    const TLvlGraphLevel* level = graph.Levels(i);
    if (level->Index() != i) RaiseInconsistency();
    const std::span<TLvlGraphNode* const> nodes = level->NodeList().Items();
    constexpr size_t kAhead = 16;  // a level lists its nodes in no order of memory
    for (size_t j = 0; j < nodes.size(); ++j) {
      if (j + kAhead < nodes.size()) __builtin_prefetch(nodes[j + kAhead]);
      const TLvlGraphNode* node = nodes[j];
      if (watch && ++seen % kWatchEvery == 0) watch->Poll();
      if (node->Level() != level) RaiseInconsistency();
      const int32_t n = index.Of(node);
      const bool first = n >= 0 ? std::exchange(listedOn[n], level) == nullptr
                                : listedStrangers.insert(node).second;
      if (!first) RaiseInconsistency();
    }
  }

  PollWork(watch);
  std::optional<TListMembership> inLists;
  std::optional<TListMembership> outLists;
  if (parts.edgeLists) {
    inLists.emplace(graph, true);
    PollWork(watch);
    outLists.emplace(graph, false);
  }
  TEdgePrefetch prefetch({.outEdges = true, .inEdges = parts.edgeLists, .farLists = parts.edgeLists});
  for (int32_t n = 0; n < graph.NodeCount(); ++n) {
    if (watch && n % kWatchEvery == 0) watch->Poll();
    prefetch.Before(graph, n);
    const TLvlGraphNode* node = graph.Nodes(n);
    for (TLvlGraphEdge* edge : node->OutEdgeList()) {
      if (parts.edgeLists) {
        if (edge->Source() != node) RaiseInconsistency();
        if (!inLists->Holds(edge->Target(), edge)) RaiseInconsistency();
      }
      if (parts.backEdge && edge->BackEdge() != edge->IsBackEdge()) RaiseBackEdgeMismatch(edge);
    }
    if (parts.edgeLists)
      for (TLvlGraphEdge* edge : node->InEdgeList()) {
        if (edge->Target() != node) RaiseInconsistency();
        if (!outLists->Holds(edge->Source(), edge)) RaiseInconsistency();
      }
    // Listed means listed on its own level (checked above); a level outside the graph's
    // list was not scanned there and is searched.
    if (listedOn[n] == nullptr && node->Level()->IndexOf(node) < 0) RaiseInconsistency();
  }
}

}  // namespace

void TLvlGraph::AssignLevels(bool highLevels, TWorkWatch* watch) {
  if (watch) watch->Begin(NodeCount());
  CheckConsistency(*this, {}, watch);
  const uint64_t edgeLists = edgeListSerial_;
  int32_t maxDepth = 0;
  std::vector<TLvlGraphLevel*> newLevels;
  {
    TLeveler leveler(*this, highLevels, watch);
    PollWork(watch);
    leveler.VisitAll();
    maxDepth = leveler.MaxDepth();
    // Grow first, so that every level a node is about to enter exists.
    SetLevelCount(std::max(LevelCount(), maxDepth + 1));
    newLevels.reserve(static_cast<size_t>(NodeCount()));
    for (int32_t i = 0; i < NodeCount(); ++i) {
      const int32_t depth = leveler.Depth(i);
      newLevels.push_back(levels_[highLevels ? maxDepth - depth : depth]);
    }
  }
  PollWork(watch);
  MoveNodesToLevels(newLevels);
  SetLevelCount(maxDepth + 1);
  // Levelling changes no edge list: those the first self-test passed are walked again only
  // when an edge came or went since (a report handler may have made or destroyed one).
  CheckConsistency(*this, {.edgeLists = edgeListSerial_ != edgeLists, .backEdge = true}, watch);
}

void TLvlGraph::ConsistencyCheck(bool withBackEdge) const {
  CheckConsistency(*this, {.backEdge = withBackEdge}, nullptr);
}


}  // namespace gozinto
