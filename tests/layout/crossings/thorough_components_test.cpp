#include "layout/crossings/thorough_components.h"

#include <gtest/gtest.h>

#include "graph/lvl_graph.h"
#include "random_layered_graph.h"
#include "test_support.h"

namespace gozinto::test {
namespace {

std::vector<int32_t> Nodes(const TThoroughLayers& layers, int32_t level) {
  return {layers.Order(level).begin(), layers.Order(level).end()};
}

// Two components interleaved, one crossing inside the first, and a node without edges:
// separated, only the inner crossing is left; each component keeps its best order even
// when a later order is worse for it.
TEST(ThoroughComponentsTest, SeparatesAndKeepsEachComponentsBest) {
  // Nodes 0..3 on level 0, 4..8 on level 1.
  auto graph = MakeLayered("a x b y | d z c w e", "a-c a-d b-d x-z x-w y-w");
  TThoroughLayers layers(*graph);
  TThoroughComponents components(layers);
  ASSERT_EQ(components.Count(), 3);
  EXPECT_EQ(components.Of(0), 0);  // a
  EXPECT_EQ(components.Of(1), 1);  // x
  EXPECT_EQ(components.Of(8), 2);  // e
  ASSERT_EQ(layers.Count(), 4);

  components.Separate(layers);
  EXPECT_EQ(Nodes(layers, 0), (std::vector<int32_t>{0, 2, 1, 3}));
  EXPECT_EQ(Nodes(layers, 1), (std::vector<int32_t>{4, 6, 5, 7, 8}));
  EXPECT_EQ(layers.Count(), 1);
  EXPECT_EQ(components.Keep(layers), 1);

  // c before d: the first component is now without crossings, the second crosses.
  layers.Restore({0, 2, 1, 3, 6, 4, 7, 5, 8});
  EXPECT_EQ(layers.Count(), 1);
  EXPECT_EQ(components.Keep(layers), 0);

  const std::vector<int32_t> best = components.BestOrder(layers);
  EXPECT_EQ(best, (std::vector<int32_t>{0, 2, 1, 3, 6, 4, 5, 7, 8}));
  layers.Restore(best);
  EXPECT_EQ(layers.Count(), 0);
}

// On random graphs: separating never adds a crossing, keeps every node on its level and
// the order inside each component; Keep then sums to the count.
TEST(ThoroughComponentsTest, SeparatingNeverAddsCrossings) {
  for (uint64_t seed = 1; seed <= 30; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    auto graph = MakeRandomLayeredGraph(seed);
    TThoroughLayers layers(*graph);
    TThoroughComponents components(layers);
    const int64_t before = layers.Count();
    const std::vector<int32_t> old = layers.Snapshot();
    components.Separate(layers);
    EXPECT_LE(layers.Count(), before);
    EXPECT_EQ(components.Keep(layers), layers.Count());
    for (int32_t i = 0; i < layers.LevelCount(); ++i) {
      std::vector<int32_t> kept;  // the old order of the level, grouped stably by component
      for (int32_t c = 0; c < components.Count(); ++c)
        for (int32_t v : old)
          if (layers.LevelOf(v) == i && components.Of(v) == c) kept.push_back(v);
      EXPECT_EQ(Nodes(layers, i), kept);
      for (int32_t v : Nodes(layers, i)) EXPECT_EQ(layers.LevelOf(v), i);
    }
    // Neighbours share a component.
    for (int32_t v = 0; v < layers.NodeCount(); ++v)
      for (int32_t w : layers.Down(v)) EXPECT_EQ(components.Of(v), components.Of(w));
    layers.Restore(components.BestOrder(layers));
    EXPECT_EQ(layers.Count(), components.Keep(layers));
  }
}

}  // namespace
}  // namespace gozinto::test
