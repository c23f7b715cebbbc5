#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "graph/lvl_graph.h"
#include "test_support.h"

namespace gozinto {
namespace {

// a -> b and a -> c with the given weights, b and c on level 1.
std::unique_ptr<TLvlGraph> TwoLevels(float weightB, float weightC) {
  auto graph = test::MakeGraph("b;a\nc;a");
  graph->SetLevelCount(2);
  graph->GetNode("b", false)->SetLevel(graph->Levels(1));
  graph->GetNode("c", false)->SetLevel(graph->Levels(1));
  graph->GetEdge("a", "b", false)->SetWeight(weightB);
  graph->GetEdge("a", "c", false)->SetWeight(weightC);
  return graph;
}

std::vector<int32_t> Sizes(const TLvlGraph& graph) {
  std::vector<int32_t> sizes;
  for (const TLvlGraphNode* node : graph.NodeList()) sizes.push_back(node->DrawSize());
  return sizes;
}

TEST(ScaleNodeSizesTest, ScaleTable) {
  struct Case {
    const char* name;
    float weightB, weightC;
    int32_t gapInFront, gapBehind, maxTotal, minEdgeWidth, preferred, minNodeSize;
    float scale;
    std::vector<int32_t> sizes;  // a, b, c
  };
  const Case cases[] = {
      // No weights: no fit limits, every node MinNodeSize + 0.5 rounded half to even.
      {"unweighted, 16", 0, 0, 0, 0, 2160, 1, 606, 16, 16, {16, 16, 16}},
      {"unweighted, 17", 0, 0, 0, 0, 2160, 1, 606, 17, 17, {18, 18, 18}},
      // Level 0 holds weight 10 (a's out-weight): 300 / 10 caps the node scale 40 at 30.
      {"preferred fit", 4, 6, 0, 0, 2160, 1, 300, 160, 30, {300, 120, 180}},
      // The lightest edge (4) must stay 1 pixel wide: 1/4 wins over 1/10. b is 4 x 0.25 + 0.5
      // = 1.5 pixels, rounded half to even.
      {"edge width raises", 4, 6, 0, 0, 2160, 1, 1, 1, 0.25f, {3, 2, 2}},
      // Gaps of 2 x (5 + 5) on level 1 leave 280 of the preferred 300 for weight 10.
      {"gaps count", 4, 6, 5, 5, 2160, 1, 300, 160, 28, {280, 112, 168}},
      // MaxTotalSize caps everything, also the edge-width scale.
      {"max fit caps", 4, 6, 0, 0, 5, 100, 300, 100, 0.5f, {6, 2, 4}},
      // Clamps: a negative edge width is 0, preferred is at least 1.
      {"clamped limits", 1, 1, 0, 0, 2160, -3, -7, 4, 0.5f, {2, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto graph = TwoLevels(c.weightB, c.weightC);
    float pixelPerWeight = -1;
    graph->ScaleNodeSizes(c.gapInFront, c.gapBehind, c.maxTotal, c.minEdgeWidth, c.preferred,
                          c.minNodeSize, pixelPerWeight);
    EXPECT_FLOAT_EQ(pixelPerWeight, c.scale);
    EXPECT_EQ(Sizes(*graph), c.sizes);
  }
}

TEST(ScaleNodeSizesTest, LightNodesGrowToTheMinimumWeight) {
  auto graph = TwoLevels(2, 0);  // c has no weight: it is drawn as heavy as the lightest edge
  float pixelPerWeight = 0;
  graph->ScaleNodeSizes(0, 0, 2160, 1, 1000, 10, pixelPerWeight);
  EXPECT_FLOAT_EQ(pixelPerWeight, 5);
  EXPECT_EQ(Sizes(*graph), (std::vector<int32_t>{10, 10, 10}));
}

TEST(ScaleNodeSizesTest, TinyWeightsKeepAFiniteScaleAndTheSizesOfHeavierOnes) {
  // Every pair is drawn as the same pair times a power of two (which float arithmetic keeps
  // exact) would be; the scale stays finite and never passes the true one.
  struct Case {
    const char* name;
    float weightB, weightC;
  };
  const float smallest = std::numeric_limits<float>::denorm_min();
  const float normal = std::numeric_limits<float>::min();
  const Case cases[] = {{"smallest subnormal", smallest, smallest},
                        {"subnormals", 3 * smallest, 5 * smallest},
                        {"subnormal and zero", 1e-40f, 0},
                        {"smallest normal", normal, 2 * normal},
                        {"near the edge", 1e-37f, 3e-37f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto graph = TwoLevels(c.weightB, c.weightC);
    float pixelPerWeight = 0;
    graph->ScaleNodeSizes(2, 3, 2160, 1, 588, 18, pixelPerWeight);
    EXPECT_TRUE(std::isfinite(pixelPerWeight));
    EXPECT_GT(pixelPerWeight, 0);
    const int exponent = -std::ilogb(c.weightB + c.weightC);
    auto heavier = TwoLevels(std::ldexp(c.weightB, exponent), std::ldexp(c.weightC, exponent));
    float heavierScale = 0;
    heavier->ScaleNodeSizes(2, 3, 2160, 1, 588, 18, heavierScale);
    EXPECT_EQ(Sizes(*graph), Sizes(*heavier));
    for (int32_t size : Sizes(*graph)) EXPECT_LE(size, 2160);
    EXPECT_LE(static_cast<double>(pixelPerWeight), std::ldexp(static_cast<double>(heavierScale), exponent));
  }
}

TEST(MinimizeOverlappingsTest, FirstNodeAlwaysMovesOthersOnlyDown) {
  auto graph = test::MakeGraph("b;a\nc;a");
  graph->SetLevelCount(2);
  TLvlGraphNode* hidden = graph->CreateHiddenNode(0);
  TLvlGraphNode* late = graph->GetNode("late", true);  // a, b, c, hidden, late on level 0
  for (TLvlGraphNode* node : graph->NodeList()) node->SetDrawSize(10);
  graph->Nodes(0)->SetDrawPosition(500);
  graph->Nodes(1)->SetDrawPosition(100);  // b: below its minimum, keeps its place
  hidden->SetDrawPosition(0);
  late->SetDrawPosition(0);
  graph->MinimizeOverlappings(20, 3, 2, -1);
  // a: 20 + 3 = 23 (moved up); b: 100 > 23 + 10 + 5; c: 110 + 5; hidden: 125 + 1; late: 136 + 5
  std::vector<int32_t> positions;
  for (const TLvlGraphNode* node : graph->Levels(0)->NodeList()) positions.push_back(node->DrawPosition());
  EXPECT_EQ(positions, (std::vector<int32_t>{23, 100, 115, 126, 141}));
  EXPECT_THROW(graph->MinimizeOverlappings(0, 1, 1, 2), ELvlGraphError);
}

TEST(MinimizeOverlappingsTest, SumsBeyondTheIntegerRangeDoNotTrap) {
  auto graph = test::MakeGraph("b;a\nc;a");
  graph->Nodes(0)->SetDrawSize(std::numeric_limits<int32_t>::max());
  graph->MinimizeOverlappings(std::numeric_limits<int32_t>::max(), 1, 1, 0);
  EXPECT_EQ(graph->Nodes(0)->DrawPosition(), std::numeric_limits<int32_t>::min());
}

}  // namespace
}  // namespace gozinto
