#include "layout/crossings/crossing_count.h"

#include <unordered_map>

#include "graph/lvl_graph.h"

namespace gozinto {

namespace {

using TPositions = std::unordered_map<const TLvlGraphNode*, int32_t>;

TPositions LevelPositions(const TLvlGraph& graph) {
  TPositions position;
  position.reserve(static_cast<size_t>(graph.NodeCount()));
  for (const TLvlGraphLevel* level : graph.LevelList())
    for (int32_t k = 0; k < level->Count(); ++k) position[level->Nodes(k)] = k;
  return position;
}

// Calls visit(edge) for the out-edges of `node` that run into `next`, in list order.
template <class Visit>
void ForEdgesInto(const TLvlGraphNode* node, const TLvlGraphLevel* next, const Visit& visit) {
  for (const TLvlGraphEdge* edge : node->OutEdgeList())
    if (edge->Target()->Level() == next) visit(edge);
}

}  // namespace

int64_t CountLevelCrossings(const TLvlGraph& graph) {
  const TPositions position = LevelPositions(graph);
  int64_t crossings = 0;
  TInversionCounter counter;
  for (int32_t i = 0; i + 1 < graph.LevelCount(); ++i) {
    const TLvlGraphLevel* next = graph.Levels(i + 1);
    auto targets = [&](const TLvlGraphNode* node, const auto& visit) {
      ForEdgesInto(node, next, [&](const TLvlGraphEdge* edge) { visit(position.at(edge->Target())); });
    };
    crossings += CountLevelPair(graph.Levels(i)->NodeList(), next->Count(), targets, counter);
  }
  return crossings;
}

double CountWeightedLevelCrossings(const TLvlGraph& graph) {
  const TPositions position = LevelPositions(graph);
  double crossings = 0;
  TBasicInversionCounter<double> counter;
  for (int32_t i = 0; i + 1 < graph.LevelCount(); ++i) {
    const TLvlGraphLevel* next = graph.Levels(i + 1);
    auto targets = [&](const TLvlGraphNode* node, const auto& visit) {
      ForEdgesInto(node, next, [&](const TLvlGraphEdge* edge) {
        visit(TWeightedTarget{position.at(edge->Target()), double{edge->Weight()}});
      });
    };
    CountLevelPair(graph.Levels(i)->NodeList(), next->Count(), targets, counter,
                   [&](const TLvlGraphNode*, double share) { crossings += share; });
  }
  return crossings;
}

}  // namespace gozinto
