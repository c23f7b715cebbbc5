#include "layout/crossings/minx_graph.h"

#include <algorithm>
#include <array>

#include "graph/lvl_graph.h"
#include "layout/crossings/crossing_count.h"

namespace gozinto {

namespace {

constexpr size_t kGatherSize = 64;

}  // namespace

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
  IndexLongLists();
  hubPositions_.Build(nodes_);

  Pairs.resize(pairCount);
  size_t slot = 0;
  for (TMinXLevel& level : Levels) {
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

void TMinXGraph::IndexLongLists() {
  for (const TMinXNode& node : nodes_)
    for (std::span<TMinXNode* const> list : {node.InNodes, node.OutNodes}) {
      if (list.size() <= kIndexedList) continue;
      TListIndex index;
      index.reserve(list.size());
      bool unique = true;
      for (size_t i = 0; i < list.size() && unique; ++i) unique = index.emplace(list[i], static_cast<int32_t>(i)).second;
      if (unique) listIndex_.emplace(list.data(), std::move(index));
    }
}

const TMinXGraph::TListIndex* TMinXGraph::ListIndex(std::span<TMinXNode* const> list) const {
  if (list.size() <= kIndexedList) return nullptr;
  auto found = listIndex_.find(list.data());
  return found == listIndex_.end() ? nullptr : &found->second;
}

int64_t TMinXGraph::OrderBalance(std::span<TMinXNode* const> xs, std::span<TMinXNode* const> ys) const {
  // Positions in one level are distinct, so equal positions mean the same node, which is
  // neither before nor after itself.
  //
  // One side short: per node of the few, the many standing after it minus those before it,
  // summed; that is the balance when the few are the xs, its negation when they are the ys.
  // Both ways are linear in the many even when they are a hub's thousands of neighbours
  // (sorting those on every switch beside the hub made the search quadratic in its degree).
  const bool xsFew = xs.size() < ys.size();
  std::span<TMinXNode* const> few = xsFew ? xs : ys;
  std::span<TMinXNode* const> many = xsFew ? ys : xs;
  const int64_t sign = xsFew ? 1 : -1;
  if (const int32_t tree = few.size() <= kGatherSize ? hubPositions_.TreeOf(many) : -1; tree >= 0) {
    // A hub's list: its nodes before and after each of the few from the tree of their places.
    const int64_t manyCount = static_cast<int64_t>(many.size());
    int64_t sum = 0;
    for (const TMinXNode* node : few) {
      const int32_t before = hubPositions_.Before(tree, node->IndexInLevel);
      const int32_t itself = hubPositions_.Before(tree, node->IndexInLevel + 1) - before;
      sum += manyCount - itself - 2 * int64_t{before};
    }
    return sign * sum;
  }
  if (few.size() <= kGatherSize && (few.size() <= 16 || xs.size() * ys.size() <= 4096)) {
    // The few's positions gathered once, compared with every many in a loop the compiler
    // vectorises.
    std::array<int32_t, kGatherSize> positions;
    for (size_t i = 0; i < few.size(); ++i) positions[i] = few[i]->IndexInLevel;
    int64_t sum = 0;
    for (const TMinXNode* node : many) {
      const int32_t p = node->IndexInLevel;
      int32_t fewFirst = 0;
      for (size_t i = 0; i < few.size(); ++i) fewFirst += int32_t{positions[i] < p} - int32_t{positions[i] > p};
      sum += fewFirst;
    }
    return sign * sum;
  }
  int64_t balance = 0;
  // Hubs: count through the sorted positions instead of all |xs| * |ys| combinations.
  scratchX_.clear();
  scratchY_.clear();
  for (const TMinXNode* x : xs) scratchX_.push_back(x->IndexInLevel);
  for (const TMinXNode* y : ys) scratchY_.push_back(y->IndexInLevel);
  std::sort(scratchX_.begin(), scratchX_.end());
  std::sort(scratchY_.begin(), scratchY_.end());
  size_t below = 0;
  size_t notAbove = 0;
  for (int32_t y : scratchY_) {
    while (below < scratchX_.size() && scratchX_[below] < y) ++below;
    while (notAbove < scratchX_.size() && scratchX_[notAbove] <= y) ++notAbove;
    balance += static_cast<int64_t>(below) - static_cast<int64_t>(scratchX_.size() - notAbove);
  }
  return balance;
}

// OrderBalance with the common case of a few neighbours on each side done in place.
inline int64_t TMinXPair::SideBalance(std::span<TMinXNode* const> xs, std::span<TMinXNode* const> ys) const {
  if (xs.size() * ys.size() > 16) return Level->Graph->OrderBalance(xs, ys);
  int32_t balance = 0;
  for (const TMinXNode* x : xs) {
    const int32_t px = x->IndexInLevel;
    for (const TMinXNode* y : ys) balance += int32_t{px < y->IndexInLevel} - int32_t{px > y->IndexInLevel};
  }
  return balance;
}

int64_t TMinXPair::ComputeSwitchDiff() const {
  // Edge pairs whose far ends stand in the same order as the pair's two nodes do not cross
  // now and would after the switch; the others cross now and would not.
  const TMinXNode& a = *Level->Nodes[static_cast<size_t>(Index)];
  const TMinXNode& b = *Level->Nodes[static_cast<size_t>(Index) + 1];
  return SideBalance(a.OutNodes, b.OutNodes) + SideBalance(a.InNodes, b.InNodes);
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
      for (const TMinXNode* target : node->OutNodes) crossings += counter.CountAbove(target->IndexInLevel);
      for (const TMinXNode* target : node->OutNodes) counter.Insert(target->IndexInLevel);
    }
  }
  return crossings;
}

}  // namespace gozinto
