#include "layout/crossings/thorough_layers.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "graph/lvl_graph.h"
#include "layout/crossings/crossing_count.h"
#include "random_layered_graph.h"
#include "test_support.h"

namespace gozinto::test {
namespace {

TEST(ThoroughLayersTest, CopiesOnlyEdgesBetweenAdjacentLevels) {
  // b-d skips a level, c-a runs back, a-b stays inside level 0.
  auto graph = MakeLayered("a b | c | d", "a-c b-c c-d b-d c-a a-b");
  const TThoroughLayers layers(*graph);
  ASSERT_EQ(layers.NodeCount(), 4);
  EXPECT_EQ(layers.EdgeCount(), 3);  // a-c, b-c, c-d
  EXPECT_EQ(std::vector<int32_t>(layers.Down(1).begin(), layers.Down(1).end()), std::vector<int32_t>{2});
  EXPECT_EQ(std::vector<int32_t>(layers.Up(2).begin(), layers.Up(2).end()), (std::vector<int32_t>{0, 1}));
  EXPECT_TRUE(layers.Up(0).empty());
  EXPECT_EQ(std::vector<int32_t>(layers.Up(3).begin(), layers.Up(3).end()), std::vector<int32_t>{2});
}

// The table counts as the graph counts, before and after an order is written back; a
// level reversed in the table and written back is reversed in the graph.
TEST(ThoroughLayersTest, CountsAndWritesBackLikeTheGraph) {
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    auto graph = MakeRandomLayeredGraph(seed);
    TThoroughLayers layers(*graph);
    EXPECT_EQ(layers.Count(), CountLevelCrossings(*graph));
    std::vector<std::vector<TLvlGraphNode*>> reversed;
    for (const TLvlGraphLevel* level : graph->LevelList())
      reversed.emplace_back(level->NodeList().Items().rbegin(), level->NodeList().Items().rend());
    for (int32_t i = 0; i < layers.LevelCount(); ++i) {
      std::span<int32_t> order = layers.Order(i);
      std::reverse(order.begin(), order.end());
      layers.Renumber(i);
      for (size_t k = 0; k < order.size(); ++k) EXPECT_EQ(layers.Pos(order[k]), static_cast<int32_t>(k));
    }
    const std::vector<int32_t> snapshot = layers.Snapshot();
    layers.Restore(snapshot);
    layers.WriteBack(*graph);
    for (int32_t i = 0; i < graph->LevelCount(); ++i)
      EXPECT_EQ(std::vector<TLvlGraphNode*>(graph->Levels(i)->NodeList().Items().begin(),
                                            graph->Levels(i)->NodeList().Items().end()),
                reversed[static_cast<size_t>(i)]);
    EXPECT_EQ(layers.Count(), CountLevelCrossings(*graph));
  }
}

}  // namespace
}  // namespace gozinto::test
