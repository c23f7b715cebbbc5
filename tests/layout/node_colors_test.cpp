/*
 * Checks the path from a node count to painted colours: BuildPalette makes one 16-bit colour per
 * node, SetNodeColors hands them out in node order, and ToGraphicsColor reduces them to 8 bits per
 * channel. The palette tests pin exact channel values, their order and their distinctness. The
 * graph tests pin which repaint reports a change of palette causes and what happens when the
 * palette is too short. DarkenColor is tested apart, on packed colours alone.
 */
#include "layout/node_colors.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "graph/lvl_graph.h"
#include "test_support.h"

namespace gozinto {
namespace {

using Values = std::vector<uint16_t>;

// The set sorts the values and drops repeats, leaving the distinct steps of one channel whatever
// the palette order.
Values ChannelValues(const TKynCtrlPalette& palette, uint16_t TColor16::*channel) {
  std::set<uint16_t> values;
  for (const TColor16& color : palette) values.insert(color.*channel);
  return Values(values.begin(), values.end());
}

TEST(NodeColorsTest, PaletteTable) {
  struct TCase {
    int32_t count;
    Values red;
    Values green;
    Values blue;
  };
  // The colours fill a grid whose channels gain steps in the order red, green, blue until it holds
  // the count: 2 is 2x1x1, 3 needs 2x2x1, 9 needs 3x2x2. With n steps, step k is 65534 * k / n
  // rounded down, so three steps give 21844, 43689 and 65534.
  const TCase cases[] = {
      {1, {65534}, {65534}, {65534}},
      {2, {32767, 65534}, {65534}, {65534}},
      {3, {32767, 65534}, {32767, 65534}, {65534}},
      {8, {32767, 65534}, {32767, 65534}, {32767, 65534}},
      {9, {21844, 43689, 65534}, {32767, 65534}, {32767, 65534}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.count);
    const TKynCtrlPalette palette = BuildPalette(c.count);
    ASSERT_EQ(palette.size(), static_cast<size_t>(c.count));
    EXPECT_EQ(ChannelValues(palette, &TColor16::red), c.red);
    EXPECT_EQ(ChannelValues(palette, &TColor16::green), c.green);
    EXPECT_EQ(ChannelValues(palette, &TColor16::blue), c.blue);
    EXPECT_EQ(ChannelValues(palette, &TColor16::alpha), Values{0});
  }
  EXPECT_EQ(BuildPalette(3), (TKynCtrlPalette{{32767, 32767, 65534, 0},
                                              {65534, 32767, 65534, 0},
                                              {32767, 65534, 65534, 0}}));
  // Red changes fastest: the first three of nine differ only in red.
  const TKynCtrlPalette nine = BuildPalette(9);
  EXPECT_EQ(nine[0], (TColor16{21844, 32767, 32767, 0}));
  EXPECT_EQ(nine[1], (TColor16{43689, 32767, 32767, 0}));
  EXPECT_EQ(nine[2], (TColor16{65534, 32767, 32767, 0}));
  EXPECT_EQ(nine[3], (TColor16{21844, 65534, 32767, 0}));
  EXPECT_TRUE(BuildPalette(0).empty());
  EXPECT_TRUE(BuildPalette(-1).empty());
}

TEST(NodeColorsTest, LargerPalettesAreDistinctAndInRange) {
  // 27 fills a 3x3x3 grid exactly and 28 is one too many for it; likewise 4097 is one more than 16
  // cubed.
  for (int32_t count : {27, 28, 100, 1000, 4097}) {
    SCOPED_TRACE(count);
    const TKynCtrlPalette palette = BuildPalette(count);
    std::set<std::tuple<uint16_t, uint16_t, uint16_t>> distinct;
    for (const TColor16& color : palette) {
      distinct.emplace(color.red, color.green, color.blue);
      EXPECT_LE(std::max({color.red, color.green, color.blue}), 65534);
    }
    EXPECT_EQ(distinct.size(), palette.size());
  }
}

TEST(NodeColorsTest, EightNodesPaintAsTheCornersOfTheCube) {
  auto graph = test::MakeGraph("b;a\nd;c\nf;e\nh;g");
  graph->SetNodeColors(BuildPalette(graph->NodeCount()));
  // Red sits in the lowest byte and blue in the highest. Only the high byte of each channel
  // survives: 32767 becomes 0x7F and 65534 becomes 0xFF.
  const TGraphicsColor expected[] = {0x7F7F7F, 0x7F7FFF, 0x7FFF7F, 0x7FFFFF,
                                     0xFF7F7F, 0xFF7FFF, 0xFFFF7F, 0xFFFFFF};
  for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(ToGraphicsColor(graph->Nodes(i)->Color()), expected[i]) << i;
}

TEST(NodeColorsTest, RecolouringWithTheSameColoursAsksForNoRepaint) {
  auto graph = test::MakeGraph("b;a\nc;a");
  graph->SetNodeColors(BuildPalette(3));
  test::TReportLog log(*graph);
  graph->SetNodeColors(BuildPalette(3));
  EXPECT_TRUE(log.entries.empty());
  graph->SetNodeColors(BuildPalette(5));  // blue changes for all three
  EXPECT_EQ(log.entries.size(), 3u);
}

TEST(NodeColorsTest, AShortPaletteIsRefusedBeforeAnyNodeChanges) {
  auto graph = test::MakeGraph("b;a\nc;a");
  // Index 2 is the first colour missing for three nodes. The loop below then checks that the first
  // two nodes, which had colours available, were not painted either.
  EXPECT_EQ(test::ErrorOf([&] { graph->SetNodeColors(BuildPalette(2)); }), "raised: \"List index (2) out of bounds\"");
  for (const TLvlGraphNode* node : graph->NodeList()) EXPECT_EQ(node->Color(), TColor16{});
}

TEST(NodeColorsTest, DarkenColor) {
  // Each of the three low bytes is halved on its own and rounded down, so 0x000100 gives 0 with no
  // bit passing into the red byte. The top byte is dropped.
  const std::pair<TGraphicsColor, TGraphicsColor> cases[] = {
      {0xFFFFFF, 0x7F7F7F}, {0x0000FF, 0x00007F}, {0x80FFFFFF, 0x7F7F7F},
      {0x000100, 0x000000}, {0x010101, 0x000000}, {0x808080, 0x404040}, {0, 0},
  };
  for (const auto& [color, darker] : cases) EXPECT_EQ(DarkenColor(color), darker) << std::hex << color;
}

}  // namespace
}  // namespace gozinto
