/*
 * Runs the crossing minimiser and a plain implementation on equal random layered graphs and
 * requires the same node order, the same statistics and the same random draws from both. One seed
 * builds both graphs of a pair and reseeds the process-wide generator before each run, so any
 * extra or missing draw shows in the generator's final state. Tallies kept over all pairs then
 * make sure that the sample reached each way the search can end.
 */
#include "layout/minimize_crossings.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "graph/lvl_graph.h"
#include "layout/crossing_count.h"
#include "layout/random.h"
#include "plain_min_crossings.h"
#include "random_layered_graph.h"
#include "test_support.h"

namespace gozinto::test {
namespace {

// "u v | a b" creates the nodes level by level in this order; "u-b v-a" the edges.
std::unique_ptr<TLvlGraph> LayeredGraph(const std::string& levels, const std::string& edges) {
  auto graph = std::make_unique<TLvlGraph>();
  std::istringstream words(levels);
  std::string word;
  int32_t level = 0;
  graph->SetLevelCount(1);
  while (words >> word) {
    if (word == "|") {
      graph->SetLevelCount(++level + 1);
      continue;
    }
    graph->GetNode(word, true)->SetLevel(graph->Levels(level));
  }
  std::istringstream pairs(edges);
  while (pairs >> word) {
    const size_t dash = word.find('-');
    graph->GetEdge(graph->GetNode(word.substr(0, dash), false), graph->GetNode(word.substr(dash + 1), false), true);
  }
  return graph;
}

TMinimizeCrossingsStats Minimize(TLvlGraph& graph) {
  TMinimizeCrossingsStats stats;
  MinimizeCrossings(graph, &stats);
  return stats;
}

// Gives the state a generator has after that many raw draws, to check how many a run made: 3
// shuffles of 10 nodes must end where 30 draws do.
std::mt19937 GeneratorAfter(uint64_t draws, uint32_t seed = std::mt19937::default_seed) {
  std::mt19937 gen(seed);
  gen.discard(draws);
  return gen;
}

TEST(MinimizeCrossingsTest, MatchesThePlainImplementationOnRandomLayeredGraphs) {
  struct TBatch {
    uint64_t firstSeed;
    int count;
    TLayeredShape shape;
  };
  const TBatch batches[] = {{1000, 300, {}}, {5000, 12, {.maxLevels = 8, .maxLevelSize = 30}}};
  // Each tally must end above 5, so new seeds or shapes can fail the test even when both
  // implementations agree.
  int notSearched = 0, withoutCrossings = 0, reachedZero = 0, stoppedByLimit = 0;
  for (const TBatch& batch : batches)
    for (uint64_t seed = batch.firstSeed; seed < batch.firstSeed + batch.count; ++seed) {
      SCOPED_TRACE("seed " + std::to_string(seed));
      // Two separate graphs, because each run reorders its own in place. Their equality is
      // asserted first, as later differences would otherwise prove nothing.
      auto fast = MakeRandomLayeredGraph(seed, batch.shape);
      auto plain = MakeRandomLayeredGraph(seed, batch.shape);
      ASSERT_EQ(DescribeOrder(*fast), DescribeOrder(*plain));
      ASSERT_EQ(DescribeEdges(*fast), DescribeEdges(*plain));

      ReseedRandom(static_cast<uint32_t>(seed));
      const TMinimizeCrossingsStats fastStats = Minimize(*fast);
      // Saved before the reseeding below overwrites the shared state.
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
      // The recount shows that the graph was left in the best order found, not merely the last one
      // tried.
      if (fastStats.bestCrossings) {
        EXPECT_EQ(CountLevelCrossings(*fast), *fastStats.bestCrossings);
      }

      notSearched += !fastStats.searched;
      // An empty optional equals no number and is less than every number, so runs without a start
      // count add nothing here or to reachedZero.
      withoutCrossings += fastStats.startCrossings == 0;
      reachedZero += fastStats.bestCrossings == 0 && fastStats.startCrossings > 0;
      const int64_t n = fast->NodeCount();
      // The limit is the square of the node count, capped at 100000: 400 steps for 20 nodes, and
      // the cap from 317 nodes on.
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
