#include "layout/crossings/minx_graph.h"

#include <algorithm>

#include "graph/error.h"
#include "graph/lvl_graph.h"
#include "layout/node_index.h"
#include "layout/crossings/crossing_count.h"
#include "layout/crossings/pair_weighing.h"

namespace gozinto {

TMinXGraph::TMinXGraph(TLvlGraph& graph, const TLevelOrders* start)
    : Graph(graph),
      buckets_(std::max<int64_t>(graph.NodeCount(), 64)),
      bestOrder_(Levels, graph.NodeCount()) {
  const int32_t nodeCount = graph.NodeCount();
  nodes_.resize(static_cast<size_t>(nodeCount));
  for (int32_t i = 0; i < nodeCount; ++i) nodes_[i].GraphNode = graph.Nodes(i);
  // Plain arithmetic while the graph's nodes are numbered without gaps, as after reading and
  // splitting: a hashed map of a million nodes cost more than the rest of the mirror.
  const TNodeIndex nodeIndex(graph);
  auto mirrorOf = [&](const TLvlGraphNode* graphNode) {
    const int32_t index = nodeIndex.Of(graphNode);
    if (index < 0) throw ELvlGraphError("A node of the level orders is not a node of the graph");
    return &nodes_[static_cast<size_t>(index)];
  };

  Levels.resize(static_cast<size_t>(graph.LevelCount()));
  size_t pairCount = 0;
  for (int32_t i = 0; i < graph.LevelCount(); ++i) {
    TMinXLevel& level = Levels[i];
    level.Index = i;
    level.Graph = this;
    level.GraphLevel = graph.Levels(i);
    const std::vector<TLvlGraphNode*>& list =
        start ? (*start)[static_cast<size_t>(i)] : level.GraphLevel->NodeList().Items();
    level.Nodes.reserve(list.size());
    for (TLvlGraphNode* graphNode : list) {
      TMinXNode* node = mirrorOf(graphNode);
      node->Level = &level;
      node->IndexInLevel = static_cast<int32_t>(level.Nodes.size());
      level.Nodes.push_back(node);
    }
    if (list.size() > 1) pairCount += list.size() - 1;
  }
  BuildNeighbours(nodeIndex);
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

void TMinXGraph::BuildNeighbours(const TNodeIndex& nodeIndex) {
  // One walk over each node's two lists: the levels come from a table by node index, so an
  // edge costs only the visit of its far end; the spans are made once every list is in.
  std::vector<int32_t> levelOf(nodes_.size());
  for (size_t i = 0; i < nodes_.size(); ++i) levelOf[i] = nodes_[i].GraphNode->Level()->Index();
  struct TRange {
    uint32_t outStart, inStart, inEnd;  // a node's lists in `found`: edges fit 32 bits
  };
  std::vector<TRange> ranges(nodes_.size());
  std::vector<int32_t> found;
  for (size_t i = 0; i < nodes_.size(); ++i) {
    const TLvlGraphNode* graphNode = nodes_[i].GraphNode;
    ranges[i].outStart = static_cast<uint32_t>(found.size());
    for (const TLvlGraphEdge* edge : graphNode->OutEdgeList()) {
      const int32_t far = nodeIndex.Of(edge->Target());
      if (levelOf[static_cast<size_t>(far)] == levelOf[i] + 1) found.push_back(far);
    }
    ranges[i].inStart = static_cast<uint32_t>(found.size());
    for (const TLvlGraphEdge* edge : graphNode->InEdgeList()) {
      const int32_t far = nodeIndex.Of(edge->Source());
      if (levelOf[i] == levelOf[static_cast<size_t>(far)] + 1) found.push_back(far);
    }
    ranges[i].inEnd = static_cast<uint32_t>(found.size());
  }
  neighbours_.resize(found.size());
  for (size_t k = 0; k < found.size(); ++k) neighbours_[k] = &nodes_[static_cast<size_t>(found[k])];
  for (size_t i = 0; i < nodes_.size(); ++i) {
    const TRange& r = ranges[i];
    nodes_[i].OutNodes = std::span<TMinXNode* const>(neighbours_.data() + r.outStart, r.inStart - r.outStart);
    nodes_[i].InNodes = std::span<TMinXNode* const>(neighbours_.data() + r.inStart, r.inEnd - r.inStart);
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

int64_t TMinXPair::ComputeSwitchDiff() const {
  // Edge pairs whose far ends stand in the same order as the pair's two nodes do not cross
  // now and would after the switch; the others cross now and would not.
  const TMinXNode& a = *Level->Nodes[static_cast<size_t>(Index)];
  const TMinXNode& b = *Level->Nodes[static_cast<size_t>(Index) + 1];
  const TMinXGraph& graph = *Level->Graph;
  return SideBalance(a.OutNodes, b.OutNodes, graph.hubPositions_, graph.balanceScratch_) +
         SideBalance(a.InNodes, b.InNodes, graph.hubPositions_, graph.balanceScratch_);
}

void TMinXGraph::InitPairs() {
  for (TMinXPair& pair : Pairs) pair.SwitchDiff = pair.ComputeSwitchDiff();
  for (TMinXPair& pair : Pairs) buckets_.Bind(&pair);
  CrossingCount = CountCrossings();
}

int64_t TMinXGraph::CountCrossings() const {
  auto targets = [](const TMinXNode* node, const auto& visit) {
    for (const TMinXNode* target : node->OutNodes) visit(target->IndexInLevel);
  };
  int64_t crossings = 0;
  TInversionCounter counter;
  for (size_t i = 0; i + 1 < Levels.size(); ++i)
    crossings += CountLevelPair(Levels[i].Nodes, static_cast<int32_t>(Levels[i + 1].Nodes.size()), targets, counter);
  return crossings;
}

}  // namespace gozinto
