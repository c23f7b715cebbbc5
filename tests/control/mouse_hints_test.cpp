/*
 * Checks how mouse positions turn into nodes, edges, highlights, selections and hints. Most tests
 * build a graph with ShowControl from "child;parent" lines, so "B;A" gives A -> B, and then paint,
 * because the paint runs the layout and stores the positions and chords that hit tests read. Mouse
 * events or direct GetNodeAt and GetEdgeAt calls follow. The later tests compare those answers
 * with a plain scan over a random graph, and change positions or highlights behind the control's
 * back to see that it keeps no stale answers.
 */
#include <gtest/gtest.h>

#include <QHelpEvent>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <QToolTip>
#include <cmath>
#include <random>

#include "control_fixture.h"
#include "layout/hit_index.h"
#include "test_support.h"

namespace gozinto {
namespace {

// The three point-to-point results fit a half added to the true distance and ties then rounded to
// even: 5 becomes 5.5 and gives 6, 2 becomes 2.5 and gives 2, 3 becomes 3.5 and gives 4.
TEST(MouseTest, DistanceTable) {
  using C = TCustomLvlGraphControl;
  EXPECT_EQ(C::GetDistancePointPoint(0, 0, 3, 4), 6);
  EXPECT_EQ(C::GetDistancePointPoint(0, 0, 0, 2), 2);
  EXPECT_EQ(C::GetDistancePointPoint(0, 0, 0, 3), 4);
  EXPECT_EQ(C::GetDistancePointLine(5, 3, 0, 0, 10, 0), 3);
  // The true distance to the diagonal is 10 divided by the square root of 2, about 7.07.
  EXPECT_EQ(C::GetDistancePointLine(0, 10, 0, 0, 10, 10), 7);
  // The point lies on the extension of the segment, where the distance to the endless line would
  // be 0; what counts is the distance to the end at (10, 0).
  EXPECT_EQ(C::GetDistancePointLine(20, 0, 0, 0, 10, 0), 10);
  EXPECT_EQ(C::GetDistancePointLine(0, 1, 0, 0, 10, 0), 1);  // close to an end: that distance
}

// A and B side by side on levels 0 and 1: their edge runs straight across.
std::unique_ptr<TLvlGraphControl> StraightEdge() {
  auto control = test::ShowControl("B;A");
  test::Paint(*control);
  return control;
}

TEST(MouseTest, AnEdgeIsNearUpToMouseDistMax) {
  auto control = StraightEdge();
  TLvlGraphEdge* edge = control->Graph()->Nodes(0)->OutEdges(0);
  const TRect32 at = edge->DrawnAt();
  // With a level chord, the vertical offset of the mouse is its distance from the edge, and the
  // middle keeps it away from both nodes. The limit is inclusive: 5 pixels off still counts as
  // near, 6 does not.
  ASSERT_EQ(at.top, at.bottom);
  const int mid = (at.left + at.right) / 2;
  test::SendMouse(*control, QEvent::MouseMove, QPoint(mid, at.top + 5));
  EXPECT_EQ(control->EdgeNearMouse(), edge);
  EXPECT_TRUE(edge->Highlighted());
  test::SendMouse(*control, QEvent::MouseMove, QPoint(mid, at.top + 6));
  EXPECT_EQ(control->EdgeNearMouse(), nullptr);
  EXPECT_FALSE(edge->Highlighted());
}

// The longest path A, X, Y, T, Z puts A on level 0 and T on level 3, so A -> T passes hidden nodes
// on levels 1 and 2. The highlight runs through hidden nodes and stops at the first visible one: X
// -> Y and T -> Z stay plain.
TEST(MouseTest, ANodeHighlightsItsLongEdgeWholeAndNothingBeyond) {
  // A -> T spans three levels and runs alone through two hidden nodes; T -> Z lies beyond.
  auto control = test::ShowControl("X;A\nY;X\nT;Y\nT;A\nZ;T");
  control->SetOptions(control->Options() & ~TLvlGraphCtrlOptions(lgoHighLevels));
  test::Paint(*control);
  TLvlGraph& graph = *control->Graph();
  // Five named nodes plus the two hidden ones; the expected string below names those by their
  // indexes, #5 and #6.
  ASSERT_EQ(graph.NodeCount(), 7);  // two hidden nodes
  TLvlGraphNode* a = graph.GetNode("A", false);
  test::SendMouse(*control, QEvent::MouseMove, QPoint(a->Level()->DrawPosition() + 1, a->DrawPosition() + 1));
  ASSERT_EQ(control->NodeUnderMouse(), a);
  std::string highlighted;
  for (const TLvlGraphNode* node : graph.NodeList())
    for (const TLvlGraphEdge* edge : node->OutEdgeList())
      if (edge->Highlighted()) highlighted += test::NodeName(edge->Source()) + "->" + test::NodeName(edge->Target()) + " ";
  EXPECT_EQ(highlighted, "A->X A->#5 #5->#6 #6->T ");
}

TEST(MouseTest, HighlightFollowsAVeryLongHiddenChainWithoutRecursion) {
  // A long edge across 200,000 levels: as many hidden nodes as a recursive walk has frames.
  constexpr int32_t kLevels = 200000;
  // Nothing is painted here: the chain is built by hand and HighlightConnected is called directly,
  // so no layout has to handle 200,000 levels.
  TLvlGraphControl control;
  TLvlGraph& graph = *control.Graph();
  graph.SetLevelCount(kLevels);
  TLvlGraphNode* a = graph.GetNode("A", true);
  TLvlGraphNode* previous = a;
  // Levels 1 to 199,998 get one hidden node apiece; A stays on level 0 and B goes to level
  // 199,999, so each edge of the chain joins neighbouring levels.
  for (int32_t level = 1; level < kLevels - 1; ++level) {
    TLvlGraphNode* hidden = graph.CreateHiddenNode(level);
    graph.GetEdge(previous, hidden, true);
    previous = hidden;
  }
  TLvlGraphNode* b = graph.GetNode("B", true);
  b->SetLevel(graph.Levels(kLevels - 1));
  TLvlGraphEdge* last = graph.GetEdge(previous, b, true);
  // B is visible, so the walk has to end there and leave this edge plain.
  graph.GetEdge(b, graph.GetNode("C", true), true);
  control.HighlightConnected(a);
  EXPECT_TRUE(last->Highlighted());
  EXPECT_FALSE(b->OutEdges(0)->Highlighted());
  control.HighlightConnected(last);  // from the far end of the chain back to A
  EXPECT_TRUE(a->OutEdges(0)->Highlighted());
}

TEST(MouseTest, TheNodeHighlightWinsOverTheEdgeNearby) {
  auto control = StraightEdge();
  TLvlGraph& graph = *control->Graph();
  // A second in-edge tells the two rules apart: the edge nearby would highlight one edge, while
  // the node under the mouse highlights both.
  graph.GetEdge("C", "B", true);
  test::Paint(*control);
  TLvlGraphNode* b = graph.GetNode("B", false);
  // On B's left border, near both of its in-edges.
  test::SendMouse(*control, QEvent::MouseMove, QPoint(b->Level()->DrawPosition(), b->DrawCenter()));
  ASSERT_EQ(control->NodeUnderMouse(), b);
  ASSERT_NE(control->EdgeNearMouse(), nullptr);
  for (const TLvlGraphNode* node : graph.NodeList())
    for (const TLvlGraphEdge* edge : node->OutEdgeList()) EXPECT_TRUE(edge->Highlighted()) << edge->AsString();
}

TEST(MouseTest, ClicksSelect) {
  auto control = test::ShowControl("D;A\nD;B\nD;C");
  test::Paint(*control);
  TLvlGraph& graph = *control->Graph();
  auto at = [&](const char* name) {
    const TLvlGraphNode* node = graph.GetNode(name, false);
    return QPoint(node->Level()->DrawPosition() + 2, node->DrawPosition() + 2);
  };
  for (const char* name : {"A", "B", "C"}) test::SendMouse(*control, QEvent::MouseButtonPress, at(name), Qt::LeftButton, Qt::ControlModifier);
  EXPECT_TRUE(graph.GetNode("A", false)->Selected() && graph.GetNode("B", false)->Selected());

  int selectionEvents = 0;
  control->OnSelectionChanged = [&](TCustomLvlGraphControl*) { ++selectionEvents; };
  // Taken after the Ctrl clicks, so the difference belongs to the press on D alone: four nodes
  // change, yet they share one repaint request.
  const int64_t requests = control->RepaintRequests();
  test::SendMouse(*control, QEvent::MouseButtonPress, at("D"), Qt::LeftButton);
  EXPECT_EQ(selectionEvents, 4);  // three deselected, one selected
  EXPECT_EQ(control->RepaintRequests(), requests + 1);
  EXPECT_EQ(graph.FirstSelected(), graph.GetNode("D", false));
  EXPECT_EQ(graph.LastSelected(), graph.GetNode("D", false));

  // With Ctrl a press toggles its own node and leaves the others: A joins D, then D drops out and
  // A remains.
  test::SendMouse(*control, QEvent::MouseButtonPress, at("A"), Qt::LeftButton, Qt::ControlModifier);
  test::SendMouse(*control, QEvent::MouseButtonPress, at("D"), Qt::LeftButton, Qt::ControlModifier);
  EXPECT_FALSE(graph.GetNode("D", false)->Selected());
  EXPECT_TRUE(graph.GetNode("A", false)->Selected());

  selectionEvents = 0;
  // Neither a right press on a node nor a left press at (1, 1) touches the selection, so A stays
  // selected from the step before.
  test::SendMouse(*control, QEvent::MouseButtonPress, at("B"), Qt::RightButton);
  test::SendMouse(*control, QEvent::MouseButtonPress, QPoint(1, 1), Qt::LeftButton);
  EXPECT_EQ(selectionEvents, 0);
  EXPECT_TRUE(graph.GetNode("A", false)->Selected());
}

// Qt sends the second press of a double click as MouseButtonDblClick instead of MouseButtonPress.
// A control that handled just the latter would count one press here and leave the node toggled
// once.
TEST(MouseTest, TheSecondPressOfADoubleClickIsAPress) {
  auto control = test::ShowControl("D;A\nD;B");
  test::Paint(*control);
  TLvlGraphNode* a = control->Graph()->GetNode("A", false);
  const QPoint at(a->Level()->DrawPosition() + 2, a->DrawPosition() + 2);
  int presses = 0;
  control->OnMouseDown = [&](TCustomLvlGraphControl*, QMouseEvent*) { ++presses; };
  // What Qt delivers for a double click: press, release, double-click, release.
  auto doubleClick = [&](Qt::KeyboardModifiers modifiers) {
    test::SendMouse(*control, QEvent::MouseButtonPress, at, Qt::LeftButton, modifiers);
    test::SendMouse(*control, QEvent::MouseButtonRelease, at, Qt::LeftButton, modifiers);
    test::SendMouse(*control, QEvent::MouseButtonDblClick, at, Qt::LeftButton, modifiers);
    test::SendMouse(*control, QEvent::MouseButtonRelease, at, Qt::LeftButton, modifiers);
  };
  doubleClick(Qt::ControlModifier);
  EXPECT_EQ(presses, 2);
  EXPECT_FALSE(a->Selected());  // toggled twice
  // Without Ctrl a press selects instead of toggling, so the second one leaves the node selected.
  doubleClick(Qt::NoModifier);
  EXPECT_EQ(presses, 4);
  EXPECT_TRUE(a->Selected());
  EXPECT_EQ(control->Graph()->FirstSelected(), a);
  EXPECT_EQ(control->Graph()->LastSelected(), a);
}

TEST(MouseTest, TheShownHintKeepsEverySpaceAndNoMarkup) {
  struct Case {
    const char* caption;
  };
  // The captions cover leading and inner runs of spaces, text that looks like a tag or an entity,
  // and trailing spaces. Rich text would collapse or interpret these unless the control escapes
  // them.
  for (const Case& c : {Case{"  Car   big"}, Case{"<b>Car</b> &lt  x"}, Case{"Car  "}}) {
    SCOPED_TRACE(c.caption);
    auto control = test::ShowControl(std::string(c.caption) + ";Wheel");
    control->activateWindow();
    test::Paint(*control);
    TLvlGraphNode* node = control->Graph()->GetNode(c.caption, false);
    ASSERT_NE(node, nullptr);
    const QPoint at(node->Level()->DrawPosition() + 1, node->DrawPosition() + 1);
    // The hint describes the node under the mouse, so the hover has to come before the help event.
    test::SendMouse(*control, QEvent::MouseMove, at);
    ASSERT_EQ(control->NodeUnderMouse(), node);
    // Sent directly, so the test need not wait for Qt's tooltip delay.
    QHelpEvent help(QEvent::ToolTip, at, control->viewport()->mapToGlobal(at));
    QApplication::sendEvent(control->viewport(), &help);
    ASSERT_TRUE(QToolTip::isVisible());
    // Reading the tooltip back through a QTextDocument compares what a user would see, whatever
    // escapes the HTML uses. The last arrow is followed by nothing because the node has no
    // targets.
    QTextDocument shown;
    shown.setHtml(QToolTip::text());
    EXPECT_EQ(shown.toPlainText().toStdString(), "Wheel\n->\n" + std::string(c.caption) + "\n->\n");
    QToolTip::hideText();
  }
}

TEST(MouseTest, EqualDistancesGoToTheEdgeMetFirstFromTheEnd) {
  auto control = test::ShowControl("B;A\nC;A\nD;B\nD;C");  // A | B C | D
  test::Paint(*control);
  TLvlGraph& graph = *control->Graph();
  TLvlGraphEdge* ab = graph.GetEdge("A", "B", false);
  TLvlGraphEdge* ac = graph.GetEdge("A", "C", false);
  TLvlGraphEdge* bd = graph.GetEdge("B", "D", false);
  TLvlGraphEdge* cd = graph.GetEdge("C", "D", false);
  ASSERT_EQ(test::DescribeLevels(graph), "0: A | 1: B C | 2: D");
  // Identical chords make the distances equal, so the order of the search alone decides. It runs
  // from the highest level down, from the last node of a level to the first, and from a node's
  // last out-edge to its first.
  for (TLvlGraphEdge* edge : {ab, ac, bd, cd}) edge->SetDrawnAt(TRect32{0, 10, 100, 10});
  struct Case {
    const char* why;
    TLvlGraphEdge* expected;
  };
  const Case cases[] = {{"the later source on a level", cd},
                        {"a source on a higher level", bd},
                        {"the later out-edge of one source", ac}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    int32_t distance = -1;
    EXPECT_EQ(control->GetEdgeAt(50, 10, distance), c.expected);
    EXPECT_EQ(distance, 0);
    // At y = 50 this chord is 40 pixels from the probe while the remaining ones are still at
    // distance 0.
    c.expected->SetDrawnAt(TRect32{0, 50, 100, 50});  // out of the race for the next case
  }
  graph.Clear();
  // Starts at 0 so the check below proves that a search without any edge writes the largest 32-bit
  // value instead of leaving the argument alone.
  int32_t distance = 0;
  EXPECT_EQ(control->GetEdgeAt(50, 10, distance), nullptr);
  EXPECT_EQ(distance, 2147483647);
}

// The text consists of the sources joined by ", ", an arrow, the caption, another arrow and the
// targets, separated by carriage returns. With no targets it ends right after the last separator.
TEST(MouseTest, HintOfANodeWithTwoSourcesAndNoTargets) {
  auto control = test::ShowControl("A;B\nA;C");
  test::Paint(*control);
  TLvlGraphNode* a = control->Graph()->GetNode("A", false);
  test::SendMouse(*control, QEvent::MouseMove, QPoint(a->Level()->DrawPosition() + 1, a->DrawPosition() + 1));
  std::string seen;
  control->OnShowHint = [&](TCustomLvlGraphControl*, std::string& text) { seen = text; };
  EXPECT_EQ(control->HintText(), "B, C\r->\rA\r->\r");
  EXPECT_EQ(seen, "B, C\r->\rA\r->\r");
  // The handler receives the text by reference, and what it leaves there is returned unchanged,
  // markup included.
  control->OnShowHint = [](TCustomLvlGraphControl*, std::string& text) { text = "<b>x"; };
  EXPECT_EQ(control->HintText(), "<b>x");
}

}  // namespace
}  // namespace gozinto

namespace gozinto {
namespace {

// A random bill of materials of `parts` parts: long edges, shared parts and a few edges
// pointing back up.
std::string RandomBom(uint32_t seed, int parts) {
  std::mt19937 random(seed);
  std::string lines;
  // Starts at 1 because the remainder by child below would divide by zero for part 0. The inner
  // loop draws its bound anew on each pass, so a part gets one, two or three tries with chances of
  // 3/9, 4/9 and 2/9.
  for (int child = 1; child < parts; ++child)
    for (int k = 0; k < 1 + static_cast<int>(random() % 3); ++k) {
      // In about one draw out of ten the parent comes from the whole range and may have a higher
      // number than the child, which can close a cycle. Otherwise it has a lower number.
      const int parent = static_cast<int>(random() % (random() % 10 == 0 ? parts : child));
      // A part drawn as its own parent is skipped, so some parts may end up with no line of their
      // own as a child.
      if (parent != child) lines += "P" + std::to_string(child) + ";P" + std::to_string(parent) + "\n";
    }
  return lines;
}

// The control's answers must equal those of a full scan in every view, including which of several
// equally distant edges wins. Nodes are looked up in drawing coordinates, edges relative to the
// scroll offsets their chords were stored with, so the two need separate conversions.
TEST(MouseTest, HitTestsAnswerAsThePlainScanAfterPaintsScrollsAndZooms) {
  for (const uint32_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    auto control = test::ShowControl(RandomBom(seed, 120), 300, 200);
    test::Paint(*control);
    const TLvlGraph& graph = *control->Graph();
    const int32_t width = control->NodeStyle()->Width();
    // A view with neither paint nor render keeps the chords of the view before. In the third view
    // the scroll position has moved on while the chords still carry the offsets of the second
    // view's paint.
    const struct {
      float zoom;
      int32_t left, top;
      bool paint;
      bool render = false;  // the whole drawing rendered into an image instead, as an export does
    } views[] = {{1, 0, 0, true},      {1, 40, 300, true},  {1, 0, 500, false},      {0.5f, 0, 100, true},
                 {2, 60, 900, true},   {1, 40, 300, false, true}, {1, 0, 0, true},   {1, 0, 200, false, true}};
    for (const auto& view : views) {
      SCOPED_TRACE(testing::Message() << "zoom " << view.zoom << " at " << view.left << ", " << view.top);
      control->SetZoom(view.zoom);
      // Paints at the new zoom before the scroll position changes, so the offsets read next are
      // those of the stored chords.
      if (view.paint) test::Paint(*control);
      // The offsets the chords were stored with; at other zooms the paint runs unscrolled.
      const int32_t paintedLeft = control->Zoom() == 1 ? control->ScrollLeft() : 0;
      const int32_t paintedTop = control->Zoom() == 1 ? control->ScrollTop() : 0;
      // The scroll position is read back from the control later on, not taken from the table, so
      // the comparison holds even if the control limits it.
      control->SetScrollLeft(view.left);
      control->SetScrollTop(view.top);
      if (view.paint) test::Paint(*control);
      if (view.render) {
        QImage image(320, 240, QImage::Format_RGB32);
        QPainter painter(&image);
        control->RenderDrawing(painter, image.size());
      }
      // A render stores the edges unscrolled.
      const int32_t edgeLeft = view.render  ? 0
                               : view.paint ? (control->Zoom() == 1 ? control->ScrollLeft() : 0)
                                            : paintedLeft;
      const int32_t edgeTop = view.render  ? 0
                              : view.paint ? (control->Zoom() == 1 ? control->ScrollTop() : 0)
                                           : paintedTop;
      for (int32_t y = 0; y < control->ClientHeight(); y += 4)
        for (int32_t x = 0; x < control->ClientWidth(); x += 9) {
          // From widget to drawing: add the scroll offset, divide by the zoom, round down. At zoom
          // 2 scrolled to 60, x = 9 gives 69 / 2 = 34.5 and so 34; at zoom 0.5 scrolled to 0 it
          // gives 18.
          const auto drawingX = static_cast<int64_t>(std::floor((x + control->ScrollLeft()) / double{control->Zoom()}));
          const auto drawingY = static_cast<int64_t>(std::floor((y + control->ScrollTop()) / double{control->Zoom()}));
          ASSERT_EQ(control->GetNodeAt(x, y), ScanNodeAt(graph, drawingX, drawingY, width)) << x << ", " << y;
          int32_t distance = 0, scanned = 0;
          const TLvlGraphEdge* expected = ScanEdgeAt(graph, static_cast<int32_t>(drawingX - edgeLeft),
                                                     static_cast<int32_t>(drawingY - edgeTop), scanned);
          ASSERT_EQ(control->GetEdgeAt(x, y, distance), expected) << x << ", " << y;
          // The distance has to agree even where the nearest edge is far away, so a search that
          // stops at the mouse limit would fail here.
          ASSERT_EQ(distance, scanned);
        }
    }
  }
}

// Moves a node and an edge through their setters with no paint in between. A lookup structure kept
// from the first queries would still report the old places, so the setters have to make it
// outdated.
TEST(MouseTest, HitTestsSeeNodesMovedAndEdgesRedrawnWithoutAPaint) {
  auto control = test::ShowControl("B;A\nC;A");
  test::Paint(*control);
  TLvlGraph& graph = *control->Graph();
  TLvlGraphNode* b = graph.GetNode("B", false);
  const QPoint onB(b->Level()->DrawPosition() + 1, b->DrawPosition() + 1);
  ASSERT_EQ(control->GetNodeAt(onB.x(), onB.y()), b);
  b->SetDrawPosition(b->DrawPosition() + 200);
  EXPECT_EQ(control->GetNodeAt(onB.x(), onB.y()), nullptr);
  EXPECT_EQ(control->GetNodeAt(onB.x(), onB.y() + 200), b);
  TLvlGraphEdge* ac = graph.GetEdge("A", "C", false);
  // A level chord far from the others; the probe at (1050, 1003) is 3 pixels below it.
  ac->SetDrawnAt({1000, 1000, 1100, 1000});
  int32_t distance = 0;
  EXPECT_EQ(control->GetEdgeAt(1050, 1003, distance), ac);
  EXPECT_EQ(distance, 3);
}

TEST(MouseTest, AHighlightSetFromOutsideIsClearedByTheNextHover) {
  auto control = test::ShowControl("B;A\nC;A\nD;C");
  test::Paint(*control);
  TLvlGraph& graph = *control->Graph();
  TLvlGraphNode* b = graph.GetNode("B", false);
  TLvlGraphNode* d = graph.GetNode("D", false);
  TLvlGraphEdge* ab = graph.GetEdge("A", "B", false);
  TLvlGraphEdge* ac = graph.GetEdge("A", "C", false);
  TLvlGraphEdge* cd = graph.GetEdge("C", "D", false);
  // A failed ASSERT inside a lambda leaves just the lambda, so the test would go on after a missed
  // hover.
  auto hover = [&](const TLvlGraphNode* node) {
    test::SendMouse(*control, QEvent::MouseMove, QPoint(node->Level()->DrawPosition() + 1, node->DrawPosition() + 1));
    ASSERT_EQ(control->NodeUnderMouse(), node);
  };
  auto highlighted = [&] {
    std::string names;
    for (const TLvlGraphEdge* edge : {ab, ac, cd}) names += edge->Highlighted() ? edge->AsString() : "";
    return names;
  };
  hover(b);
  EXPECT_EQ(highlighted(), "(A->B)");
  cd->SetHighlighted(true);  // by the embedding program
  hover(d);
  EXPECT_EQ(highlighted(), "(C->D)");
  // As many highlighted as the control left, but others.
  cd->SetHighlighted(false);
  // The number of highlighted edges is again 1, as the last hover left it, but the edge is A -> C
  // instead of C -> D. Comparing counts alone would miss this, and A -> C would stay lit after the
  // next hover.
  ac->SetHighlighted(true);
  hover(b);
  EXPECT_EQ(highlighted(), "(A->B)");
  EXPECT_EQ(graph.HighlightedEdgeCount(), 1);
}

}  // namespace
}  // namespace gozinto
