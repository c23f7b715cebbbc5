#include "layout/crossings/minx_graph.h"

#include <algorithm>
#include <future>
#include <system_error>
#include <utility>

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

// work(0, half) on the calling thread beside work(half, end) on a thread of its own (or
// after it, where no thread is to be had); the thread is joined on every way out.
template <class TWork>
void InHalves(int32_t half, int32_t end, const TWork& work) {
  std::future<void> later;
  if (half < end) {
    try {
      later = std::async(std::launch::async, [&] { work(half, end); });
    } catch (const std::system_error&) {
      work(half, end);
    }
  }
  work(0, half);
  if (later.valid()) later.get();
}

}  // namespace

TMinXGraph::TMinXGraph(TLvlGraph& graph, const TLevelOrders* start)
    : Graph(graph),
      buckets_(Pairs, std::clamp<int64_t>(graph.NodeCount(), 64, kDenseRadius)),
      bestOrder_(Levels, graph.NodeCount()) {
  // Plain arithmetic while the graph's nodes are numbered without gaps, as after reading and
  // splitting: a hashed map of a million nodes cost more than the rest of the mirror.
  {
    const TNodeIndex nodeIndex(graph);
    std::vector<int32_t> numberOf(static_cast<size_t>(graph.NodeCount()), -1);  // by graph node index
    BuildLevels(start, numberOf, nodeIndex);
    BuildNeighbours(numberOf, nodeIndex);
  }  // the numbering's tables go before the search's own are made
  Pairs.resize(PairCountOf(graph, start));
  buckets_.UseItems(Pairs);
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
    level.GraphNodes = list;
    level.FirstNumber = number;
    level.Nodes = std::span<int32_t>(order_).subspan(static_cast<size_t>(number), list.size());
    level.FirstPair = firstPair;
    for (size_t k = 0; k < list.size(); ++k, ++number) {
      // The graph's own levels hold only its nodes; a given order is checked.
      const int32_t index = start ? nodeIndex.Of(list[k]) : nodeIndex.OfMember(list[k]);
      if (index < 0) throw ELvlGraphError("A node of the level orders is not a node of the graph");
      numberOf[static_cast<size_t>(index)] = number;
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
  // Every list is written straight into its final place, so the mirror's largest tables are
  // all it holds while it builds them. Three passes, each with loads that do not wait for
  // one another, since nearly every one misses the cache on a big graph: each node's edge
  // counts give its lists' room; the far ends of its edges go there as node numbers, walking
  // the graph's nodes in their own order; then, by node number, each list keeps only the far
  // ends on the level after (out) or before (in), which are the numbers of that level's
  // range, and moves down over what the lists before it dropped.
  //
  // The first two passes write each node's own slots only and read nothing the other half
  // writes, so on a big graph the second half of the nodes goes to a thread of its own.
  const size_t nodeCount = position_.size();
  listStart_.assign(2 * nodeCount + 1, 0);
  auto countEnds = [&](int32_t first, int32_t end) {
    for (int32_t g = first; g < end; ++g) {
      const int32_t v = numberOf[static_cast<size_t>(g)];
      if (v < 0) continue;
      const TLvlGraphNode* node = Graph.Nodes(g);
      listStart_[2 * static_cast<size_t>(v)] = static_cast<uint32_t>(node->OutEdgeCount());
      listStart_[2 * static_cast<size_t>(v) + 1] = static_cast<uint32_t>(node->InEdgeCount());
    }
  };
  // The far ends' indices come from the far nodes themselves; taken in batches from their
  // pointers, many of those loads are under way at once. A node's out- and in-ends are
  // adjacent in its room, so a batch entry needs only the slot it goes to. (A node's own
  // edge lists are walked by the half that holds it only: a walk may close a gap in them.)
  auto placeEnds = [&](int32_t first, int32_t end) {
    constexpr size_t kBatch = 4096;
    std::vector<const TLvlGraphNode*> farNodes;
    std::vector<uint32_t> farSlots;
    farNodes.reserve(kBatch + 64);
    farSlots.reserve(kBatch + 64);
    auto flush = [&] {
      for (size_t k = 0; k < farNodes.size(); ++k)
        adjacent_[farSlots[k]] = numberOf[static_cast<size_t>(nodeIndex.OfMember(farNodes[k]))];
      farNodes.clear();
      farSlots.clear();
    };
    for (int32_t g = first; g < end; ++g) {
      const int32_t v = numberOf[static_cast<size_t>(g)];
      if (v < 0) continue;
      const TLvlGraphNode* graphNode = Graph.Nodes(g);
      uint32_t slot = listStart_[2 * static_cast<size_t>(v)];
      for (const TLvlGraphEdge* edge : graphNode->OutEdgeList()) {
        farNodes.push_back(edge->Target());
        farSlots.push_back(slot++);
      }
      for (const TLvlGraphEdge* edge : graphNode->InEdgeList()) {
        farNodes.push_back(edge->Source());
        farSlots.push_back(slot++);
      }
      if (farNodes.size() >= kBatch) flush();
    }
    flush();
  };
  const int32_t graphNodes = Graph.NodeCount();
  const int32_t half = nodeCount >= kBuiltInHalves ? graphNodes / 2 : graphNodes;
  InHalves(half, graphNodes, countEnds);
  uint32_t ends = 0;
  for (uint32_t& start : listStart_) ends += std::exchange(start, ends);
  adjacent_.resize(ends);
  InHalves(half, graphNodes, placeEnds);

  // Writing never overtakes reading: a list's kept ends move down, never up. The room's
  // bounds are read before the list's new start overwrites them.
  uint32_t slot = 0;
  auto keep = [&](uint32_t from, uint32_t to, const TMinXLevel* level) {
    if (!level) return;
    const auto first = static_cast<int32_t>(level->Nodes.data() - order_.data());
    const int32_t end = first + static_cast<int32_t>(level->Nodes.size());
    for (uint32_t k = from; k < to; ++k)
      if (adjacent_[k] >= first && adjacent_[k] < end) adjacent_[slot++] = adjacent_[k];
  };
  for (const TMinXLevel& level : Levels) {
    const size_t index = static_cast<size_t>(level.Index);
    const TMinXLevel* next = index + 1 < Levels.size() ? &Levels[index + 1] : nullptr;
    const TMinXLevel* prev = index > 0 ? &Levels[index - 1] : nullptr;
    const auto first = static_cast<size_t>(level.Nodes.data() - order_.data());
    for (size_t v = first; v < first + level.Nodes.size(); ++v) {
      const uint32_t outStart = listStart_[2 * v];
      const uint32_t inStart = listStart_[2 * v + 1];
      const uint32_t inEnd = listStart_[2 * v + 2];
      listStart_[2 * v] = slot;
      keep(outStart, inStart, next);
      listStart_[2 * v + 1] = slot;
      keep(inStart, inEnd, prev);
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
