#include "layout/crossings/thorough_subtrees.h"

#include <gtest/gtest.h>

#include "graph/lvl_graph.h"
#include "layout/crossings/crossing_count.h"
#include "random_layered_graph.h"
#include "test_support.h"

namespace gozinto::test {
namespace {

// The count a round of moves reports must be the count of the order it leaves, never above
// the one it started from, and only orders inside levels may change.
TEST(ThoroughSubtreesTest, ReportsTheCountItLeavesAndNeverWorsens) {
  int moved = 0;
  for (uint64_t seed = 1; seed <= 80; ++seed) {
    SCOPED_TRACE("graph seed " + std::to_string(seed));
    auto graph = MakeRandomLayeredGraph(seed, {.maxLevels = 7, .maxLevelSize = 9});
    const std::string edges = DescribeEdges(*graph);
    TThoroughLayers layers(*graph);
    const int64_t start = layers.Count();
    TThoroughSubtrees subtrees(layers);
    const int64_t reported = subtrees.Move(start, 6, 3, 1000000);
    EXPECT_EQ(reported, layers.Count());
    EXPECT_LE(reported, start);
    layers.WriteBack(*graph);
    EXPECT_EQ(DescribeEdges(*graph), edges);
    moved += subtrees.Moves() > 0;
  }
  EXPECT_GT(moved, 10);
}

// b stands right of a while what hangs from b (y, y1, y2) stands left of what hangs from a:
// b moves left with its subtree, which follows as one block per level, and nothing crosses.
TEST(ThoroughSubtreesTest, MovesANodeWithWhatHangsFromItAlone) {
  auto graph = MakeLayered("r | a b | y x | y1 y2 x1",
                           "r-a r-b a-x b-y x-x1 y-y1 y-y2");
  TThoroughLayers layers(*graph);
  const int64_t start = layers.Count();
  ASSERT_GT(start, 0);
  TThoroughSubtrees subtrees(layers);
  EXPECT_EQ(subtrees.Move(start, 4, 3, 1000000), 0);
  layers.WriteBack(*graph);
  EXPECT_EQ(CountLevelCrossings(*graph), 0);
}

// No tries once the budget is spent: the order stays as it was.
TEST(ThoroughSubtreesTest, StopsWhenTheBudgetIsSpent) {
  auto graph = MakeLayered("r | a b | y x | y1 y2 x1", "r-a r-b a-x b-y x-x1 y-y1 y-y2");
  const std::string before = DescribeLevels(*graph);
  TThoroughLayers layers(*graph);
  TThoroughSubtrees subtrees(layers);
  const int64_t start = layers.Count();
  EXPECT_EQ(subtrees.Move(start, 4, 3, -1), start);
  layers.WriteBack(*graph);
  EXPECT_EQ(DescribeLevels(*graph), before);
}

}  // namespace
}  // namespace gozinto::test
