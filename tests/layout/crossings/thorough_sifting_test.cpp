#include "layout/crossings/thorough_sifting.h"

#include <gtest/gtest.h>

#include "graph/lvl_graph.h"
#include "random_layered_graph.h"
#include "test_support.h"

namespace gozinto::test {
namespace {

// d belongs in front of a, three places away: a window of 3 lets it get there (after c has
// stepped behind it), a window of 1 only lets each node step one place.
TEST(ThoroughSiftingTest, MovesANodeToItsBestPlaceWithinTheWindow) {
  const std::pair<int32_t, const char*> cases[] = {
      {3, "0: d a b c | 1: p q r s"},
      {1, "0: a d b c | 1: p q r s"},
  };
  for (const auto& [window, expected] : cases) {
    SCOPED_TRACE("window " + std::to_string(window));
    auto graph = MakeLayered("a b c d | p q r s", "a-q b-r c-s d-p");
    TThoroughLayers layers(*graph);
    TThoroughSifter sifter(layers);
    EXPECT_EQ(sifter.SiftLevel(0, window), window == 3 ? -3 : -2);
    layers.WriteBack(*graph);
    EXPECT_EQ(DescribeLevels(*graph), expected);
  }
}

// Sifting reports exactly the change of the count, never a worse one.
TEST(ThoroughSiftingTest, KeepsItsCount) {
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    auto graph = MakeRandomLayeredGraph(seed, {.maxLevels = 5, .maxLevelSize = 12});
    TThoroughLayers layers(*graph);
    TThoroughSifter sifter(layers);
    int64_t count = layers.Count();
    for (int32_t i = 0; i < layers.LevelCount(); ++i) {
      const int64_t change = sifter.SiftLevel(i, static_cast<int32_t>(seed % 4) + 1);
      EXPECT_LE(change, 0);
      count += change;
      EXPECT_EQ(layers.Count(), count);
    }
    const int64_t sifted = sifter.Sift(count, 5, 3);
    EXPECT_LE(sifted, count);
    EXPECT_EQ(layers.Count(), sifted);
  }
}

}  // namespace
}  // namespace gozinto::test
