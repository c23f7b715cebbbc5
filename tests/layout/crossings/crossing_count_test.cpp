#include "layout/crossings/crossing_count.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "graph/lvl_graph.h"
#include "layout/crossings/minx_graph.h"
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

// A graph big enough that its level pairs are counted on two threads: levels of the given
// sizes, each node with up to three edges of weight 1 to random nodes of the next level and
// now and then one that skips a level or runs backwards.
std::unique_ptr<TLvlGraph> MakeWideLayers(uint64_t seed, const std::vector<int32_t>& sizes) {
  std::mt19937_64 gen(seed);
  auto below = [&](int32_t n) { return static_cast<int32_t>(gen() % static_cast<uint64_t>(n)); };
  auto graph = std::make_unique<TLvlGraph>();
  graph->SetLevelCount(static_cast<int32_t>(sizes.size()));
  std::vector<std::vector<TLvlGraphNode*>> levels(sizes.size());
  for (size_t l = 0; l < sizes.size(); ++l)
    for (int32_t k = 0; k < sizes[l]; ++k) {
      TLvlGraphNode* node = graph->GetNode(std::to_string(l) + "-" + std::to_string(k), true);
      node->SetLevel(graph->Levels(static_cast<int32_t>(l)));
      levels[l].push_back(node);
    }
  auto link = [&](TLvlGraphNode* source, TLvlGraphNode* target) { graph->GetEdge(source, target, true)->SetWeight(1); };
  for (size_t l = 0; l + 1 < sizes.size(); ++l)
    for (TLvlGraphNode* source : levels[l]) {
      for (int32_t e = below(4); e > 0; --e) link(source, levels[l + 1][static_cast<size_t>(below(sizes[l + 1]))]);
      if (below(50) == 0 && l + 2 < sizes.size()) link(source, levels[l + 2][0]);
      if (below(50) == 0) link(levels[l + 1][static_cast<size_t>(below(sizes[l + 1]))], source);
    }
  return graph;
}

// The level pairs of a big graph are shared out between two threads; the count is the one the
// weighted count (one thread, unit weights) and the crossing mirror give.
TEST(CountLevelCrossingsTest, BigGraphsCountAsTheOtherCounts) {
  const struct {
    const char* name;
    std::vector<int32_t> sizes;
  } cases[] = {
      {"even levels", {11000, 11000, 11000, 11000, 11000, 11000}},
      {"one wide pair", {3, 57000, 9000, 2, 1}},
      {"wide at the end", {1, 1, 2, 4000, 62000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto graph = MakeWideLayers(7, c.sizes);
    const int64_t crossings = CountLevelCrossings(*graph);
    EXPECT_GT(crossings, 0);
    EXPECT_EQ(crossings, static_cast<int64_t>(CountWeightedLevelCrossings(*graph)));
    EXPECT_EQ(crossings, TMinXGraph(*graph).CrossingCount);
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
