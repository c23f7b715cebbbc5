/*
 * Mirrors a level graph in its own nodes, levels and pairs of adjacent nodes, and counts edge
 * crossings between neighbouring levels. The constructor's order matters: InitPairs comes last
 * because it needs the neighbour lists, the positions and the pairs. Crossings are worked out from
 * IndexInLevel alone, so it must match each node's place in its level's Nodes. ComputeSwitchDiff
 * prices one swap, while CountCrossings recounts the whole graph.
 */
#include "layout/minx_graph.h"

#include <algorithm>

#include "graph/lvl_graph.h"
#include "layout/crossing_count.h"

namespace gozinto {

// Nodes, levels and pairs refer to each other by address, so each vector gets its final size
// before pointers or spans into it are taken; resizing one later would leave them dangling.
TMinXGraph::TMinXGraph(TLvlGraph& graph)
    : Graph(graph),
      buckets_(std::max<int64_t>(graph.NodeCount(), 64)),
      bestOrder_(Levels, graph.NodeCount()) {
  const int32_t nodeCount = graph.NodeCount();
  nodes_.resize(static_cast<size_t>(nodeCount));
  std::unordered_map<const TLvlGraphNode*, TMinXNode*> graphNodeToNode;
  graphNodeToNode.reserve(static_cast<size_t>(nodeCount));
  for (int32_t i = 0; i < nodeCount; ++i) {
    nodes_[i].GraphNode = graph.Nodes(i);
    graphNodeToNode.emplace(graph.Nodes(i), &nodes_[i]);
  }

  Levels.resize(static_cast<size_t>(graph.LevelCount()));
  size_t pairCount = 0;
  for (int32_t i = 0; i < graph.LevelCount(); ++i) {
    TMinXLevel& level = Levels[i];
    level.Index = i;
    level.Graph = this;
    level.GraphLevel = graph.Levels(i);
    const TLvlList<TLvlGraphNode*>& list = level.GraphLevel->NodeList();
    level.Nodes.reserve(static_cast<size_t>(list.Count()));
    for (int32_t k = 0; k < list.Count(); ++k) {
      TMinXNode* node = graphNodeToNode.at(list[k]);
      node->Level = &level;
      node->IndexInLevel = k;
      level.Nodes.push_back(node);
    }
    if (list.Count() > 1) pairCount += static_cast<size_t>(list.Count() - 1);
  }
  BuildNeighbours(graphNodeToNode);

  Pairs.resize(pairCount);
  size_t slot = 0;
  for (TMinXLevel& level : Levels) {
    // An empty level needs its own case because size() is unsigned and 0 - 1 would wrap. Levels of
    // 3, 1 and 0 nodes get 2, 0 and 0 pairs, matching pairCount.
    const size_t count = level.Nodes.empty() ? 0 : level.Nodes.size() - 1;
    level.Pairs = std::span<TMinXPair>(Pairs).subspan(slot, count);
    for (size_t j = 0; j < count; ++j) {
      level.Pairs[j].Level = &level;
      level.Pairs[j].Index = static_cast<int32_t>(j);
    }
    slot += count;
  }
  InitPairs();
}

// Two passes use the same test: the first finds the exact total, the second fills one flat array.
// Edges that do not lead exactly one level up are left out. A kept edge is listed at both ends,
// and parallel edges are listed repeatedly, so each adds its own crossings.
void TMinXGraph::BuildNeighbours(
    const std::unordered_map<const TLvlGraphNode*, TMinXNode*>& graphNodeToNode) {
  auto isNext = [](const TLvlGraphNode* from, const TLvlGraphNode* to) {
    return to->Level()->Index() == from->Level()->Index() + 1;
  };
  size_t total = 0;
  for (const TMinXNode& node : nodes_) {
    for (const TLvlGraphEdge* edge : node.GraphNode->OutEdgeList())
      total += isNext(edge->Source(), edge->Target()) ? 1 : 0;
    for (const TLvlGraphEdge* edge : node.GraphNode->InEdgeList())
      total += isNext(edge->Source(), edge->Target()) ? 1 : 0;
  }
  // Reserved once, so the spans below stay valid.
  neighbours_.reserve(total);
  for (TMinXNode& node : nodes_) {
    size_t start = neighbours_.size();
    for (const TLvlGraphEdge* edge : node.GraphNode->OutEdgeList())
      if (isNext(edge->Source(), edge->Target())) neighbours_.push_back(graphNodeToNode.at(edge->Target()));
    node.OutNodes = std::span<TMinXNode* const>(neighbours_.data() + start, neighbours_.size() - start);
    start = neighbours_.size();
    for (const TLvlGraphEdge* edge : node.GraphNode->InEdgeList())
      if (isNext(edge->Source(), edge->Target())) neighbours_.push_back(graphNodeToNode.at(edge->Source()));
    node.InNodes = std::span<TMinXNode* const>(neighbours_.data() + start, neighbours_.size() - start);
  }
}

// A node in both lists counts as neither before nor after, since edges meeting at one node do not
// cross there. With xs at positions 1 and 4 and ys at 2 and 4, before is 2 and after is 1 on
// either path.
void TMinXGraph::CountOrderedPairs(std::span<TMinXNode* const> xs, std::span<TMinXNode* const> ys,
                                   int64_t& before, int64_t& after) const {
  before = 0;
  after = 0;
  if (xs.empty() || ys.empty()) return;
  if (xs.size() * ys.size() <= 64) {
    for (const TMinXNode* x : xs)
      for (const TMinXNode* y : ys) {
        if (x == y) continue;
        if (x->IndexInLevel < y->IndexInLevel)
          ++before;
        else
          ++after;
      }
    return;
  }
  // Hubs: count through the sorted positions instead of all |xs| * |ys| combinations.
  scratchX_.clear();
  scratchY_.clear();
  for (const TMinXNode* x : xs) scratchX_.push_back(x->IndexInLevel);
  for (const TMinXNode* y : ys) scratchY_.push_back(y->IndexInLevel);
  std::sort(scratchX_.begin(), scratchX_.end());
  std::sort(scratchY_.begin(), scratchY_.end());
  // The ys ascend, so both cursors only move forward. The first `less` xs lie below y and those
  // from `notGreater` on lie above it, which keeps equal positions out of both sums.
  size_t less = 0;
  size_t notGreater = 0;
  for (int32_t y : scratchY_) {
    while (less < scratchX_.size() && scratchX_[less] < y) ++less;
    while (notGreater < scratchX_.size() && scratchX_[notGreater] <= y) ++notGreater;
    before += static_cast<int64_t>(less);
    after += static_cast<int64_t>(scratchX_.size() - notGreater);
  }
}

void TMinXLevel::CountPairCrossings(const TMinXNode& nodeA, const TMinXNode& nodeB,
                                    int64_t& crossings, int64_t& switchCrossings) const {
  crossings = 0;
  switchCrossings = 0;
  const bool aFirst = nodeA.IndexInLevel < nodeB.IndexInLevel;
  int64_t before = 0;
  int64_t after = 0;
  for (int side = 0; side < 2; ++side) {
    if (side == 0)
      Graph->CountOrderedPairs(nodeA.OutNodes, nodeB.OutNodes, before, after);
    else
      Graph->CountOrderedPairs(nodeA.InNodes, nodeB.InNodes, before, after);
    // Neighbours in the same order as the two nodes do not cross now and would after a switch.
    switchCrossings += aFirst ? before : after;
    crossings += aFirst ? after : before;
  }
}

// Negative when the switch removes crossings: if the left node's only neighbour is at 3 and the
// right node's are at 1 and 2, the result is 0 - 2 = -2.
int64_t TMinXPair::ComputeSwitchDiff() const {
  int64_t crossings = 0;
  int64_t switchCrossings = 0;
  Level->CountPairCrossings(*Level->Nodes[static_cast<size_t>(Index)],
                            *Level->Nodes[static_cast<size_t>(Index) + 1], crossings, switchCrossings);
  return switchCrossings - crossings;
}

void TMinXGraph::InitPairs() {
  for (TMinXPair& pair : Pairs) pair.SwitchDiff = pair.ComputeSwitchDiff();
  for (TMinXPair& pair : Pairs) buckets_.Bind(&pair);
  CrossingCount = CountCrossings();
}

int64_t TMinXGraph::CountCrossings() const {
  int64_t crossings = 0;
  TInversionCounter counter;
  for (size_t i = 0; i + 1 < Levels.size(); ++i) {
    counter.Reset(static_cast<int32_t>(Levels[i + 1].Nodes.size()));
    for (const TMinXNode* node : Levels[i].Nodes) {
      // All targets of a node are counted before the first is inserted, so edges leaving the same
      // node are not taken as crossing each other.
      for (const TMinXNode* target : node->OutNodes) crossings += counter.CountAbove(target->IndexInLevel);
      for (const TMinXNode* target : node->OutNodes) counter.Insert(target->IndexInLevel);
    }
  }
  return crossings;
}

}  // namespace gozinto
