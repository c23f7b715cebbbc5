#include "layout/crossings/crossing_count.h"

#include <gtest/gtest.h>

#include "graph/lvl_graph.h"
#include "random_layered_graph.h"
#include "test_support.h"

namespace gozinto::test {
namespace {

TEST(CountLevelCrossingsTest, CountsOnlyEdgesIntoTheNextLevelWithoutSharedEnds) {
  const struct {
    const char* name;
    const char* levels;
    const char* edges;
    int64_t crossings;
  } cases[] = {
      {"one crossing", "u v | a b", "u-b v-a", 1},
      {"parallel", "u v | a b", "u-a v-b", 0},
      {"shared target", "u v | a", "u-a v-a", 0},
      {"shared source", "u | a b", "u-b u-a", 0},
      {"complete 2x2", "u v | a b", "u-a u-b v-a v-b", 1},
      {"complete 3x3", "u v w | a b c", "u-a u-b u-c v-a v-b v-c w-a w-b w-c", 9},
      {"reversed fan", "u v w | a b c", "u-c v-b w-a", 3},
      {"two level gaps", "u v | a b | x y", "u-b v-a a-y b-x", 2},
      // Skipping a level, running backwards, inside a level: none of them count.
      {"ignored", "u v | a b | x y", "u-y v-x b-u a-v a-b b-a u-u", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CountLevelCrossings(*MakeLayered(c.levels, c.edges)), c.crossings);
  }
}

TEST(CountLevelCrossingsTest, AgreesWithCountingEveryPairOfEdges) {
  for (uint64_t seed = 1; seed <= 200; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    auto graph = MakeRandomLayeredGraph(seed, {.maxLevels = 5, .maxLevelSize = 12});
    int64_t expected = 0;
    for (const TLvlGraphLevel* level : graph->LevelList()) {
      if (level->Index() + 1 >= graph->LevelCount()) break;
      const TLvlGraphLevel* next = graph->Levels(level->Index() + 1);
      for (int32_t j = 0; j < level->Count(); ++j)
        for (int32_t k = j + 1; k < level->Count(); ++k)
          for (const TLvlGraphEdge* a : level->Nodes(j)->OutEdgeList())
            for (const TLvlGraphEdge* b : level->Nodes(k)->OutEdgeList())
              if (a->Target()->Level() == next && b->Target()->Level() == next &&
                  next->IndexOf(a->Target()) > next->IndexOf(b->Target()))
                ++expected;
    }
    EXPECT_EQ(CountLevelCrossings(*graph), expected);
  }
}

// Each crossing weighs the product of its two edges' weights; edges that do not count for
// the plain count do not count here either, whatever they weigh.
TEST(CountWeightedLevelCrossingsTest, WeighsEachCrossingByBothEdges) {
  auto graph = MakeLayered("u v w | a b c", "u-c v-b w-a u-w a-u");
  auto weigh = [&](const char* source, const char* target, float weight) {
    graph->GetEdge(graph->GetNode(source, false), graph->GetNode(target, false), false)->SetWeight(weight);
  };
  weigh("u", "c", 2);
  weigh("v", "b", 3);
  weigh("w", "a", 0.5f);
  weigh("u", "w", 100);  // inside a level
  weigh("a", "u", 100);  // backwards
  EXPECT_EQ(CountLevelCrossings(*graph), 3);
  EXPECT_DOUBLE_EQ(CountWeightedLevelCrossings(*graph), 2 * 3 + 2 * 0.5 + 3 * 0.5);
  weigh("v", "b", 0);
  EXPECT_DOUBLE_EQ(CountWeightedLevelCrossings(*graph), 2 * 0.5);
}

}  // namespace
}  // namespace gozinto::test
