#include "layout/crossings/crossing_count.h"

#include <unordered_map>
#include <vector>

#include "graph/lvl_graph.h"

namespace gozinto {

void TInversionCounter::Reset(int32_t targetCount) {
  tree_.assign(static_cast<size_t>(targetCount) + 1, 0);
  inserted_ = 0;
}

int64_t TInversionCounter::CountAbove(int32_t position) const {
  int64_t notAbove = 0;
  for (size_t i = static_cast<size_t>(position) + 1; i > 0; i &= i - 1) notAbove += tree_[i];
  return inserted_ - notAbove;
}

void TInversionCounter::Insert(int32_t position) {
  for (size_t i = static_cast<size_t>(position) + 1; i < tree_.size(); i += i & (~i + 1)) ++tree_[i];
  ++inserted_;
}

namespace {

std::unordered_map<const TLvlGraphNode*, int32_t> LevelPositions(const TLvlGraph& graph) {
  std::unordered_map<const TLvlGraphNode*, int32_t> position;
  position.reserve(static_cast<size_t>(graph.NodeCount()));
  for (const TLvlGraphLevel* level : graph.LevelList())
    for (int32_t k = 0; k < level->Count(); ++k) position[level->Nodes(k)] = k;
  return position;
}

}  // namespace

int64_t CountLevelCrossings(const TLvlGraph& graph) {
  std::unordered_map<const TLvlGraphNode*, int32_t> position = LevelPositions(graph);

  int64_t crossings = 0;
  TInversionCounter counter;
  for (int32_t i = 0; i + 1 < graph.LevelCount(); ++i) {
    const TLvlGraphLevel* next = graph.Levels(i + 1);
    counter.Reset(next->Count());
    for (const TLvlGraphNode* node : graph.Levels(i)->NodeList()) {
      for (const TLvlGraphEdge* edge : node->OutEdgeList())
        if (edge->Target()->Level() == next) crossings += counter.CountAbove(position[edge->Target()]);
      for (const TLvlGraphEdge* edge : node->OutEdgeList())
        if (edge->Target()->Level() == next) counter.Insert(position[edge->Target()]);
    }
  }
  return crossings;
}

double CountWeightedLevelCrossings(const TLvlGraph& graph) {
  std::unordered_map<const TLvlGraphNode*, int32_t> position = LevelPositions(graph);
  double crossings = 0;
  std::vector<double> tree;  // Fenwick tree of the weights inserted at each target position
  for (int32_t i = 0; i + 1 < graph.LevelCount(); ++i) {
    const TLvlGraphLevel* next = graph.Levels(i + 1);
    tree.assign(static_cast<size_t>(next->Count()) + 1, 0);
    double inserted = 0;
    for (const TLvlGraphNode* node : graph.Levels(i)->NodeList()) {
      for (const TLvlGraphEdge* edge : node->OutEdgeList()) {
        if (edge->Target()->Level() != next) continue;
        double notAbove = 0;
        for (size_t k = static_cast<size_t>(position[edge->Target()]) + 1; k > 0; k &= k - 1) notAbove += tree[k];
        crossings += double{edge->Weight()} * (inserted - notAbove);
      }
      for (const TLvlGraphEdge* edge : node->OutEdgeList()) {
        if (edge->Target()->Level() != next) continue;
        for (size_t k = static_cast<size_t>(position[edge->Target()]) + 1; k < tree.size(); k += k & (~k + 1))
          tree[k] += edge->Weight();
        inserted += edge->Weight();
      }
    }
  }
  return crossings;
}

}  // namespace gozinto
