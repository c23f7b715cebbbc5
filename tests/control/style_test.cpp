/*
 * Checks the node and edge style objects of the graph control: their defaults, what a change asks
 * of the control, and how they copy and compare. A style is either built alone with a null owner,
 * to read defaults or serve as a source, or reached through a control, whose layout flag and
 * repaint counter then show the effect of a change. The counter is read before the change under
 * test and only the difference is checked, so setup doesn't count. Later tests lean on the
 * defaults checked first, since a value counts as changed only when it differs from them.
 */
#include <gtest/gtest.h>

#include "control_fixture.h"
#include "test_support.h"

namespace gozinto {
namespace {

TEST(StyleTest, InitialValues) {
  TLvlGraphNodeStyle node(nullptr);
  EXPECT_EQ(node.CaptionPosition(), lgncTop);
  // Comparing the bits pins the exact single-precision value nearest 0.7, with no rounding
  // tolerance.
  EXPECT_EQ(std::bit_cast<uint32_t>(node.CaptionScale()), 0x3F333333u);
  EXPECT_EQ(node.Coloring(), lgncRGB);
  EXPECT_EQ(node.DefaultImageIndex(), -1);
  EXPECT_EQ(node.GapBottom(), 1);
  EXPECT_EQ(node.GapLeft(), 2);
  EXPECT_EQ(node.GapRight(), 2);
  EXPECT_EQ(node.GapTop(), 1);
  EXPECT_EQ(node.Shape(), lgnsRectangle);
  EXPECT_EQ(node.Width(), 10);
  TLvlGraphEdgeStyle edge(nullptr);
  EXPECT_EQ(edge.BackColor(), 0x0000FFu);
  EXPECT_EQ(edge.Color(), 0xC0C0C0u);
  EXPECT_EQ(edge.BackHighlightColor(), 0xFF0000u);
  EXPECT_EQ(edge.HighlightColor(), 0x000000u);
  EXPECT_EQ(edge.MouseDistMax(), 5);
  EXPECT_EQ(edge.Shape(), lgesCurved);
  EXPECT_EQ(edge.SplitMode(), lgesMergeHighest);
}

// What each setter asks of the control: a relayout, a repaint, or nothing.
TEST(StyleTest, SettersReportTheirKindOfChange) {
  enum Kind { kRelayout, kRepaint, kNothing };
  struct Case {
    const char* name;
    std::function<void(TLvlGraphControl&)> change;
    Kind kind;
  };
  // Rows expecting an effect pass a value unlike the default, such as Width 20 against 10. The
  // "same" rows pass the default itself, so changing a default means changing its row too.
  const Case cases[] = {
      {"CaptionPosition", [](TLvlGraphControl& c) { c.NodeStyle()->SetCaptionPosition(lgncLeft); }, kRelayout},
      {"CaptionScale", [](TLvlGraphControl& c) { c.NodeStyle()->SetCaptionScale(1); }, kRelayout},
      {"GapBottom", [](TLvlGraphControl& c) { c.NodeStyle()->SetGapBottom(3); }, kRelayout},
      {"GapLeft", [](TLvlGraphControl& c) { c.NodeStyle()->SetGapLeft(3); }, kRelayout},
      {"GapRight", [](TLvlGraphControl& c) { c.NodeStyle()->SetGapRight(3); }, kRelayout},
      {"GapTop", [](TLvlGraphControl& c) { c.NodeStyle()->SetGapTop(3); }, kRelayout},
      {"Width", [](TLvlGraphControl& c) { c.NodeStyle()->SetWidth(20); }, kRelayout},
      {"DefaultImageIndex", [](TLvlGraphControl& c) { c.NodeStyle()->SetDefaultImageIndex(0); }, kRepaint},
      {"node Shape", [](TLvlGraphControl& c) { c.NodeStyle()->SetShape(lgnsEllipse); }, kRepaint},
      {"BackColor", [](TLvlGraphControl& c) { c.EdgeStyle()->SetBackColor(1); }, kRepaint},
      {"Color", [](TLvlGraphControl& c) { c.EdgeStyle()->SetColor(1); }, kRepaint},
      {"HighlightColor", [](TLvlGraphControl& c) { c.EdgeStyle()->SetHighlightColor(1); }, kRepaint},
      {"BackHighlightColor", [](TLvlGraphControl& c) { c.EdgeStyle()->SetBackHighlightColor(1); }, kRepaint},
      {"edge Shape", [](TLvlGraphControl& c) { c.EdgeStyle()->SetShape(lgesStraight); }, kRepaint},
      {"SplitMode", [](TLvlGraphControl& c) { c.EdgeStyle()->SetSplitMode(lgesSeparate); }, kRelayout},
      {"MouseDistMax", [](TLvlGraphControl& c) { c.EdgeStyle()->SetMouseDistMax(9); }, kNothing},
      {"Coloring to none", [](TLvlGraphControl& c) { c.NodeStyle()->SetColoring(lgncNone); }, kNothing},
      {"same Width", [](TLvlGraphControl& c) { c.NodeStyle()->SetWidth(10); }, kNothing},
      {"same SplitMode", [](TLvlGraphControl& c) { c.EdgeStyle()->SetSplitMode(lgesMergeHighest); }, kNothing},
  };
  for (bool autoLayout : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (autoLayout ? " with" : " without") + " lgoAutoLayout");
      // A fresh control for each case keeps one setter's change from hiding or adding to the next
      // one's.
      TLvlGraphControl control;
      // The flags type is built before the complement, so the mask clears this one option and
      // keeps the others.
      if (!autoLayout) control.SetOptions(control.Options() & ~TLvlGraphCtrlOptions(lgoAutoLayout));
      control.AutoLayout();  // starts with a clean layout flag
      const int64_t before = control.RepaintRequests();
      c.change(control);
      // Without lgoAutoLayout even a relayout setter leaves the flag clear.
      EXPECT_EQ(control.LayoutNeeded(), c.kind == kRelayout && autoLayout);
      // A relayout also asks for exactly one repaint, with or without the option: Width 10 to 20
      // adds 1, Width 10 to 10 adds 0.
      EXPECT_EQ(control.RepaintRequests() - before, c.kind == kNothing ? 0 : 1);
    }
  }
}

// NaN is unequal even to itself, so setting it a second time still differs from the stored value
// and asks for a repaint.
TEST(StyleTest, NanCaptionScaleAlwaysCountsAsAChange) {
  TLvlGraphControl control;
  control.NodeStyle()->SetCaptionScale(std::nanf(""));
  const int64_t before = control.RepaintRequests();
  control.NodeStyle()->SetCaptionScale(std::nanf(""));
  EXPECT_EQ(control.RepaintRequests() - before, 1);
  EXPECT_FALSE(control.NodeStyle()->Equals(nullptr));
  EXPECT_TRUE(control.NodeStyle()->Equals(control.NodeStyle()));  // itself, NaN or not
  TLvlGraphNodeStyle other(nullptr);
  other.SetCaptionScale(std::nanf(""));
  // Both styles hold defaults apart from the scale, so the NaN alone makes them unequal.
  EXPECT_FALSE(control.NodeStyle()->Equals(&other));
}

TEST(StyleTest, ColoringRgbRecoloursAtOnceUnlessLoading) {
  TLvlGraphControl control;
  ReadEdges(*control.Graph(), "b;a\nc;a");
  // RGB is the default, so the colouring must leave it first for the next call to be a change.
  control.NodeStyle()->SetColoring(lgncNone);
  control.NodeStyle()->SetColoring(lgncRGB);
  // No layout or paint runs in between, so the colour must come from the setter itself. The extra
  // parentheses keep the macro from splitting the braced value at its commas.
  EXPECT_EQ(control.Graph()->Nodes(0)->Color(), (TColor16{32767, 32767, 65534, 0}));
  control.NodeStyle()->SetColoring(lgncNone);
  EXPECT_EQ(control.Graph()->Nodes(0)->Color(), (TColor16{32767, 32767, 65534, 0}));  // colours stay
}

TEST(StyleTest, AssignCopiesAllButColoringAndEqualsIgnoresIt) {
  TLvlGraphControl control;
  TLvlGraphNodeStyle source(nullptr);
  // The four gaps get different values, 5 to 8, so a copy that mixed up two sides would not
  // compare equal.
  source.SetWidth(20);
  source.SetGapLeft(5);
  source.SetGapRight(6);
  source.SetGapTop(7);
  source.SetGapBottom(8);
  source.SetCaptionScale(1);
  source.SetCaptionPosition(lgncBottom);
  source.SetShape(lgnsEllipse);
  source.SetDefaultImageIndex(3);
  source.SetColoring(lgncNone);
  control.AutoLayout();
  const int64_t before = control.RepaintRequests();
  control.SetNodeStyle(&source);
  // The nine are width, four gaps, caption scale and position, shape and image index; the
  // colouring also differs but is not copied.
  EXPECT_EQ(control.RepaintRequests() - before, 9);  // one report per changed value
  EXPECT_TRUE(control.NodeStyle()->Equals(&source));
  EXPECT_EQ(control.NodeStyle()->Coloring(), lgncRGB);
  EXPECT_EQ(control.NodeStyle()->Width(), 20);
  EXPECT_EQ(control.NodeStyle()->DefaultImageIndex(), 3);

  TLvlGraphEdgeStyle edgeSource(nullptr);
  edgeSource.SetMouseDistMax(1);
  edgeSource.SetSplitMode(lgesNone);
  edgeSource.SetShape(lgesStraight);
  edgeSource.SetColor(1);
  edgeSource.SetHighlightColor(2);
  edgeSource.SetBackColor(3);
  edgeSource.SetBackHighlightColor(4);
  // Unequal beforehand, so the equality below is owed to Assign.
  EXPECT_FALSE(control.EdgeStyle()->Equals(&edgeSource));
  control.EdgeStyle()->Assign(&edgeSource);
  EXPECT_TRUE(control.EdgeStyle()->Equals(&edgeSource));
  EXPECT_FALSE(control.EdgeStyle()->Equals(control.NodeStyle()));
}

TEST(StyleTest, AssigningFromAnotherClassFailsAndChangesNothing) {
  TLvlGraphNodeStyle node(nullptr);
  TLvlGraphEdgeStyle edge(nullptr);
  // Unlike the default of 5, so a failed Assign that reset the style would show at the end.
  edge.SetMouseDistMax(42);
  struct Case {
    std::function<void()> assign;
    const char* message;
  };
  const Case cases[] = {
      {[&] { node.Assign(&edge); }, "Cannot assign a TLvlGraphEdgeStyle to a TLvlGraphNodeStyle."},
      {[&] { edge.Assign(&node); }, "Cannot assign a TLvlGraphNodeStyle to a TLvlGraphEdgeStyle."},
      {[&] { edge.Assign(nullptr); }, "Cannot assign a Nil to a TLvlGraphEdgeStyle."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // The message names source class, then target class, with Nil standing for a null source.
    EXPECT_EQ(test::ErrorOf([&] { c.assign(); }), "raised: \"" + std::string(c.message) + "\"");
  }
  EXPECT_EQ(edge.MouseDistMax(), 42);
  EXPECT_TRUE(node.Equals(&node));
}

}  // namespace
}  // namespace gozinto
