#include "layout/crossings/crossing_count.h"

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

// Calls visit(edge) for the out-edges of `node` that run into `next`, in list order.
template <class Visit>
void ForEdgesInto(const TLvlGraphNode* node, const TLvlGraphLevel* next, const Visit& visit) {
  for (const TLvlGraphEdge* edge : node->OutEdgeList())
    if (edge->Target()->Level() == next) visit(edge);
}

}  // namespace

int64_t CountLevelCrossings(const TLvlGraph& graph) {
  const TPositions position(graph);
  int64_t crossings = 0;
  TInversionCounter counter;
  // The counting visits each node's targets twice: their positions are gathered once per
  // level pair, so each edge and its target are reached only once.
  struct TTargets {
    int32_t begin, end;  // in targetPositions
  };
  std::vector<int32_t> targetPositions;
  std::vector<TTargets> upper;
  for (int32_t i = 0; i + 1 < graph.LevelCount(); ++i) {
    const TLvlGraphLevel* next = graph.Levels(i + 1);
    targetPositions.clear();
    upper.clear();
    for (const TLvlGraphNode* node : graph.Levels(i)->NodeList()) {
      const auto begin = static_cast<int32_t>(targetPositions.size());
      ForEdgesInto(node, next, [&](const TLvlGraphEdge* edge) { targetPositions.push_back(position.Of(edge->Target())); });
      upper.push_back({begin, static_cast<int32_t>(targetPositions.size())});
    }
    auto targets = [&](const TTargets& node, const auto& visit) {
      for (int32_t k = node.begin; k < node.end; ++k) visit(targetPositions[static_cast<size_t>(k)]);
    };
    crossings += CountLevelPair(upper, next->Count(), targets, counter);
  }
  return crossings;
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
