#include "layout/crossings/thorough_sweeps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "graph/lvl_graph.h"
#include "random_layered_graph.h"
#include "test_support.h"

namespace gozinto::test {
namespace {

TEST(ThoroughSweepsTest, PairCrossingsFromSortedPositions) {
  struct TCase {
    std::vector<int32_t> u, v;
    int64_t uFirst, vFirst;
  };
  const TCase cases[] = {
      {{0, 2}, {1}, 1, 1},        // 2 > 1 crosses with u first, 0 < 1 with v first
      {{1}, {1}, 0, 0},           // a shared neighbour never counts
      {{}, {1, 2}, 0, 0},         // no edges on this side
      {{0, 1}, {2, 3}, 0, 4},     // apart: no crossing as they stand, all four switched
      {{1, 3, 5}, {0, 3, 4}, 5, 3},  // the shared 3 counts with neither
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.u) + " " + testing::PrintToString(c.v));
    const TPairCrossings result = CountPairCrossings(c.u, c.v);
    EXPECT_EQ(result.uFirst, c.uFirst);
    EXPECT_EQ(result.vFirst, c.vFirst);
  }
}

// Both the in-line answers for single edges and the merges and searches for longer lists,
// against counting every pair of edges, on random sorted lists with shared positions.
TEST(ThoroughSweepsTest, PairCrossingsAgreeWithCountingEveryPair) {
  std::mt19937 generator(3);
  auto list = [&](size_t size) {
    std::vector<int32_t> positions(size);
    for (int32_t& p : positions) p = static_cast<int32_t>(generator() % 40);
    std::sort(positions.begin(), positions.end());
    return positions;
  };
  const size_t sizes[] = {0, 1, 2, 7, 8, 9, 30};
  for (size_t uSize : sizes)
    for (size_t vSize : sizes)
      for (int round = 0; round < 20; ++round) {
        const std::vector<int32_t> u = list(uSize);
        const std::vector<int32_t> v = list(vSize);
        TPairCrossings expected;
        for (int32_t a : u)
          for (int32_t b : v) {
            expected.uFirst += b < a;
            expected.vFirst += a < b;
          }
        SCOPED_TRACE(testing::PrintToString(u) + " " + testing::PrintToString(v));
        for (const TPairCrossings& result : {PairCrossings(u, v), CountPairCrossings(u, v)}) {
          EXPECT_EQ(result.uFirst, expected.uFirst);
          EXPECT_EQ(result.vFirst, expected.vFirst);
        }
      }
}

// Level 1 sorted by its neighbours above: b has none and keeps its slot between the others.
TEST(ThoroughSweepsTest, OrderingKeepsNodesWithoutNeighboursInPlace) {
  auto graph = MakeLayered("u v w | a b c d", "u-d v-c w-a w-c");
  TThoroughLayers layers(*graph);
  TThoroughSweeper sweeper(layers);
  sweeper.OrderByNeighbours(1, true, TThoroughKey::barycenter);  // d 0, c 3/2, a 2
  layers.WriteBack(*graph);
  EXPECT_EQ(DescribeLevels(*graph), "0: u v w | 1: d b c a");
  auto median = MakeLayered("u v w | a b c d", "u-d v-c w-a w-c");
  TThoroughLayers medianLayers(*median);
  TThoroughSweeper medianSweeper(medianLayers);
  medianSweeper.OrderByNeighbours(1, true, TThoroughKey::median);  // d 0, c 1.5, a 2
  medianLayers.WriteBack(*median);
  EXPECT_EQ(DescribeLevels(*median), "0: u v w | 1: d b c a");
}

// Transposition reports exactly the change of the count and never makes it worse; a
// sweep returns the count of the order it leaves, never above the start.
TEST(ThoroughSweepsTest, TranspositionAndSweepKeepTheirCounts) {
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    auto graph = MakeRandomLayeredGraph(seed, {.maxLevels = 5, .maxLevelSize = 12});
    TThoroughLayers layers(*graph);
    TThoroughSweeper sweeper(layers);
    const int64_t start = layers.Count();
    int64_t count = start;
    for (int32_t i = 0; i < layers.LevelCount(); ++i) {
      const int64_t change = sweeper.Transpose(i, 4);
      EXPECT_LE(change, 0);
      count += change;
      EXPECT_EQ(layers.Count(), count);
    }
    const int64_t swept = sweeper.Sweep(count, seed % 2 ? TThoroughKey::median : TThoroughKey::barycenter, 6, 3, 4);
    EXPECT_LE(swept, count);
    EXPECT_EQ(layers.Count(), swept);
  }
}

}  // namespace
}  // namespace gozinto::test
