/*
 * Runs the control's automatic layout on small graphs and checks what it leaves behind: the order
 * of its events, the positions and sizes of nodes and levels, and its state after a failure. The
 * tests fill the control's graph, set styles or handlers, call AutoLayout and then read the graph
 * back. LayoutNeeded and UpdateLock tell whether a run finished and let go: a failed run has to
 * leave the first set and the second at zero. Expected positions are built from the text height
 * and the measured caption widths, so they depend on the font in use.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>

#include "control/text_measure.h"
#include "control_fixture.h"
#include "test_support.h"

namespace gozinto {
namespace {

TEST(AutoLayoutTest, EventsAndStepsInOrder) {
  auto control = test::ShowControl();
  ReadEdges(*control->Graph(), "B;A\nC;B\nC;A");  // A -> C is long: splitting reports changes
  std::vector<std::string> events;
  control->OnStartAutoLayout = [&](TCustomLvlGraphControl* sender) {
    EXPECT_EQ(sender, control.get());
    events.push_back("start levels=" + std::to_string(control->Graph()->LevelCount()));
  };
  control->OnMinimizeCrossings = [&](TCustomLvlGraphControl*) {
    events.push_back("crossings levels=" + std::to_string(control->Graph()->LevelCount()));
  };
  control->OnMinimizeOverlappings = [&](int32_t minPos, int32_t gapInFront, int32_t gapBehind) {
    events.push_back("overlaps " + std::to_string(minPos) + "," + std::to_string(gapInFront) + "," +
                     std::to_string(gapBehind));
  };
  // The layout still counts as needed while this handler runs; the flag is cleared only after it
  // returns, as the check below the event list shows.
  control->OnEndAutoLayout = [&](TCustomLvlGraphControl*) {
    events.push_back("end layoutNeeded=" + std::to_string(control->LayoutNeeded()));
  };
  control->AutoLayout();
  EXPECT_EQ(events, (std::vector<std::string>{"start levels=1", "crossings levels=3", "overlaps 0,1,1",
                                              "end layoutNeeded=1"}));
  EXPECT_FALSE(control->LayoutNeeded());
  EXPECT_EQ(control->UpdateLock(), 0);
}

// Levels side by side beyond 32-bit coordinates: the layout refuses the drawing instead of
// overflowing, and stays needed. Nodes of 1,000,000 pixels with gaps of 2 (top captions)
// stand 1,000,004 apart: level 2146 would end past 2³¹ − 1.
TEST(AutoLayoutTest, ADrawingWiderThanThirtyTwoBitsIsRefused) {
  auto control = test::ShowControl();
  std::string lines;
  // Node i lands on level i and is linked only to its neighbours, which gives 2200 levels and no
  // edge long enough to be split.
  for (int i = 1; i < 2200; ++i) lines += std::to_string(i) + ";" + std::to_string(i - 1) + "\n";
  ReadEdges(*control->Graph(), lines);
  control->NodeStyle()->SetCaptionPosition(lgncTop);
  control->NodeStyle()->SetGapLeft(2);
  control->NodeStyle()->SetGapRight(2);
  control->NodeStyle()->SetWidth(1000000);
  EXPECT_EQ(test::ErrorOf([&] { control->AutoLayout(); }),
            "raised: \"The drawing is more than 2147483647 pixels wide (level 2146 would end at 2148008590): use "
            "narrower nodes or fewer levels\"");
  EXPECT_TRUE(control->LayoutNeeded());
  EXPECT_EQ(control->UpdateLock(), 0);
}

TEST(AutoLayoutTest, AFailingStepLeavesTheLayoutNeededAndReleasesTheLock) {
  auto control = test::ShowControl();
  ReadEdges(*control->Graph(), "B;A");
  bool ended = false;
  // The exception leaves a directly called AutoLayout as it is, and the run ends there: the end
  // event must not fire for a layout that was not finished.
  control->OnMinimizeCrossings = [](TCustomLvlGraphControl*) { throw ELvlGraphError("handler failed"); };
  control->OnEndAutoLayout = [&](TCustomLvlGraphControl*) { ended = true; };
  EXPECT_THROW(control->AutoLayout(), ELvlGraphError);
  EXPECT_TRUE(control->LayoutNeeded());
  EXPECT_EQ(control->UpdateLock(), 0);
  EXPECT_FALSE(ended);

  // The paint catches it, stays marked, and the next paint tries again.
  test::Paint(*control);
  EXPECT_TRUE(control->LayoutNeeded());
  EXPECT_FALSE(control->InAutoLayout());
  // Without the failing handler the next paint can finish the layout by itself, with no further
  // call to AutoLayout; only then does the end event arrive.
  control->OnMinimizeCrossings = nullptr;
  test::Paint(*control);
  EXPECT_FALSE(control->LayoutNeeded());
  EXPECT_TRUE(ended);
}

TEST(AutoLayoutTest, RunningOutOfMemoryOrOverTheHiddenNodeBudgetNamesWhere) {
  auto control = test::ShowControl();
  EXPECT_EQ(control->HiddenNodeBudget(), 2'000'000);
  // A bad_alloc from within a step comes out as ELvlGraphError with the name of that step, so
  // callers need to catch only one type.
  control->OnMinimizeCrossings = [](TCustomLvlGraphControl*) { throw std::bad_alloc(); };
  try {
    control->AutoLayout();
    FAIL() << "no error";
  } catch (const ELvlGraphError& error) {
    EXPECT_STREQ(error.what(), "Out of memory while minimising crossings");
  }
  EXPECT_EQ(control->UpdateLock(), 0);
  control->OnMinimizeCrossings = nullptr;

  // The budget is a published property.
  ASSERT_TRUE(control->setProperty("HiddenNodeBudget", QVariant::fromValue<qint64>(0)));
  EXPECT_EQ(control->HiddenNodeBudget(), 0);
  control->EdgeStyle()->SetSplitMode(lgesSeparate);
  // A, B and C take levels 0, 1 and 2, so A -> C needs exactly one hidden node on level 1.
  ReadEdges(*control->Graph(), "C;B\nB;A\nC;A");  // A -> C skips a level
  const int32_t nodes = control->Graph()->NodeCount();
  EXPECT_THROW(control->AutoLayout(), ELvlGraphError);
  EXPECT_TRUE(control->LayoutNeeded());
  // The refused run must not leave hidden nodes behind: the count is that of the graph as read.
  EXPECT_EQ(control->Graph()->NodeCount(), nodes);
  // The budget is inclusive: one hidden node is needed and one is allowed.
  control->SetHiddenNodeBudget(1);
  control->AutoLayout();
  EXPECT_EQ(control->Graph()->NodeCount(), nodes + 1);
}

TEST(AutoLayoutTest, RepaintRequestsOfARunCalledDirectlyBecomeOne) {
  auto control = test::ShowControl();
  ReadEdges(*control->Graph(), "B;A\nC;B\nD;A\nD;C");
  // Taken after the edges are read, so that repaints asked for by the reading are not counted. In
  // the run itself A -> D passes two levels and has to be split as well.
  const int64_t before = control->RepaintRequests();
  control->AutoLayout();
  EXPECT_EQ(control->RepaintRequests(), before + 1);
}

TEST(AutoLayoutTest, TextHeightWithAndWithoutWindow) {
  struct Case {
    int pixelSize;
    int32_t fallback;
  };
  for (const Case& c : {Case{8, 10}, Case{12, 12}, Case{20, 20}}) {
    SCOPED_TRACE(c.pixelSize);
    // The control is created unshown because the height is first wanted without a window. The
    // expected fallback is the pixel size, but 10 for size 8; once shown, the height comes from
    // the font's metrics.
    TLvlGraphControl control;
    QFont font = control.font();
    font.setPixelSize(c.pixelSize);
    control.setFont(font);
    EXPECT_EQ(control.TextHeight(), c.fallback);
    control.show();
    EXPECT_EQ(control.TextHeight(), QFontMetrics(font).height());
  }
  // QFontInfo names the font really in use, not the one asked for, so this fails where DejaVu Sans
  // is not available.
  EXPECT_EQ(QFontInfo(TLvlGraphControl().font()).family(), QStringLiteral("DejaVu Sans"));
}

// The default font measures 14 pixels a line: captions on top add 14 to the gap before a node.
TEST(AutoLayoutTest, PositionsAndSizesFollowFontCaptionAndStyle) {
  auto control = test::ShowControl("B;A\nC;A\nD;B");
  const int32_t textHeight = control->TextHeight();
  ASSERT_EQ(textHeight, 14);
  control->AutoLayout();
  // MinNodeSize 14 x 0.7 + 0.5 = 10.3 -> 10; no header; gaps 1 + 14 before and 1 after.
  TLvlGraph& graph = *control->Graph();
  EXPECT_EQ(test::DescribeLevels(graph), "0: A | 1: B C | 2: D");
  EXPECT_EQ(control->PixelPerWeight(), 10.0f);
  EXPECT_EQ(graph.GetNode("B", false)->DrawSize(), 10);
  EXPECT_EQ(graph.GetNode("B", false)->DrawPosition(), 15);
  EXPECT_EQ(graph.GetNode("C", false)->DrawPosition(), 15 + 10 + 1 + 15);

  control->SetCaption(QStringLiteral("Title"));  // header 14 x 1.5 = 21
  // With captions below, the 14 pixels of text move from the gap before a node to the gap behind
  // it: B starts right after header and gap at 22, C at 22 + 10 + 1 + 14 + 1 = 48.
  control->NodeStyle()->SetCaptionPosition(lgncBottom);
  control->AutoLayout();
  EXPECT_EQ(graph.GetNode("B", false)->DrawPosition(), 21 + 1);
  EXPECT_EQ(graph.GetNode("C", false)->DrawPosition(), 22 + 10 + 1 + 14 + 1);
  // Positions only grow between runs, except the first node of a level.
  control->SetCaption(QString());
  // Without the header C would fit at 1 + 10 + 1 + 14 + 1 = 27, yet it stays at 48; only B, first
  // in its level, moves back.
  control->AutoLayout();
  EXPECT_EQ(graph.GetNode("B", false)->DrawPosition(), 1);
  EXPECT_EQ(graph.GetNode("C", false)->DrawPosition(), 48);
}

TEST(AutoLayoutTest, PlaceLevelsColumnsFromCaptionWidths) {
  auto control = test::ShowControl("Assembly with a long caption;x\nAssembly with a long caption;y\n");
  control->NodeStyle()->SetCaptionScale(1);
  const QFontMetrics metrics(FontWithHeight(control->font(), 14));
  // The captions x and y are narrower than the sample text, which sets the least width of their
  // column. Level 1 is wide enough through its own caption.
  const int32_t w0 = std::max(10, metrics.horizontalAdvance(QStringLiteral("NodeXjj")));
  const int32_t w1 = metrics.horizontalAdvance(QStringLiteral("Assembly with a long caption"));
  struct Case {
    TLvlGraphNodeCaptionPosition position;
    int32_t x0, x1;
  };
  // Example with w0 = 50 and w1 = 200. Top and bottom captions are centred on the 10 pixel nodes:
  // level 0 at 20 + 2 = 22, level 1 at 22 + 125 + 4 = 151. Left captions stand before their nodes:
  // 54, then 54 + 10 + 2 + 200 + 2 = 268. Right captions stand behind them: 2, then 2 + 10 + 2 +
  // 50 + 2 = 66, where w1 plays no part.
  const Case cases[] = {
      {lgncTop, (w0 - 10) / 2 + 2, (w0 - 10) / 2 + 2 + (w0 + w1) / 2 + 2 + 2},
      {lgncBottom, (w0 - 10) / 2 + 2, (w0 - 10) / 2 + 2 + (w0 + w1) / 2 + 2 + 2},
      {lgncLeft, 2 + w0 + 2, 2 + w0 + 2 + 10 + 2 + w1 + 2},
      {lgncRight, 2, 2 + 10 + 2 + w0 + 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    control->NodeStyle()->SetCaptionPosition(c.position);
    control->AutoLayout();
    EXPECT_EQ(control->Graph()->Levels(0)->DrawPosition(), c.x0);
    EXPECT_EQ(control->Graph()->Levels(1)->DrawPosition(), c.x1);
  }
}

// Enough new captions that they are measured on several threads: a column is as wide as
// its widest caption wherever it stands in the level, also when a later run adds captions
// to those already measured.
TEST(AutoLayoutTest, ManyCaptionsMeasuredTogether) {
  std::string lines;
  // Part 1234 has the widest caption far from both ends of the level, so a share of the captions
  // left out of the measuring would make the column too narrow.
  for (int i = 0; i < 1500; ++i) lines += "Assembly;Part " + std::to_string(i) + (i == 1234 ? " WAVE AVAWAY" : "") + "\n";
  auto control = test::ShowControl(lines);
  control->NodeStyle()->SetCaptionScale(1);
  control->NodeStyle()->SetCaptionPosition(lgncRight);
  const QFontMetrics metrics(FontWithHeight(control->font(), 14));
  // Captions stand to the right of their nodes, so the width of level 0 shows only in where level
  // 1 starts. The widest caption is searched anew on each call and therefore takes in captions
  // added later.
  auto secondLevelX = [&] {
    int32_t widest = std::max(10, metrics.horizontalAdvance(QStringLiteral("NodeXjjjjjjjjjjjjjjjjjjjj")));
    for (const TLvlGraphNode* node : control->Graph()->Levels(0)->NodeList())
      widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(node->Caption())));
    return 2 + 10 + 2 + widest + 2;
  };
  control->AutoLayout();
  ASSERT_EQ(control->Graph()->Levels(0)->Count(), 1500);
  EXPECT_EQ(control->Graph()->Levels(1)->DrawPosition(), secondLevelX());
  ReadEdges(*control->Graph(), "Assembly;Part 1500 with a caption wider than all before it\n");
  control->AutoLayout();
  EXPECT_EQ(control->Graph()->Levels(1)->DrawPosition(), secondLevelX());
  // Makes sure that the added caption really widened the column; otherwise a width kept from the
  // first run would pass the check above.
  EXPECT_GT(control->Graph()->Levels(1)->DrawPosition(), 2 + 10 + 2 + metrics.horizontalAdvance(QStringLiteral("Part 1234 WAVE AVAWAY")) + 2);
}

TEST(AutoLayoutTest, ColouringFollowsTheNodeStyle) {
  auto control = test::ShowControl("B;A");
  control->AutoLayout();
  EXPECT_EQ(control->Graph()->Nodes(0)->Color(), (TColor16{32767, 65534, 65534, 0}));
  control->NodeStyle()->SetColoring(lgncNone);
  // This differs from the colour the first run gave, so finding it again after the next run shows
  // that no step recoloured the node.
  control->Graph()->Nodes(0)->SetColor(TColor16{1, 1, 1, 1});
  control->AutoLayout();
  EXPECT_EQ(control->Graph()->Nodes(0)->Color(), (TColor16{1, 1, 1, 1}));
}

}  // namespace
}  // namespace gozinto
