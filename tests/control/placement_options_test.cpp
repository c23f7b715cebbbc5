// The control's opt-in options for readable drawings: the balanced placement and spread
// edge ends, on real controls painted offscreen.

#include <gtest/gtest.h>

#include "control_fixture.h"
#include "graph/rounding.h"
#include "layout/balanced_placement.h"
#include "layout/random.h"
#include "test_support.h"

namespace gozinto {
namespace {

QRgb Pixel(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }
constexpr QRgb kWhite = 0xFFFFFF;

std::vector<int32_t> Positions(const TLvlGraph& graph) {
  std::vector<int32_t> positions;
  for (const TLvlGraphNode* node : graph.NodeList()) positions.push_back(node->DrawPosition());
  return positions;
}

// A bicycle small enough to check by eye: the frame's parts stack above the wheel's.
constexpr const char* kBicycle =
    "Bicycle;Frame\nBicycle;Wheel\nFrame;Tube\nFrame;Fork\nFrame;Saddle\nWheel;Rim\nWheel;Spoke\nBicycle;Bell";

TEST(PlacementOptionsTest, BalancedPlacementRunsAfterTheFixedPass) {
  auto control = test::ShowControl(kBicycle);
  control->SetCaption("Bicycle");
  control->SetOptions(control->Options() | lgoBalancedPlacement);
  control->AutoLayout();
  TLvlGraph& graph = *control->Graph();
  const std::vector<int32_t> balanced = Positions(graph);

  // The same placement called on its own with the run's values gives the same positions.
  const int32_t gapInFront = control->NodeStyle()->GapTop() + control->TextHeight();
  PlaceNodesBalanced(graph, {.minPos = control->HeaderHeight(), .nodeGapInFront = gapInFront,
                             .nodeGapBehind = control->NodeStyle()->GapBottom(),
                             .pixelPerWeight = control->PixelPerWeight()});
  EXPECT_EQ(Positions(graph), balanced);
  // The wheel sits between its parts, not at the top of its level.
  const TLvlGraphNode* wheel = graph.GetNode("Wheel", false);
  EXPECT_GT(wheel->DrawPosition(), control->HeaderHeight() + gapInFront);
  const int64_t rim = graph.GetNode("Rim", false)->DrawCenter();
  const int64_t spoke = graph.GetNode("Spoke", false)->DrawCenter();
  const int64_t top = std::min(rim, spoke), bottom = std::max(rim, spoke);
  EXPECT_GE(wheel->DrawCenter(), top);
  EXPECT_LE(wheel->DrawCenter(), bottom);

  // Switched off, the built-in placement stacks the levels from the top again, as it does
  // on nodes that were never placed.
  control->SetOptions(control->Options() & ~TLvlGraphCtrlOptions(lgoBalancedPlacement));
  control->AutoLayout();
  const std::vector<int32_t> builtIn = Positions(graph);
  for (TLvlGraphNode* node : graph.NodeList()) node->SetDrawPosition(0);
  graph.MinimizeOverlappings(0, 1, 1, -1);
  graph.MinimizeOverlappings(control->HeaderHeight(), gapInFront, control->NodeStyle()->GapBottom(), -1);
  EXPECT_EQ(builtIn, Positions(graph));
  EXPECT_NE(builtIn, balanced);
}

TEST(PlacementOptionsTest, SpreadEdgeEndsInTheOrderOfTheNeighbours) {
  // Part A goes into three assemblies; its edges weigh 0.
  auto control = test::ShowControl("B;A\nC;A\nD;A");
  control->EdgeStyle()->SetShape(lgesStraight);
  control->AutoLayout();
  control->SetOptions(control->Options() & ~TLvlGraphCtrlOptions(lgoAutoLayout));
  TLvlGraph& graph = *control->Graph();
  const TLvlGraphNode* a = graph.GetNode("A", false);
  const int32_t x = a->Level()->DrawPosition() + control->NodeStyle()->Width();
  const int32_t y = a->DrawPosition();
  const int32_t size = a->DrawSize();
  ASSERT_EQ(size, 10);

  const QImage centred = test::Paint(*control);
  EXPECT_NE(Pixel(centred, x, y + 5), kWhite);
  EXPECT_EQ(Pixel(centred, x, y + 2), kWhite);
  EXPECT_EQ(Pixel(centred, x, y + 7), kWhite);

  control->SetOptions(control->Options() | lgoSpreadEdgeEnds);
  const QImage spread = test::Paint(*control);
  for (int32_t end : {2, 5, 7}) EXPECT_NE(Pixel(spread, x, y + end), kWhite) << end;
  EXPECT_EQ(Pixel(spread, x, y + 3), kWhite);
  // The highest assembly gets the highest end: the edges do not cross at A.
  std::vector<std::pair<int64_t, int32_t>> targetsAndEnds;
  for (const TLvlGraphEdge* edge : a->OutEdgeList())
    targetsAndEnds.emplace_back(edge->Target()->DrawCenter(), edge->DrawnAt().top);
  std::sort(targetsAndEnds.begin(), targetsAndEnds.end());
  EXPECT_EQ(targetsAndEnds[0].second, y + 2);
  EXPECT_EQ(targetsAndEnds[1].second, y + 5);
  EXPECT_EQ(targetsAndEnds[2].second, y + 7);
  // An assembly's single in-edge still ends at its centre.
  for (const TLvlGraphEdge* edge : a->OutEdgeList())
    EXPECT_EQ(edge->DrawnAt().bottom, edge->Target()->DrawCenter());
}

TEST(PlacementOptionsTest, WeightedSidesKeepTheirBand) {
  auto control = test::ShowControl("B;A\nC;A");
  control->AutoLayout();
  TLvlGraph& graph = *control->Graph();
  graph.GetEdge("A", "B", false)->SetWeight(1);
  control->SetOptions((control->Options() | lgoSpreadEdgeEnds) & ~TLvlGraphCtrlOptions(lgoAutoLayout));
  test::Paint(*control);
  const TLvlGraphNode* a = graph.GetNode("A", false);
  // The side weighs 1, so both edges start in its band around the centre, not spread.
  EXPECT_EQ(graph.GetEdge("A", "C", false)->DrawnAt().top,
            a->DrawCenter() - RoundHalfEven(control->PixelPerWeight()) / 2 + RoundHalfEven(control->PixelPerWeight()));
}

}  // namespace
}  // namespace gozinto
