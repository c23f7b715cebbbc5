#include "layout/crossings/minx_graph.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "graph/lvl_graph.h"
#include "layout/crossings/crossing_count.h"
#include "layout/crossings/random_layered_graph.h"

namespace gozinto::test {
namespace {

// Five levels of `width` nodes, each with edges to five random nodes of the next level, and
// some edges that skip a level or run backwards.
std::unique_ptr<TLvlGraph> WideGraph(uint32_t seed, int32_t width) {
  std::mt19937 gen(seed);
  auto graph = std::make_unique<TLvlGraph>();
  constexpr int32_t kLevels = 5;
  const int32_t kWidth = width;
  graph->SetLevelCount(kLevels);
  for (int32_t level = 0; level < kLevels; ++level)
    for (int32_t k = 0; k < kWidth; ++k)
      graph->GetNode(std::to_string(level) + "." + std::to_string(k), true)->SetLevel(graph->Levels(level));
  auto any = [&](int32_t level) { return graph->Levels(level)->Nodes(static_cast<int32_t>(gen() % kWidth)); };
  for (int32_t level = 0; level + 1 < kLevels; ++level)
    for (int32_t k = 0; k < kWidth; ++k) {
      TLvlGraphNode* node = graph->Levels(level)->Nodes(k);
      for (int e = 0; e < 5; ++e) graph->GetEdge(node, any(level + 1), true);
      if (gen() % 4 == 0 && level + 2 < kLevels) graph->GetEdge(node, any(level + 2), true);
      if (gen() % 4 == 0 && level > 0) graph->GetEdge(node, any(level - 1), true);
    }
  return graph;
}

// Every node's lists in the mirror against the graph's own edge lists: the ends on the next
// level (out) and on the level before (in), in edge list order, each given by its place.
// Random layered graphs for the odd cases, wide ones with thousands of edges so that the
// ends are gathered in several batches, and one wide enough to be built in two halves on two
// threads; each as built and with every seventh node destroyed (the graph's nodes are then
// numbered with gaps, and the edge lists of their neighbours have gaps too).
TEST(MinXGraphTest, MirrorsTheEdgesBetweenAdjacentLevelsInListOrder) {
  // Five levels this wide hold more nodes than the halves need, with every seventh gone too.
  constexpr auto kInHalves = static_cast<int32_t>(TMinXGraph::kBuiltInHalves / 4);
  for (const int32_t width : {0, 300, kInHalves})
    for (bool withGaps : {false, true})
      for (uint32_t seed = 1; seed <= (width == kInHalves ? 1u : 3u); ++seed) {
        const bool wide = width > 0;
        SCOPED_TRACE("seed " + std::to_string(seed) + " width " + std::to_string(width) +
                     (withGaps ? " with gaps" : ""));
        auto graph = wide ? WideGraph(seed, width) : MakeRandomLayeredGraph(seed, {.maxLevels = 6, .maxLevelSize = 40});
        if (withGaps)
          for (int32_t i = graph->NodeCount() - 2; i >= 0; i -= 7) delete graph->Nodes(i);
        std::unordered_map<const TLvlGraphNode*, int32_t> placeOf;
        for (const TLvlGraphLevel* level : graph->LevelList())
          for (int32_t k = 0; k < level->Count(); ++k) placeOf[level->Nodes(k)] = k;
        auto ends = [&](const TLvlGraphNode* node, bool out) {
          std::vector<int32_t> places;
          const int32_t wanted = node->Level()->Index() + (out ? 1 : -1);
          for (const TLvlGraphEdge* edge : out ? node->OutEdgeList() : node->InEdgeList()) {
            const TLvlGraphNode* far = out ? edge->Target() : edge->Source();
            if (far->Level()->Index() == wanted) places.push_back(placeOf.at(far));
          }
          return places;
        };
        auto places = [&](const TMinXGraph& mirror, std::span<const int32_t> list) {
          std::vector<int32_t> result;
          for (int32_t node : list) result.push_back(mirror.Position(node));
          return result;
        };

        const TMinXGraph mirror(*graph);
        size_t listed = 0;
        for (const TLvlGraphLevel* level : graph->LevelList())
          for (int32_t k = 0; k < level->Count(); ++k) {
            const int32_t node = mirror.Levels[static_cast<size_t>(level->Index())].Nodes[static_cast<size_t>(k)];
            ASSERT_EQ(mirror.Position(node), k);
            ASSERT_EQ(mirror.LevelOf(node).Index, level->Index());
            EXPECT_EQ(places(mirror, mirror.OutNodes(node)), ends(level->Nodes(k), true));
            EXPECT_EQ(places(mirror, mirror.InNodes(node)), ends(level->Nodes(k), false));
            for (int32_t far : mirror.OutNodes(node)) EXPECT_EQ(mirror.LevelOf(far).Index, level->Index() + 1);
            for (int32_t far : mirror.InNodes(node)) EXPECT_EQ(mirror.LevelOf(far).Index, level->Index() - 1);
            listed += mirror.OutNodes(node).size() + mirror.InNodes(node).size();
          }
        if (wide) {
          EXPECT_GT(listed, 8000u);
        }
        EXPECT_EQ(mirror.CrossingCount, CountLevelCrossings(*graph));
      }
}

}  // namespace
}  // namespace gozinto::test
