#include "layout/crossings/minx_graph.h"

#include <algorithm>
#include <future>
#include <system_error>

#include "graph/error.h"
#include "graph/lvl_graph.h"
#include "layout/node_index.h"
#include "layout/crossings/crossing_count.h"
#include "layout/crossings/pair_weighing.h"

namespace gozinto {

namespace {

size_t PairCountOf(const TLvlGraph& graph, const TLevelOrders* start) {
  size_t count = 0;
  for (int32_t i = 0; i < graph.LevelCount(); ++i) {
    const size_t nodes =
        start ? (*start)[static_cast<size_t>(i)].size() : static_cast<size_t>(graph.Levels(i)->Count());
    if (nodes > 1) count += nodes - 1;
  }
  return count;
}

}  // namespace

TMinXGraph::TMinXGraph(TLvlGraph& graph, const TLevelOrders* start)
    : Graph(graph),
      Pairs(PairCountOf(graph, start)),
      buckets_(Pairs, std::max<int64_t>(graph.NodeCount(), 64)),
      bestOrder_(Levels, graphNodes_, graph.NodeCount()) {
  // Plain arithmetic while the graph's nodes are numbered without gaps, as after reading and
  // splitting: a hashed map of a million nodes cost more than the rest of the mirror.
  const TNodeIndex nodeIndex(graph);
  std::vector<int32_t> numberOf(static_cast<size_t>(graph.NodeCount()), -1);  // by graph node index
  BuildLevels(start, numberOf, nodeIndex);
  BuildNeighbours(numberOf, nodeIndex);
  IndexLongLists();
  hubPositions_.Build(*this);
  InitPairs();
}

void TMinXGraph::BuildLevels(const TLevelOrders* start, std::vector<int32_t>& numberOf, const TNodeIndex& nodeIndex) {
  auto listOf = [&](int32_t i) -> std::span<TLvlGraphNode* const> {
    if (start) return (*start)[static_cast<size_t>(i)];
    return Graph.Levels(i)->NodeList().Items();
  };
  size_t total = 0;
  for (int32_t i = 0; i < Graph.LevelCount(); ++i) total += listOf(i).size();
  graphNodes_.resize(total);
  position_.resize(total);
  order_.resize(total);
  Levels.resize(static_cast<size_t>(Graph.LevelCount()));
  int32_t number = 0;
  int32_t firstPair = 0;
  for (int32_t i = 0; i < Graph.LevelCount(); ++i) {
    TMinXLevel& level = Levels[static_cast<size_t>(i)];
    const std::span<TLvlGraphNode* const> list = listOf(i);
    level.Index = i;
    level.GraphLevel = Graph.Levels(i);
    level.Nodes = std::span<int32_t>(order_).subspan(static_cast<size_t>(number), list.size());
    level.FirstPair = firstPair;
    for (size_t k = 0; k < list.size(); ++k, ++number) {
      // The graph's own levels hold only its nodes; a given order is checked.
      const int32_t index = start ? nodeIndex.Of(list[k]) : nodeIndex.OfMember(list[k]);
      if (index < 0) throw ELvlGraphError("A node of the level orders is not a node of the graph");
      numberOf[static_cast<size_t>(index)] = number;
      graphNodes_[static_cast<size_t>(number)] = list[k];
      position_[static_cast<size_t>(number)] = static_cast<int32_t>(k);
      order_[static_cast<size_t>(number)] = number;
    }
    firstPair += level.PairCount();
  }
}

const TMinXLevel& TMinXGraph::LevelOf(int32_t node) const {
  return *std::partition_point(Levels.begin(), Levels.end(), [&](const TMinXLevel& level) {
    return level.Nodes.data() + level.Nodes.size() <= order_.data() + node;
  });
}

void TMinXGraph::BuildNeighbours(const std::vector<int32_t>& numberOf, const TNodeIndex& nodeIndex) {
  // Three passes, each with loads that do not wait for one another, since nearly every one
  // misses the cache on a big graph: the far ends of every node's edges as graph node
  // indices, walking the graph's nodes in their own order; those indices turned into node
  // numbers; then, by node number, each list copied into place keeping only the far ends on
  // the level after (out) or before (in), which are the numbers of that level's range.
  struct TRange {
    uint32_t outStart, inStart, inEnd;  // a node's lists in `found`
  };
  const size_t nodeCount = graphNodes_.size();
  std::vector<TRange> ranges(nodeCount);
  // Sized once: grown step by step, the old and the new storage of the largest table of the
  // mirror would be held together at the moment the mirror needs most.
  size_t ends = 0;
  for (const TLvlGraphNode* node : Graph.NodeList()) ends += static_cast<size_t>(node->OutEdgeCount() + node->InEdgeCount());
  std::vector<int32_t> found;
  found.reserve(ends);
  // The far ends' indices come from the far nodes themselves; taken in batches from their
  // pointers, many of those loads are under way at once.
  constexpr size_t kBatch = 4096;
  std::vector<const TLvlGraphNode*> farNodes;
  farNodes.reserve(kBatch);
  auto flush = [&] {
    for (const TLvlGraphNode* far : farNodes) found.push_back(nodeIndex.OfMember(far));
    farNodes.clear();
  };
  for (int32_t g = 0; g < Graph.NodeCount(); ++g) {
    const int32_t v = numberOf[static_cast<size_t>(g)];
    if (v < 0) continue;
    const TLvlGraphNode* graphNode = Graph.Nodes(g);
    TRange& range = ranges[static_cast<size_t>(v)];
    range.outStart = static_cast<uint32_t>(found.size() + farNodes.size());
    for (const TLvlGraphEdge* edge : graphNode->OutEdgeList()) farNodes.push_back(edge->Target());
    range.inStart = static_cast<uint32_t>(found.size() + farNodes.size());
    for (const TLvlGraphEdge* edge : graphNode->InEdgeList()) farNodes.push_back(edge->Source());
    range.inEnd = static_cast<uint32_t>(found.size() + farNodes.size());
    if (farNodes.size() >= kBatch) flush();
  }
  flush();
  for (int32_t& far : found) far = numberOf[static_cast<size_t>(far)];

  listStart_.resize(2 * nodeCount + 1);
  adjacent_.resize(found.size());
  auto keep = [&](uint32_t from, uint32_t to, const TMinXLevel* level, uint32_t& slot) {
    if (!level) return;
    const auto first = static_cast<int32_t>(level->Nodes.data() - order_.data());
    const int32_t end = first + static_cast<int32_t>(level->Nodes.size());
    for (uint32_t k = from; k < to; ++k)
      if (found[k] >= first && found[k] < end) adjacent_[slot++] = found[k];
  };
  uint32_t slot = 0;
  for (const TMinXLevel& level : Levels) {
    const size_t index = static_cast<size_t>(level.Index);
    const TMinXLevel* next = index + 1 < Levels.size() ? &Levels[index + 1] : nullptr;
    const TMinXLevel* prev = index > 0 ? &Levels[index - 1] : nullptr;
    const auto first = static_cast<size_t>(level.Nodes.data() - order_.data());
    for (size_t v = first; v < first + level.Nodes.size(); ++v) {
      const TRange& r = ranges[v];
      listStart_[2 * v] = slot;
      keep(r.outStart, r.inStart, next, slot);
      listStart_[2 * v + 1] = slot;
      keep(r.inStart, r.inEnd, prev, slot);
    }
  }
  listStart_[2 * nodeCount] = slot;
  adjacent_.resize(slot);
}

void TMinXGraph::IndexLongLists() {
  for (int32_t v = 0; v < NodeCount(); ++v)
    for (std::span<const int32_t> list : {InNodes(v), OutNodes(v)}) {
      if (list.size() <= kIndexedList) continue;
      TListIndex index;
      index.reserve(list.size());
      bool unique = true;
      for (size_t i = 0; i < list.size() && unique; ++i) unique = index.emplace(list[i], static_cast<int32_t>(i)).second;
      if (unique) listIndex_.emplace(list.data(), std::move(index));
    }
}

const TMinXGraph::TListIndex* TMinXGraph::ListIndex(std::span<const int32_t> list) const {
  if (list.size() <= kIndexedList) return nullptr;
  auto found = listIndex_.find(list.data());
  return found == listIndex_.end() ? nullptr : &found->second;
}

int64_t TMinXGraph::ComputeSwitchDiff(const TMinXLevel& level, int32_t index) const {
  // Edge pairs whose far ends stand in the same order as the pair's two nodes do not cross
  // now and would after the switch; the others cross now and would not.
  const int32_t a = level.Nodes[static_cast<size_t>(index)];
  const int32_t b = level.Nodes[static_cast<size_t>(index) + 1];
  return SideBalance(OutNodes(a), OutNodes(b), position_, hubPositions_, balanceScratch_) +
         SideBalance(InNodes(a), InNodes(b), position_, hubPositions_, balanceScratch_);
}

void TMinXGraph::InitPairs() {
  // The crossings are counted on a thread of their own beside the switch differences: both
  // only read the levels and lists, and on a big graph they take about as long. (The future
  // waits for the count on every way out.)
  std::future<int64_t> crossings;
  const bool beside = Pairs.size() >= kCountedBeside;
  if (beside) {
    try {
      crossings = std::async(std::launch::async, [this] { return CountCrossings(); });
    } catch (const std::system_error&) {
      // No thread to be had: counted below.
    }
  }
  for (const TMinXLevel& level : Levels)
    for (int32_t i = 0; i < level.PairCount(); ++i)
      Pairs[static_cast<size_t>(level.FirstPair + i)].SwitchDiff = ComputeSwitchDiff(level, i);
  for (TMinXPair& pair : Pairs) buckets_.Bind(&pair);
  CrossingCount = crossings.valid() ? crossings.get() : CountCrossings();
}

int64_t TMinXGraph::CountCrossings() const {
  auto targets = [this](int32_t node, const auto& visit) {
    for (int32_t target : OutNodes(node)) visit(position_[static_cast<size_t>(target)]);
  };
  // Counts of edges fit 32 bits; cells half as wide keep more of a wide level's tree in the
  // cache.
  int64_t crossings = 0;
  TBasicInversionCounter<int32_t> counter;
  for (size_t i = 0; i + 1 < Levels.size(); ++i)
    CountLevelPair(Levels[i].Nodes, static_cast<int32_t>(Levels[i + 1].Nodes.size()), targets, counter,
                   [&](int32_t, int64_t share) { crossings += share; });
  return crossings;
}

}  // namespace gozinto
