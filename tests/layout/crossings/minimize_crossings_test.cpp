#include "layout/crossings/minimize_crossings.h"

#include <gtest/gtest.h>

#include <random>

#include "graph/lvl_graph.h"
#include "layout/crossings/crossing_count.h"
#include "layout/random.h"
#include "plain_min_crossings.h"
#include "random_layered_graph.h"
#include "test_support.h"

namespace gozinto::test {
namespace {

TMinimizeCrossingsStats Minimize(TLvlGraph& graph) {
  TMinimizeCrossingsStats stats;
  MinimizeCrossings(graph, &stats);
  return stats;
}

std::mt19937 GeneratorAfter(uint64_t draws, uint32_t seed = std::mt19937::default_seed) {
  std::mt19937 gen(seed);
  gen.discard(draws);
  return gen;
}

// u, v on level 0 over a, b on level 1, edges u->b and v->a: both pairs have SwitchDiff -1;
// the level-1 pair was filed last and is switched first, which leaves 0 crossings. The one
// shuffle that follows replaces the stored order only when it has 0 crossings too.
TEST(MinimizeCrossingsTest, SwitchesThePairFiledLastAndLetsAnEqualShuffleReplaceIt) {
  int replaced = 0, kept = 0;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    auto graph = MakeLayered("u v | a b", "u-b v-a");
    ReseedRandom(seed);
    const TMinimizeCrossingsStats stats = Minimize(*graph);
    EXPECT_EQ(stats, (TMinimizeCrossingsStats{.searched = true, .steps = 2, .switches = 1, .shuffles = 1,
                                              .passes = 1, .startCrossings = 1, .bestCrossings = 0}));
    // The shuffle starts from u v | b a and exchanges position j with a drawn one.
    std::mt19937 gen(seed);
    std::vector<std::vector<std::string>> order = {{"u", "v"}, {"b", "a"}};
    for (auto& level : order)
      for (size_t j = 0; j < 2; ++j) std::swap(level[j], level[(uint64_t(gen()) * 2) >> 32]);
    const std::string shuffled = "0: " + order[0][0] + " " + order[0][1] + " | 1: " + order[1][0] + " " + order[1][1];
    if (shuffled == "0: u v | 1: b a" || shuffled == "0: v u | 1: a b") {
      EXPECT_EQ(DescribeLevels(*graph), shuffled);
      ++replaced;
    } else {
      EXPECT_EQ(DescribeLevels(*graph), "0: u v | 1: b a");
      ++kept;
    }
  }
  EXPECT_GT(replaced, 0);
  EXPECT_GT(kept, 0);
}

TEST(MinimizeCrossingsTest, LeavesGraphsWithoutTwoNodesOnALevelAlone) {
  const struct {
    const char* levels;
    const char* edges;
  } cases[] = {
      {"c a b", "a-b b-c"},        // one level
      {"b | a", "b-a"},            // two nodes
      {"a | b | c", "a-b b-c"},    // no level holds two nodes
      {"a | | b | c", "a-b a-c"},  // an empty level
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.levels);
    auto graph = MakeLayered(c.levels, c.edges);
    const std::string before = DescribeLevels(*graph);
    ReseedRandom();
    EXPECT_EQ(Minimize(*graph), TMinimizeCrossingsStats{});
    EXPECT_EQ(DescribeLevels(*graph), before);
    EXPECT_TRUE(RandomState() == std::mt19937());
  }
}

TEST(MinimizeCrossingsTest, WritesBackAGraphWithoutCrossingsUnsearched) {
  // The starting order has no crossings: no pass, no shuffle, nothing drawn, and the order
  // is written back as it was.
  auto graph = MakeLayered("b a e | d c f", "b-d a-c a-f e-f");
  ASSERT_EQ(CountLevelCrossings(*graph), 0);
  ReseedRandom();
  EXPECT_EQ(Minimize(*graph), (TMinimizeCrossingsStats{.searched = true, .steps = 1, .startCrossings = 0,
                                                        .bestCrossings = 0}));
  EXPECT_EQ(DescribeLevels(*graph), "0: b a e | 1: d c f");
  EXPECT_TRUE(RandomState() == std::mt19937());
}

// With 10 nodes the step limit is 100, but a pass may run its 1,000 steps: here the pass
// gets stuck switching one pair of positive SwitchDiff back and forth, and the limit is
// looked at only when the pass is over.
TEST(MinimizeCrossingsTest, LooksAtTheStepLimitOnlyBetweenPasses) {
  const char* levels = "a h j | b d e f | c g i";
  const char* edges = "a-e b-c b-g b-i d-g e-i f-c f-i h-d h-e j-b j-d";
  auto fast = MakeLayered(levels, edges);
  auto plain = MakeLayered(levels, edges);
  ReseedRandom();
  const TMinimizeCrossingsStats stats = Minimize(*fast);
  EXPECT_EQ(stats, (TMinimizeCrossingsStats{.searched = true, .steps = 1001, .switches = 1000, .passes = 1,
                                            .startCrossings = 11, .bestCrossings = 2}));
  EXPECT_TRUE(RandomState() == std::mt19937());
  EXPECT_EQ(CountLevelCrossings(*fast), 2);
  EXPECT_EQ(PlainMinimizeCrossings(*plain), stats);
  EXPECT_EQ(DescribeLevels(*fast), DescribeLevels(*plain));
}

// Edges that skip a level, run backwards, stay inside a level or loop change nothing: not
// the order, not the counters, not the draws.
TEST(MinimizeCrossingsTest, IgnoresEdgesThatDoNotRunIntoTheNextLevel) {
  for (uint64_t seed = 1; seed <= 30; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    auto bare = MakeRandomLayeredGraph(seed, {.ignoredEdges = false});
    auto noisy = MakeRandomLayeredGraph(seed, {.ignoredEdges = false});
    std::mt19937 gen(static_cast<uint32_t>(seed));
    for (TLvlGraphNode* source : noisy->NodeList())
      for (TLvlGraphNode* target : noisy->NodeList())
        if (target->Level()->Index() - source->Level()->Index() != 1 && gen() % 4 == 0)
          noisy->GetEdge(source, target, true);
    ReseedRandom();
    const TMinimizeCrossingsStats bareStats = Minimize(*bare);
    const std::mt19937 bareGenerator = RandomState();
    ReseedRandom();
    EXPECT_EQ(Minimize(*noisy), bareStats);
    EXPECT_TRUE(RandomState() == bareGenerator);
    EXPECT_EQ(DescribeOrder(*noisy), DescribeOrder(*bare));
  }
}

// A few hubs on either side of one wide level, each tied to most of its nodes: pairs of hubs
// have thousands of edge pairs to weigh, which the library counts by sorting.
std::unique_ptr<TLvlGraph> HubGraph(uint32_t seed) {
  std::mt19937 gen(seed);
  auto graph = std::make_unique<TLvlGraph>();
  graph->SetLevelCount(3);
  const int32_t sizes[] = {5, 150, 5};
  for (int32_t level = 0; level < 3; ++level)
    for (int32_t k = 0; k < sizes[level]; ++k)
      graph->GetNode(std::to_string(level) + "." + std::to_string(k), true)->SetLevel(graph->Levels(level));
  for (int32_t k = 0; k < 150; ++k) {
    TLvlGraphNode* middle = graph->Levels(1)->Nodes(k);
    for (int32_t hub = 0; hub < 5; ++hub) {
      if (gen() % 10 < 7) graph->GetEdge(graph->Levels(0)->Nodes(hub), middle, true);
      if (gen() % 10 < 7) graph->GetEdge(middle, graph->Levels(2)->Nodes(hub), true);
    }
  }
  return graph;
}

// A hub among ordinary nodes on both outer levels (a standard part used by most assemblies
// beside parts used by a few): every switch next to a hub weighs its hundreds of edges
// against a handful.
std::unique_ptr<TLvlGraph> MixedHubGraph(uint32_t seed) {
  std::mt19937 gen(seed);
  auto graph = std::make_unique<TLvlGraph>();
  graph->SetLevelCount(3);
  const int32_t sizes[] = {12, 400, 12};
  for (int32_t level = 0; level < 3; ++level)
    for (int32_t k = 0; k < sizes[level]; ++k)
      graph->GetNode(std::to_string(level) + "." + std::to_string(k), true)->SetLevel(graph->Levels(level));
  for (int32_t outer : {0, 2}) {
    for (int32_t k = 0; k < 12; ++k) {
      TLvlGraphNode* node = graph->Levels(outer)->Nodes(k);
      const bool hub = k == 3;
      const int32_t edges = hub ? 0 : 1 + static_cast<int32_t>(gen() % 20);
      for (int32_t m = 0; m < 400; ++m) {
        const bool linked = hub ? gen() % 10 < 8 : gen() % 400 < static_cast<uint32_t>(edges);
        if (!linked) continue;
        TLvlGraphNode* middle = graph->Levels(1)->Nodes(m);
        if (outer == 0)
          graph->GetEdge(node, middle, true);
        else
          graph->GetEdge(middle, node, true);
      }
    }
  }
  return graph;
}

TEST(MinimizeCrossingsTest, MatchesThePlainImplementationAroundHubs) {
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    auto fast = seed <= 3 ? HubGraph(seed) : MixedHubGraph(seed);
    auto plain = seed <= 3 ? HubGraph(seed) : MixedHubGraph(seed);
    ReseedRandom(seed);
    const TMinimizeCrossingsStats fastStats = Minimize(*fast);
    const std::mt19937 fastGenerator = RandomState();
    ReseedRandom(seed);
    EXPECT_EQ(PlainMinimizeCrossings(*plain), fastStats);
    EXPECT_TRUE(RandomState() == fastGenerator);
    EXPECT_EQ(DescribeOrder(*fast), DescribeOrder(*plain));
    EXPECT_GT(fastStats.switches, 0);
  }
}

TEST(MinimizeCrossingsTest, MatchesThePlainImplementationOnRandomLayeredGraphs) {
  struct TBatch {
    uint64_t firstSeed;
    int count;
    TLayeredShape shape;
  };
  const TBatch batches[] = {{1000, 300, {}}, {5000, 12, {.maxLevels = 8, .maxLevelSize = 30}}};
  int notSearched = 0, withoutCrossings = 0, reachedZero = 0, stoppedByLimit = 0;
  for (const TBatch& batch : batches)
    for (uint64_t seed = batch.firstSeed; seed < batch.firstSeed + batch.count; ++seed) {
      SCOPED_TRACE("seed " + std::to_string(seed));
      auto fast = MakeRandomLayeredGraph(seed, batch.shape);
      auto plain = MakeRandomLayeredGraph(seed, batch.shape);
      ASSERT_EQ(DescribeOrder(*fast), DescribeOrder(*plain));
      ASSERT_EQ(DescribeEdges(*fast), DescribeEdges(*plain));

      ReseedRandom(static_cast<uint32_t>(seed));
      const TMinimizeCrossingsStats fastStats = Minimize(*fast);
      const std::mt19937 fastGenerator = RandomState();
      ReseedRandom(static_cast<uint32_t>(seed));
      const TMinimizeCrossingsStats plainStats = PlainMinimizeCrossings(*plain);

      EXPECT_EQ(DescribeOrder(*fast), DescribeOrder(*plain));
      EXPECT_EQ(fastStats.searched, plainStats.searched);
      EXPECT_EQ(fastStats.steps, plainStats.steps);
      EXPECT_EQ(fastStats.switches, plainStats.switches);
      EXPECT_EQ(fastStats.shuffles, plainStats.shuffles);
      EXPECT_EQ(fastStats.passes, plainStats.passes);
      EXPECT_EQ(fastStats.startCrossings, plainStats.startCrossings);
      EXPECT_EQ(fastStats.bestCrossings, plainStats.bestCrossings);
      EXPECT_TRUE(fastGenerator == RandomState());
      // One draw per node of every level at every shuffle, levels of one node included.
      EXPECT_TRUE(fastGenerator ==
                  GeneratorAfter(static_cast<uint64_t>(fastStats.shuffles * fast->NodeCount()),
                                 static_cast<uint32_t>(seed)));
      if (fastStats.bestCrossings) {
        EXPECT_EQ(CountLevelCrossings(*fast), *fastStats.bestCrossings);
      }

      notSearched += !fastStats.searched;
      withoutCrossings += fastStats.startCrossings == 0;
      reachedZero += fastStats.bestCrossings == 0 && fastStats.startCrossings > 0;
      const int64_t n = fast->NodeCount();
      stoppedByLimit += fastStats.searched && fastStats.steps > std::min<int64_t>(n * n, 100000);
    }
  // The sample covers every way out of the search.
  EXPECT_GT(notSearched, 5);
  EXPECT_GT(withoutCrossings, 5);
  EXPECT_GT(reachedZero, 5);
  EXPECT_GT(stoppedByLimit, 5);
  std::printf("not searched %d, no crossings %d, reached zero %d, stopped by the limit %d\n",
              notSearched, withoutCrossings, reachedZero, stoppedByLimit);
}

}  // namespace
}  // namespace gozinto::test
