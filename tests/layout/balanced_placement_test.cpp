#include "layout/balanced_placement.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sstream>

#include "graph/lvl_graph.h"
#include "layout/crossings/random_layered_graph.h"

namespace gozinto {
namespace {

// Header 20, gaps 3 before and 2 after a node: the first node of a level starts at 23, a
// visible node 5 pixels after its predecessor's end, a hidden one 1 pixel after.
constexpr TBalancedPlacementOptions kOptions{.minPos = 20, .nodeGapInFront = 3, .nodeGapBehind = 2,
                                             .pixelPerWeight = 0, .maxHeightFactor = 0};

struct TFixture {
  std::unique_ptr<TLvlGraph> graph = std::make_unique<TLvlGraph>();
  std::map<std::string, TLvlGraphNode*> nodes;

  // Levels top to bottom as names separated by spaces, "#x" a hidden node; edges
  // "source>target". Every node is 10 pixels tall.
  TFixture(const std::vector<std::string>& levels, const std::vector<std::string>& edges) {
    graph->SetLevelCount(static_cast<int32_t>(levels.size()));
    for (size_t level = 0; level < levels.size(); ++level) {
      std::istringstream names(levels[level]);
      for (std::string name; names >> name;) {
        TLvlGraphNode* node = name[0] == '#' ? graph->CreateHiddenNode(static_cast<int32_t>(level))
                                             : graph->GetNode(name, true);
        node->SetLevel(graph->Levels(static_cast<int32_t>(level)));
        nodes[name] = node;
      }
    }
    for (const std::string& edge : edges) {
      const size_t arrow = edge.find('>');
      graph->GetEdge(nodes.at(edge.substr(0, arrow)), nodes.at(edge.substr(arrow + 1)), true);
    }
    graph->ApplyNodeSizes(10, 1);
  }

  int32_t Y(const std::string& name) const { return nodes.at(name)->DrawPosition(); }
};

// Whatever a placement did: every level in its order with the built-in pass's gaps, the
// first node at least at the top. Returns the drawing's bottom.
int64_t ExpectGapsKept(const TLvlGraph& graph, const TBalancedPlacementOptions& options) {
  int64_t bottom = 0;
  for (const TLvlGraphLevel* level : graph.LevelList()) {
    const TLvlGraphNode* prev = nullptr;
    for (const TLvlGraphNode* node : level->NodeList()) {
      const int64_t least = !prev ? int64_t{options.minPos} + options.nodeGapInFront
                            : node->Visible() ? prev->DrawPositionEnd() + options.nodeGapBehind + options.nodeGapInFront
                                              : prev->DrawPositionEnd() + 1;
      EXPECT_GE(node->DrawPosition(), least) << "level " << level->Index();
      bottom = std::max(bottom, node->DrawPositionEnd());
      prev = node;
    }
  }
  return bottom;
}

TEST(BalancedPlacementTest, LongEdgeChainRunsStraight) {
  // a stands below p1 and p2; its long edge to d runs through #h1 and #h2 at a's height,
  // and d, pulled harder by the chain than by r, lines up with it.
  TFixture f({"p1 p2 a", "q #h1", "r #h2", "d"},
             {"p1>q", "p2>q", "a>#h1", "#h1>#h2", "#h2>d", "q>r", "r>d"});
  PlaceNodesBalanced(*f.graph, kOptions);
  EXPECT_EQ(f.Y("a"), 53);
  EXPECT_EQ(f.Y("#h1"), 53);
  EXPECT_EQ(f.Y("#h2"), 53);
  EXPECT_EQ(f.Y("d"), 53);
  // q as close to d as its parts allow (anywhere between them costs the same), r free
  // between q and the chain, halfway.
  EXPECT_EQ(f.Y("q"), 38);
  EXPECT_EQ(f.Y("r"), 40);
  EXPECT_EQ(WeightedVerticalLength(*f.graph, 0), (38 - 23) + (40 - 38) + (53 - 40));
  ExpectGapsKept(*f.graph, kOptions);
}

TEST(BalancedPlacementTest, PartCentresOnItsAssemblies) {
  struct Case {
    const char* name;
    std::vector<std::string> levels, edges;
    std::map<std::string, int32_t> expected;
  };
  const Case cases[] = {
      {"between two assemblies", {"x", "A B C"}, {"x>A", "x>C"}, {{"x", 38}, {"A", 23}, {"B", 38}, {"C", 53}}},
      {"in line with one", {"x", "A B C"}, {"x>C"}, {{"x", 53}, {"C", 53}}},
      {"two parts around their assembly", {"x y z", "A"}, {"x>A", "z>A"}, {{"A", 38}}},
      {"an unconnected node moves up", {"x", "A B"}, {"x>B"}, {{"A", 23}, {"B", 38}, {"x", 38}}},
      // Two assemblies below pull harder than one above.
      {"median of three", {"x", "A B C D"}, {"x>A", "x>C", "x>D"}, {{"x", 53}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFixture f(c.levels, c.edges);
    PlaceNodesBalanced(*f.graph, kOptions);
    for (const auto& [name, y] : c.expected) EXPECT_EQ(f.Y(name), y) << name;
    ExpectGapsKept(*f.graph, kOptions);
  }
}

TEST(BalancedPlacementTest, GapsAndHeaderHold) {
  // The long edge pulls b down to c's height; a hidden node needs 1 pixel only.
  TFixture f({"a b", "#h c d", "e"}, {"b>#h", "#h>e", "a>c", "a>d"});
  for (const TBalancedPlacementOptions& options :
       {kOptions, TBalancedPlacementOptions{.minPos = 0, .nodeGapInFront = 0, .nodeGapBehind = 0},
        TBalancedPlacementOptions{.minPos = 100, .nodeGapInFront = 40, .nodeGapBehind = 7}}) {
    PlaceNodesBalanced(*f.graph, options);
    ExpectGapsKept(*f.graph, options);
    EXPECT_EQ(f.Y("#h"), int64_t{options.minPos} + options.nodeGapInFront);
  }
}

TEST(BalancedPlacementTest, HeightStaysWithinTheFactor) {
  // Unlimited, the chain's #w would sit level with the bottom node of a tall level and x
  // below it.
  TFixture f({"a b c d e", "#w x"}, {"#w>e", "x>e"});
  TBalancedPlacementOptions options = kOptions;
  PlaceNodesBalanced(*f.graph, options);
  const int64_t free = ExpectGapsKept(*f.graph, options);
  options.maxHeightFactor = 1.0;
  PlaceNodesBalanced(*f.graph, options);
  const int64_t limited = ExpectGapsKept(*f.graph, options);
  EXPECT_EQ(free, 83 + 15 + 10);
  EXPECT_EQ(limited, 23 + 4 * 15 + 10);
}

// Random layered graphs with random weights, sized as the control sizes them.
std::unique_ptr<TLvlGraph> SizedRandomGraph(uint64_t seed, float& pixelPerWeight) {
  auto graph = test::MakeRandomLayeredGraph(seed, {.maxLevels = 7, .maxLevelSize = 9});
  std::mt19937 gen(static_cast<uint32_t>(seed));
  for (TLvlGraphNode* node : graph->NodeList())
    for (TLvlGraphEdge* edge : node->OutEdgeList()) edge->SetWeight(gen() % 3 == 0 ? 0.0f : float(gen() % 5));
  graph->ScaleNodeSizes(3, 2, 2000, 1, 300, 10, pixelPerWeight);
  return graph;
}

TEST(BalancedPlacementTest, RandomGraphsNeverWorseThanStacked) {
  for (uint64_t seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE(seed);
    float scale = 0;
    auto graph = SizedRandomGraph(seed, scale);
    const std::string order = test::DescribeOrder(*graph);
    TBalancedPlacementOptions options = kOptions;
    options.pixelPerWeight = scale;
    options.maxHeightFactor = seed % 2 ? 1.2 : 0;
    graph->MinimizeOverlappings(options.minPos, options.nodeGapInFront, options.nodeGapBehind, -1);
    const int64_t stackedTotal = WeightedVerticalLength(*graph, scale);
    const int64_t stackedBottom = ExpectGapsKept(*graph, options);
    PlaceNodesBalanced(*graph, options);
    EXPECT_EQ(test::DescribeOrder(*graph), order);
    const int64_t bottom = ExpectGapsKept(*graph, options);
    EXPECT_LE(WeightedVerticalLength(*graph, scale), stackedTotal);
    if (options.maxHeightFactor > 0) {
      EXPECT_LE(bottom, static_cast<int64_t>(1.2 * static_cast<double>(stackedBottom)));
    }
  }
}

TEST(BalancedPlacementTest, SameGraphSamePositions) {
  for (uint64_t seed : {5u, 17u, 99u}) {
    float scale = 0;
    auto first = SizedRandomGraph(seed, scale);
    auto second = SizedRandomGraph(seed, scale);
    // Positions left by an earlier layout make no difference.
    for (TLvlGraphNode* node : second->NodeList()) node->SetDrawPosition(1000);
    PlaceNodesBalanced(*first, {.pixelPerWeight = scale});
    PlaceNodesBalanced(*second, {.pixelPerWeight = scale});
    for (int32_t i = 0; i < first->NodeCount(); ++i)
      EXPECT_EQ(first->Nodes(i)->DrawPosition(), second->Nodes(i)->DrawPosition()) << seed << " node " << i;
  }
}

}  // namespace
}  // namespace gozinto
