#include "layout/drawing_geometry.h"

#include <gtest/gtest.h>

#include <vector>

#include "graph/lvl_graph.h"
#include "test_support.h"

namespace gozinto {
namespace {

using test::ErrorOf;

TEST(DrawingGeometryTest, ColumnPositionsForEveryCaptionSide) {
  // Node width 10, gap left 2, gap right 3.
  const struct {
    const char* name;
    TCaptionSide side;
    std::vector<int32_t> widths;
    std::vector<int32_t> positions;
  } cases[] = {
      // Caption, gap left, node, gap right, next caption: 3 + 10 + 2, then + 10 + 3 + 30 + 2.
      {"left", TCaptionSide::left, {10, 30, 20}, {15, 60, 95}},
      // Centred columns: half of each neighbouring column apart, plus both gaps.
      {"top", TCaptionSide::top, {10, 30, 20}, {2, 27, 57}},
      {"bottom", TCaptionSide::bottom, {10, 30, 20}, {2, 27, 57}},
      // Node, gap right, caption, gap left, next node.
      {"right", TCaptionSide::right, {10, 30, 20}, {2, 27, 72}},
      // A first column narrower than the node: the half difference truncates towards zero.
      {"narrow first", TCaptionSide::top, {7, 10}, {1, 14}},
      {"none", TCaptionSide::left, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ColumnPositions(c.widths, TCaptionLayout{c.side, 10, 2, 3, 0, 0}), c.positions);
  }
}

TEST(DrawingGeometryTest, ColumnsBeyondThirtyTwoBitsAreRefused) {
  // Node width 10000 and gaps of 2: a level every 10,004 pixels, the first at 2. The last
  // of 214,661 levels ends at 2 + 214,660 × 10,004 + 20,004 = 2,147,478,646; one more would
  // end at 2,147,488,650, past 2³¹ − 1.
  const TCaptionLayout layout{TCaptionSide::top, 10000, 2, 2, 0, 0};
  std::vector<int32_t> widths(214661, 10000);
  const std::vector<int32_t> positions = ColumnPositions(widths, layout);
  EXPECT_EQ(positions.back(), 2 + 214660 * 10004);
  widths.resize(220000, 10000);
  EXPECT_EQ(ErrorOf([&] { ColumnPositions(widths, layout); }),
            "raised: \"The drawing is more than 2147483647 pixels wide (level 214661 would end at 2147488650): "
            "use narrower nodes or fewer levels\"");
  // Wide captions reach the limit with fewer levels: the second column starts at
  // 499,995,002 + 1,000,000,004 and reaches a caption width and the node past it.
  EXPECT_EQ(ErrorOf([&] { ColumnPositions(std::vector<int32_t>{1000000000, 1000000000}, layout); }),
            "raised: \"The drawing is more than 2147483647 pixels wide (level 1 would end at 2500005010): "
            "use narrower nodes or fewer levels\"");
}

TEST(DrawingGeometryTest, BandSlicesFollowTheWeightsInListOrder) {
  const struct {
    const char* name;
    int32_t center;
    float pixelPerWeight;
    std::vector<float> weights;
    std::vector<int32_t> tops;
  } cases[] = {
      // A band of 6 pixels centred on 100 starts at 97; slices of 1, 2 and 3 pixels.
      {"whole pixels", 100, 1, {1, 2, 3}, {97, 98, 100}},
      // The band: 0.5 × 3 = 1.5 rounds to 2, half of it is 1. The slices start 0, 0.5 and
      // 1 pixel into it: 0.5 rounds to 0.
      {"halves to even", 10, 0.5f, {1, 1, 1}, {9, 9, 10}},
      // Unweighted edges share one point: the centre.
      {"no weights", 50, 14, {0, 0}, {50, 50}},
      // A band far heavier than the drawing is tall: slices stop at the last row.
      // The band of 3e9 rows saturates at 2³¹ − 1, half of it above the centre: the third
      // slice would start beyond the last row and stops there.
      {"saturates", 2000000000, 1, {1e9f, 1e9f, 1e9f}, {926258177, 1926258177, 2147483647}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    float band = 0;
    for (float weight : c.weights) band += weight;
    TBandSlices slices(c.center, band, c.pixelPerWeight);
    std::vector<int32_t> tops;
    for (float weight : c.weights) tops.push_back(slices.Next(weight));
    EXPECT_EQ(tops, c.tops);
  }
}

TEST(DrawingGeometryTest, CaptionRectanglesBesideTheirNodes) {
  auto graph = test::MakeGraph("b;a");
  TLvlGraphNode* a = graph->GetNode("a", false);
  a->SetDrawPosition(100);
  a->SetDrawSize(21);  // centre 110
  // Node width 20; gaps left 2, right 3, top 4, bottom 5; text 30 × 14; level at x 50.
  const struct {
    TCaptionSide side;
    TRect32 rect;
  } cases[] = {
      {TCaptionSide::left, {18, 103, 48, 117}},     // 50 - 2 - 30; 110 - 7
      {TCaptionSide::right, {73, 103, 103, 117}},   // 50 + 20 + 3
      {TCaptionSide::top, {45, 82, 75, 96}},        // 50 + (20 - 30) / 2; 100 - 4 - 14
      {TCaptionSide::bottom, {45, 126, 75, 140}},   // 100 + 21 + 5
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.side));
    const TCaptionLayout layout{c.side, 20, 2, 3, 4, 5};
    EXPECT_EQ(CaptionRect(*a, 50, 30, 14, layout, 0, 0), c.rect);
    // Scrolled: the same rectangle, moved by the offsets.
    const TRect32 moved{c.rect.left - 7, c.rect.top - 9, c.rect.right - 7, c.rect.bottom - 9};
    EXPECT_EQ(CaptionRect(*a, 50, 30, 14, layout, 7, 9), moved);
  }
}

}  // namespace
}  // namespace gozinto
