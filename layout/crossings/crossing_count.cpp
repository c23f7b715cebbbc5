#include "layout/crossings/crossing_count.h"

#include <algorithm>
#include <future>
#include <system_error>
#include <vector>

#include "graph/lvl_graph.h"
#include "layout/node_index.h"

namespace gozinto {

namespace {

// Every node's place in its level, by node index: a table, since a count looks up the
// target of every edge (a hashed map of a million nodes cost more than the count itself).
class TPositions {
public:
  explicit TPositions(const TLvlGraph& graph) : index_(graph), position_(static_cast<size_t>(graph.NodeCount()), -1) {
    for (const TLvlGraphLevel* level : graph.LevelList())
      for (int32_t k = 0; k < level->Count(); ++k) position_[static_cast<size_t>(index_.Of(level->Nodes(k)))] = k;
  }
  int32_t Of(const TLvlGraphNode* node) const { return position_[static_cast<size_t>(index_.Of(node))]; }

private:
  TNodeIndex index_;
  std::vector<int32_t> position_;
};

// From this many nodes on, CountLevelCrossings takes a second thread.
constexpr int32_t kCountedOnTwoThreads = 1 << 16;

// Calls visit(edge) for the out-edges of `node` that run into `next`, in list order.
template <class Visit>
void ForEdgesInto(const TLvlGraphNode* node, const TLvlGraphLevel* next, const Visit& visit) {
  for (const TLvlGraphEdge* edge : node->OutEdgeList())
    if (edge->Target()->Level() == next) visit(edge);
}

}  // namespace

int64_t CountLevelCrossings(const TLvlGraph& graph) {
  // Nearly every edge's target is a cache miss on a big graph, so the work goes in passes
  // whose loads do not wait on one another: per level pair, the targets of the upper
  // level's edges, their node indices, then their levels and places from one table.
  const TNodeIndex index(graph);
  struct TPlace {
    int32_t level = -1;
    int32_t position = -1;
  };
  std::vector<TPlace> placeOf(static_cast<size_t>(graph.NodeCount()));  // by node index
  for (const TLvlGraphLevel* level : graph.LevelList())
    for (int32_t k = 0; k < level->Count(); ++k)
      placeOf[static_cast<size_t>(index.OfMember(level->Nodes(k)))] = {level->Index(), k};
  // The pairs of levels from `first` up to `end`.
  auto countPairs = [&](int32_t first, int32_t end) {
    struct TTargets {
      int32_t begin, end;  // in targetPositions
    };
    std::vector<const TLvlGraphNode*> targetNodes;
    std::vector<int32_t> targetPositions;  // -1: not on the next level
    std::vector<TTargets> upper;
    // Counts of edges fit 32 bits; the narrower tree stays in the cache longer.
    TBasicInversionCounter<int32_t> counter;
    int64_t crossings = 0;
    for (int32_t i = first; i < end; ++i) {
      targetNodes.clear();
      upper.clear();
      for (const TLvlGraphNode* node : graph.Levels(i)->NodeList()) {
        const auto begin = static_cast<int32_t>(targetNodes.size());
        for (const TLvlGraphEdge* edge : node->OutEdgeList()) targetNodes.push_back(edge->Target());
        upper.push_back({begin, static_cast<int32_t>(targetNodes.size())});
      }
      targetPositions.resize(targetNodes.size());
      for (size_t k = 0; k < targetNodes.size(); ++k) targetPositions[k] = index.OfMember(targetNodes[k]);
      for (int32_t& target : targetPositions) {
        const TPlace place = placeOf[static_cast<size_t>(target)];
        target = place.level == i + 1 ? place.position : -1;
      }
      auto targets = [&](const TTargets& node, const auto& visit) {
        for (int32_t k = node.begin; k < node.end; ++k)
          if (const int32_t position = targetPositions[static_cast<size_t>(k)]; position >= 0) visit(position);
      };
      CountLevelPair(upper, graph.Levels(i + 1)->Count(), targets, counter,
                     [&](const TTargets&, int64_t share) { crossings += share; });
    }
    return crossings;
  };
  const int32_t pairs = std::max(graph.LevelCount() - 1, 0);
  if (graph.NodeCount() < kCountedOnTwoThreads || pairs < 2) return countPairs(0, pairs);
  // The level pairs do not depend on one another: those from `split` on are counted on a
  // second thread, `split` chosen so that both sides walk about as many nodes.
  std::vector<int64_t> walked(static_cast<size_t>(pairs) + 1, 0);  // nodes of the pairs before
  for (int32_t i = 0; i < pairs; ++i)
    walked[static_cast<size_t>(i) + 1] = walked[static_cast<size_t>(i)] + graph.Levels(i)->Count() + graph.Levels(i + 1)->Count();
  const auto split = static_cast<int32_t>(std::lower_bound(walked.begin(), walked.end(), walked.back() / 2) - walked.begin());
  std::future<int64_t> later;
  try {
    later = std::async(std::launch::async, countPairs, split, pairs);
  } catch (const std::system_error&) {
    return countPairs(0, pairs);  // no thread to be had
  }
  const int64_t earlier = countPairs(0, split);
  return earlier + later.get();
}

double CountWeightedLevelCrossings(const TLvlGraph& graph) {
  const TPositions position(graph);
  double crossings = 0;
  TBasicInversionCounter<double> counter;
  for (int32_t i = 0; i + 1 < graph.LevelCount(); ++i) {
    const TLvlGraphLevel* next = graph.Levels(i + 1);
    auto targets = [&](const TLvlGraphNode* node, const auto& visit) {
      ForEdgesInto(node, next, [&](const TLvlGraphEdge* edge) {
        visit(TWeightedTarget{position.Of(edge->Target()), double{edge->Weight()}});
      });
    };
    CountLevelPair(graph.Levels(i)->NodeList(), next->Count(), targets, counter,
                   [&](const TLvlGraphNode*, double share) { crossings += share; });
  }
  return crossings;
}

}  // namespace gozinto
