#include "layout/crossings/thorough_crossings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "graph/input_file.h"
#include "graph/lvl_graph.h"
#include "layout/crossings/crossing_count.h"
#include "layout/crossings/minimize_crossings.h"
#include "layout/random.h"
#include "random_layered_graph.h"
#include "test_support.h"
#include "test_data.h"

namespace gozinto::test {
namespace {

TThoroughCrossingsStats Minimize(TLvlGraph& graph, const TThoroughCrossingsOptions& options = {}) {
  TThoroughCrossingsStats stats;
  MinimizeCrossingsThoroughly(graph, options, &stats);
  return stats;
}

// Small graphs whose fewest crossings are known, each given in an order that crosses more.
TEST(ThoroughCrossingsTest, ReachesTheKnownOptimum) {
  struct TCase {
    const char* name;
    const char* levels;
    const char* edges;
    int64_t start;
    int64_t optimum;
  };
  const TCase cases[] = {
      {"one pair the wrong way round", "u v | a b", "u-b v-a", 1, 0},
      {"K2,2: one crossing in every order", "u v | a b", "u-a u-b v-a v-b", 1, 1},
      {"K3,3: nine crossings in every order", "u v w | a b c", "u-a u-b u-c v-a v-b v-c w-a w-b w-c", 9, 9},
      {"a tree listed against its branches", "r | a b c | a1 b1 c1 a2 b2 c2",
       "r-a r-b r-c a-a2 b-b1 c-c2 a-a1 b-b2 c-c1", 3, 0},
      {"a reversed ladder", "a b c d | d2 c2 b2 a2 | a3 b3 c3 d3",
       "a-a2 b-b2 c-c2 d-d2 a2-a3 b2-b3 c2-c3 d2-d3", 12, 0},
      // The K2,2 keeps its crossing whatever the rest of the graph does.
      {"K2,2 beside a path", "u v x | a b y | p", "u-a u-b v-a v-b x-y a-p y-p", 1, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto graph = MakeLayered(c.levels, c.edges);
    ASSERT_EQ(CountLevelCrossings(*graph), c.start);
    const TThoroughCrossingsStats stats = Minimize(*graph);
    EXPECT_TRUE(stats.searched);
    EXPECT_EQ(stats.startCrossings, c.start);
    EXPECT_EQ(stats.bestCrossings, c.optimum);
    EXPECT_EQ(CountLevelCrossings(*graph), c.optimum) << DescribeLevels(*graph);
  }
}

// Per node: its level and its edges, all of which must stay.
std::map<std::string, std::string> LevelsAndEdges(const TLvlGraph& graph) {
  std::map<std::string, std::string> result;
  for (int32_t i = 0; i < graph.NodeCount(); ++i) {
    const TLvlGraphNode* node = graph.Nodes(i);
    std::string& text = result[std::to_string(i)];
    text = std::to_string(node->Level()->Index()) + ":";
    for (const TLvlGraphEdge* edge : node->OutEdgeList())
      text += " " + std::to_string(graph.NodeList().IndexOf(edge->Target())) + (edge->BackEdge() ? "*" : "");
  }
  return result;
}

// Random layered graphs with every kind of edge the step ignores, under several option
// sets: nodes only move inside their levels, the count never grows, the stats tell the
// truth, two runs agree and the process-wide generator is never drawn from.
TEST(ThoroughCrossingsTest, PermutesWithinLevelsNeverWorsensAndIsDeterministic) {
  TThoroughCrossingsOptions lean;
  lean.shuffledStarts = 0;
  lean.maxIterations = 1;
  lean.siftRounds = 0;
  lean.finishingPass = false;
  TThoroughCrossingsOptions narrow;
  narrow.siftWindow = 1;
  narrow.transposePasses = 1;
  narrow.seed = 99;
  const TThoroughCrossingsOptions optionSets[] = {{}, lean, narrow};
  int improved = 0;
  for (uint64_t seed = 1; seed <= 60; ++seed) {
    for (const TThoroughCrossingsOptions& options : optionSets) {
      SCOPED_TRACE("graph seed " + std::to_string(seed) + ", option seed " + std::to_string(options.seed));
      auto graph = MakeRandomLayeredGraph(seed, {.maxLevels = 6, .maxLevelSize = 10});
      auto twin = MakeRandomLayeredGraph(seed, {.maxLevels = 6, .maxLevelSize = 10});
      const std::map<std::string, std::string> before = LevelsAndEdges(*graph);
      const int64_t start = CountLevelCrossings(*graph);
      ReseedRandom(5);
      const std::mt19937 generator = RandomState();

      const TThoroughCrossingsStats stats = Minimize(*graph, options);
      EXPECT_EQ(RandomState(), generator);
      EXPECT_EQ(LevelsAndEdges(*graph), before);
      const int64_t end = CountLevelCrossings(*graph);
      EXPECT_LE(end, start);
      if (stats.searched) {
        EXPECT_EQ(stats.startCrossings, start);
        EXPECT_EQ(stats.bestCrossings, end);
      }
      improved += end < start;

      Minimize(*twin, options);
      EXPECT_EQ(DescribeOrder(*twin), DescribeOrder(*graph));
    }
  }
  EXPECT_GT(improved, 30);
}

// A graph of the layout vectors (north/), levelled and split as the viewer does it.
std::unique_ptr<TLvlGraph> LevelledNorthGraph(const std::string& name) {
  const std::filesystem::path file = VectorsDir() / "north" / (name + ".csv");
  auto graph = std::make_unique<TLvlGraph>();
  ReadGraphFile(*graph, file.string());
  graph->AssignLevels(true);
  graph->SplitLongEdges(lgesMergeHighest);
  return graph;
}

// g.78.3 can be drawn with a single crossing (proven by an exact solver), but only by moving
// a node of level 3 together with the seven nodes hanging from it: every stage that moves
// single nodes stops at 6 or more.
TEST(ThoroughCrossingsTest, SubtreeMovesReachTheMinimumWhereSingleNodeMovesStall) {
  auto graph = LevelledNorthGraph("g.78.3");
  auto twin = LevelledNorthGraph("g.78.3");
  ASSERT_GT(graph->NodeCount(), 50);
  TThoroughCrossingsOptions withoutSubtrees;
  withoutSubtrees.subtreeEdges = 0;
  Minimize(*twin, withoutSubtrees);
  EXPECT_GE(CountLevelCrossings(*twin), 6);
  const TThoroughCrossingsStats stats = Minimize(*graph);
  EXPECT_GT(stats.subtreeMoves, 0);
  EXPECT_EQ(CountLevelCrossings(*graph), 1);
}

// The built-in step as the first program run would do it: the thorough method must not end
// above it. Random graphs, and a North graph where the built-in step's order needs two
// adjacent levels reordered together, which no other start of the method reaches.
TEST(ThoroughCrossingsTest, NeverEndsAboveTheBuiltinStepOfAFreshProgram) {
  std::vector<std::unique_ptr<TLvlGraph>> graphs, twins;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    graphs.push_back(MakeRandomLayeredGraph(seed, {.maxLevels = 6, .maxLevelSize = 10}));
    twins.push_back(MakeRandomLayeredGraph(seed, {.maxLevels = 6, .maxLevelSize = 10}));
  }
  graphs.push_back(LevelledNorthGraph("g.78.3"));
  twins.push_back(LevelledNorthGraph("g.78.3"));
  ASSERT_GT(graphs.back()->NodeCount(), 50);
  for (size_t i = 0; i < graphs.size(); ++i) {
    SCOPED_TRACE("graph " + std::to_string(i));
    ReseedRandom();
    twins[i]->MinimizeCrossings();
    const int64_t builtin = CountLevelCrossings(*twins[i]);
    const TThoroughCrossingsStats stats = Minimize(*graphs[i]);
    if (!stats.searched) continue;
    // Earlier starts that reach 0 crossings end the search before the built-in one.
    if (stats.builtinCrossings || i + 1 == graphs.size()) {
      EXPECT_EQ(stats.builtinCrossings, builtin);
    }
    EXPECT_LE(CountLevelCrossings(*graphs[i]), builtin);
  }
}

// No level with two nodes, fewer than 2 levels or fewer than 3 nodes: nothing to reorder,
// and the graph is left exactly as it was.
TEST(ThoroughCrossingsTest, LeavesTooSmallGraphsAlone) {
  const std::pair<const char*, const char*> cases[] = {
      {"a | b | c", "a-b b-c"},
      {"a b c", ""},
      {"a | b", "a-b"},
  };
  for (const auto& [levels, edges] : cases) {
    SCOPED_TRACE(levels);
    auto graph = MakeLayered(levels, edges);
    const std::string before = DescribeLevels(*graph);
    const TThoroughCrossingsStats stats = Minimize(*graph);
    EXPECT_FALSE(stats.searched);
    EXPECT_FALSE(stats.bestCrossings.has_value());
    EXPECT_EQ(DescribeLevels(*graph), before);
  }
}

// The real pipeline: a graph read from lines, levelled and split as the viewer does it.
TEST(ThoroughCrossingsTest, WorksAfterLevellingAndSplitting) {
  auto graph = MakeGraph("P;A\nP;B\nQ;A\nQ;C\nA;x\nB;y\nC;x\nP;y\nQ;z\nA;A\nx;P");
  graph->AssignLevels(true);
  graph->SplitLongEdges(lgesMergeHighest);
  const std::string edges = DescribeEdges(*graph);
  const int64_t start = CountLevelCrossings(*graph);
  const TThoroughCrossingsStats stats = Minimize(*graph);
  EXPECT_EQ(DescribeEdges(*graph), edges);
  EXPECT_EQ(stats.startCrossings, start);
  EXPECT_EQ(CountLevelCrossings(*graph), stats.bestCrossings);
  EXPECT_LE(stats.bestCrossings, start);
}

}  // namespace
}  // namespace gozinto::test
