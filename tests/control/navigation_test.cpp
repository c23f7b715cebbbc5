/*
 * Drives the graph control with synthetic Qt key, mouse, wheel and help events and compares its
 * scroll offsets, selection, tooltips and hover highlight with exact pixel numbers. The navigation
 * and hover tests share one large drawing in a small window, built anew for each test and in
 * places for each case, so that there is room to scroll. Helpers wrap each raw event, and
 * sendEvent delivers it at once, so state can be read on the next line. Points are window
 * coordinates: a drawing position less the scroll offset.
 */
#include <gtest/gtest.h>

#include <QHelpEvent>
#include <QKeyEvent>
#include <QTextDocument>
#include <QToolTip>
#include <QScrollBar>
#include <QWheelEvent>
#include <functional>

#include "control_fixture.h"

namespace gozinto {
namespace {

// The platform's wheel setting, chosen by the test.
class TWheelControl : public TLvlGraphControl {
public:
  // A fixed value keeps the expected offsets independent of the desktop's setting. With node width
  // 20, one notch of 120 moves 120 x 3 x 20 / 240 = 30 pixels.
  int WheelScrollLines() const override { return 3; }
};

// A drawing taller and wider than its 200 x 200 window: a chain of 30 levels and 40 parts
// going into four assemblies.
std::string BigLines() {
  // The first column is the target and the second the source: "A1;P5" makes P5 a part of A1. The
  // remainder by 4 gives each assembly ten parts, and neighbouring parts such as P0 and P1 go into
  // different ones, which the hover test relies on to tell their edges apart.
  std::string lines;
  for (int i = 0; i < 40; ++i) lines += "A" + std::to_string(i % 4) + ";P" + std::to_string(i) + "\n";
  for (int i = 1; i < 30; ++i) lines += "C" + std::to_string(i) + ";C" + std::to_string(i - 1) + "\n";
  return lines;
}

// Size, edges and node width are set before the control is shown and painted, so the scroll ranges
// and draw positions that callers read next belong to this drawing. The width of 20 is behind the
// expected numbers: an arrow key moves half of it, 10 pixels, and a wheel notch 30.
std::unique_ptr<TWheelControl> BigControl() {
  auto control = std::make_unique<TWheelControl>();
  control->resize(200, 200);
  ReadEdges(*control->Graph(), BigLines());
  control->NodeStyle()->SetWidth(20);
  control->show();
  test::Paint(*control);
  return control;
}

// Keys go to the control itself, while the wheel, mouse and help events in these tests go to its
// viewport.
void SendKey(QWidget& target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent event(QEvent::KeyPress, key, modifiers);
  QApplication::sendEvent(&target, &event);
}

// The turn is passed as the angle delta, in units where 120 is one notch, and the pixel delta
// stays null. A negative y scrolls down, so the offset grows as the delta falls.
void Turn(TLvlGraphControl& control, QPoint delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWheelEvent event(QPointF(5, 5), control.viewport()->mapToGlobal(QPointF(5, 5)), QPoint(), delta, Qt::NoButton,
                    modifiers, Qt::NoScrollPhase, false);
  QApplication::sendEvent(control.viewport(), &event);
}

TEST(NavigationTest, KeysGoToTheEdgesOfTheDrawing) {
  auto control = BigControl();
  const int32_t right = control->ScrollLeftMax(), bottom = control->ScrollTopMax();
  // The start point (50, 60) has to lie clear of the right and bottom limits, or a jump to the
  // edge could not be told from no movement.
  ASSERT_GT(right, 100);
  ASSERT_GT(bottom, 100);
  struct Case {
    const char* keys;
    int key;
    Qt::KeyboardModifiers modifiers;
    QPoint from;
    QPoint expected;
  };
  // Both offsets are off zero, so a key that wrongly moved the other axis would show. From here
  // Down gives 60 + 20 / 2 = 70, and Page Down in a client area 200 high would give 60 + 200 - 20
  // = 240.
  const QPoint middle(50, 60);
  const Case cases[] = {
      {"End: the bottom, same column", Qt::Key_End, Qt::NoModifier, middle, QPoint(50, bottom)},
      {"Home: the top, same column", Qt::Key_Home, Qt::NoModifier, middle, QPoint(50, 0)},
      {"Ctrl+End: the end", Qt::Key_End, Qt::ControlModifier, middle, QPoint(right, bottom)},
      {"Ctrl+Home: the start", Qt::Key_Home, Qt::ControlModifier, middle, QPoint(0, 0)},
      {"Down: half a node width", Qt::Key_Down, Qt::NoModifier, middle, QPoint(50, 70)},
      {"Right: half a node width", Qt::Key_Right, Qt::NoModifier, middle, QPoint(60, 60)},
      {"Page Down: a window less a node width", Qt::Key_PageDown, Qt::NoModifier, middle,
       QPoint(50, 60 + control->ClientHeight() - 20)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    control->SetScrollLeft(c.from.x());
    control->SetScrollTop(c.from.y());
    SendKey(*control, c.key, c.modifiers);
    EXPECT_EQ(QPoint(control->ScrollLeft(), control->ScrollTop()), c.expected);
    // The scroll bar holds the offset too and must agree with what the control reports after a
    // key.
    EXPECT_EQ(control->verticalScrollBar()->value(), c.expected.y());
  }
}

TEST(NavigationTest, DraggingTheBackgroundOrWithTheMiddleButtonMovesTheDrawing) {
  auto control = BigControl();
  TLvlGraph& graph = *control->Graph();
  // Every case starts from these offsets.
  control->SetScrollLeft(30);
  control->SetScrollTop(40);
  test::Paint(*control);
  // A node well inside the window.
  TLvlGraphNode* node = nullptr;
  QPoint onNode;
  for (TLvlGraphNode* candidate : graph.NodeList()) {
    // Turns the drawing position into a window point by taking off the offsets 30 and 40 set
    // above; the extra 2 pixels step inside the node's corner.
    onNode = QPoint(candidate->Level()->DrawPosition() + 2 - 30, candidate->DrawPosition() + 2 - 40);
    // The inner square leaves room for the drag of (-7, -25) that follows: even from (40, 40) it
    // ends at (33, 15), still inside the window.
    if (candidate->Visible() && QRect(40, 40, 100, 100).contains(onNode)) {
      node = candidate;
      break;
    }
  }
  ASSERT_NE(node, nullptr);
  ASSERT_EQ(control->GetNodeAt(onNode.x(), onNode.y()), node);
  ASSERT_EQ(control->GetNodeAt(onNode.x(), onNode.y()), node);
  QPoint background = onNode;  // right of the node, where no node is
  while (control->GetNodeAt(background.x(), background.y())) background.rx() += 1;
  ASSERT_EQ(control->GetNodeAt(background.x(), background.y()), nullptr);
  // Here pans means that the press starts a drag of the drawing, and selects that the node ends up
  // selected; no case does both.
  struct Case {
    const char* press;
    QPoint at;
    Qt::MouseButton button;
    bool pans;
    bool selects;
  };
  const Case cases[] = {
      {"left on the background", background, Qt::LeftButton, true, false},
      {"middle on a node", onNode, Qt::MiddleButton, true, false},
      {"left on a node", onNode, Qt::LeftButton, false, true},
      {"right on the background", background, Qt::RightButton, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.press);
    control->SetScrollLeft(30);
    control->SetScrollTop(40);
    // Without this, the node selected by the left click would still be selected in the case after
    // it.
    graph.ClearSelection();
    test::SendMouse(*control, QEvent::MouseButtonPress, c.at, c.button);
    // Panning starts with the press, before the pointer has moved.
    EXPECT_EQ(control->Panning(), c.pans);
    // Qt reports the held button with every move of a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(c.at - QPoint(7, 25)),
                     control->viewport()->mapToGlobal(QPointF(c.at - QPoint(7, 25))), Qt::NoButton, c.button,
                     Qt::NoModifier);
    QApplication::sendEvent(control->viewport(), &move);
    // The drawing follows the pointer, so moving it by (-7, -25) raises the offsets by the same
    // amounts: 30 + 7 = 37 and 40 + 25 = 65. Presses that don't pan leave (30, 40).
    EXPECT_EQ(QPoint(control->ScrollLeft(), control->ScrollTop()), c.pans ? QPoint(37, 65) : QPoint(30, 40));
    test::SendMouse(*control, QEvent::MouseButtonRelease, c.at - QPoint(7, 25), c.button);
    EXPECT_FALSE(control->Panning());
    EXPECT_EQ(node->Selected(), c.selects);
    EXPECT_EQ(control->viewport()->cursor().shape(), Qt::ArrowCursor);
  }
  // A drag beyond the drawing stops at its edge.
  control->SetScrollTop(0);
  // Pulling down by 500 from offset 0 asks for -500, which is held at 0.
  test::SendMouse(*control, QEvent::MouseButtonPress, background, Qt::MiddleButton);
  QMouseEvent far(QEvent::MouseMove, QPointF(background + QPoint(0, 500)),
                  control->viewport()->mapToGlobal(QPointF(background + QPoint(0, 500))), Qt::NoButton,
                  Qt::MiddleButton, Qt::NoModifier);
  QApplication::sendEvent(control->viewport(), &far);
  EXPECT_EQ(control->ScrollTop(), 0);
  test::SendMouse(*control, QEvent::MouseButtonRelease, background, Qt::MiddleButton);
}

TEST(NavigationTest, HorizontalWheelIsOptIn) {
  struct Case {
    const char* what;
    bool horizontalWheel;
    QPoint delta;
    Qt::KeyboardModifiers modifiers;
    QPoint expected;  // from (60, 60)
  };
  // One notch: 120 x 3 lines x Width 20 / 240 = 30 pixels.
  const Case cases[] = {
      {"off: a sideways turn does nothing", false, QPoint(-120, 0), Qt::NoModifier, QPoint(60, 60)},
      {"off: Shift+wheel scrolls down as ever", false, QPoint(0, -120), Qt::ShiftModifier, QPoint(60, 90)},
      {"on: a sideways turn", true, QPoint(-120, 0), Qt::NoModifier, QPoint(90, 60)},
      {"on: Shift+wheel", true, QPoint(0, -120), Qt::ShiftModifier, QPoint(90, 60)},
      {"on: a diagonal swipe", true, QPoint(120, -120), Qt::NoModifier, QPoint(30, 90)},
      {"on: the plain wheel", true, QPoint(0, 120), Qt::NoModifier, QPoint(60, 30)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto control = BigControl();
    EXPECT_FALSE(control->HorizontalWheel());
    control->SetHorizontalWheel(c.horizontalWheel);
    // Starting at 60 on both axes leaves room for a notch of 30 in either direction, to 30 or 90,
    // without meeting the limit at 0.
    control->SetScrollLeft(60);
    control->SetScrollTop(60);
    Turn(*control, c.delta, c.modifiers);
    EXPECT_EQ(QPoint(control->ScrollLeft(), control->ScrollTop()), c.expected);
  }
}

TEST(NavigationTest, PreciseWheelKeepsWhatSmallDeltasLeave) {
  struct Case {
    bool precise;
    int delta;
    int events;
    int expected;
  };
  const Case cases[] = {
      {false, -15, 8, 24},    // each 15 x 3 x 20 / 240 = 3.75 is cut to 3
      {true, -15, 8, 30},     // eight eighths of a notch are one notch
      {false, -3, 40, 0},     // 0.75 pixels each: nothing at all
      {true, -3, 40, 30},
      {true, -120, 1, 30},    // whole notches as ever
      {true, 7, 3, -5},       // up: 1.75 a time, 5.25 in all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.precise << " " << c.delta << " x " << c.events);
    // A new control for each case also means that no fraction kept from the previous case's turns
    // can leak into this one.
    auto control = BigControl();
    EXPECT_FALSE(control->PreciseWheel());
    control->SetPreciseWheel(c.precise);
    control->SetScrollTop(60);
    // The turns are sent as separate events because the remainder has to survive from one to the
    // next. Precise turns of -3 give 0.75 pixels each, and forty of them add up to 30; three of 7
    // give 5.25 upwards, of which 5 are scrolled.
    for (int i = 0; i < c.events; ++i) Turn(*control, QPoint(0, c.delta));
    EXPECT_EQ(control->ScrollTop() - 60, c.expected);
  }
}

// The text of the tooltip on screen after a hint request at `at`.
std::string ShownHint(TLvlGraphControl& control, QPoint at) {
  QHelpEvent help(QEvent::ToolTip, at, control.viewport()->mapToGlobal(at));
  QApplication::sendEvent(control.viewport(), &help);
  if (!QToolTip::isVisible()) return "(none)";
  // Passing the tooltip through a text document drops any markup and resolves escapes, so tests
  // compare what a reader sees, with line breaks as "\n".
  QTextDocument shown;
  shown.setHtml(QToolTip::text());
  QToolTip::hideText();
  return shown.toPlainText().toStdString();
}

// The range leaves out its end: Names("S", 0, 3) gives "S0, S1, S2", and an empty range gives an
// empty string, as for a hub without targets.
std::string Names(const char* prefix, int from, int to) {
  std::string text;
  for (int i = from; i < to; ++i) text += (i > from ? ", " : "") + std::string(prefix) + std::to_string(i);
  return text;
}

// The cases sit around the limit of 25: exactly 25 names get no suffix, 26 get "and 1 more", and
// 60 get "and 35 more". Only the tooltip is shortened; the handler and HintText get the complete
// list, with "\r" between its parts instead of "\n".
TEST(HintTest, TheTooltipOfAHubListsTwentyFiveEachSideAndAlwaysTheNode) {
  struct Case {
    int sources;
    int targets;
    std::string shown;
  };
  const Case cases[] = {
      {60, 30, Names("S", 0, 25) + ", \u2026 and 35 more\n->\nHub\n->\n" + Names("T", 0, 25) + ", \u2026 and 5 more"},
      {25, 26, Names("S", 0, 25) + "\n->\nHub\n->\n" + Names("T", 0, 25) + ", \u2026 and 1 more"},
      {3, 0, Names("S", 0, 3) + "\n->\nHub\n->\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sources);
    std::string lines;
    // Hub stands first here and so is the target, which makes each S a source; the next loop puts
    // it second, which makes each T a target.
    for (int i = 0; i < c.sources; ++i) lines += "Hub;S" + std::to_string(i) + "\n";
    for (int i = 0; i < c.targets; ++i) lines += "T" + std::to_string(i) + ";Hub\n";
    auto control = test::ShowControl(lines, 400, 300);
    control->activateWindow();
    test::Paint(*control);
    TLvlGraphNode* hub = control->Graph()->GetNode("Hub", false);
    const QPoint at(hub->Level()->DrawPosition() + 1 - control->ScrollLeft(), hub->DrawPosition() + 1 - control->ScrollTop());
    // The move comes before the hint request because it is what makes the hub the node under the
    // mouse.
    test::SendMouse(*control, QEvent::MouseMove, at);
    ASSERT_EQ(control->NodeUnderMouse(), hub);
    const std::string complete = Names("S", 0, c.sources) + "\r->\rHub\r->\r" + Names("T", 0, c.targets);
    std::string seen;
    // This handler only records the text and leaves it as it is, so the tooltip is still the
    // shortened one.
    control->OnShowHint = [&](TCustomLvlGraphControl*, std::string& text) { seen = text; };
    EXPECT_EQ(ShownHint(*control, at), c.shown);
    EXPECT_EQ(seen, complete);
    EXPECT_EQ(control->HintText(), complete);
    // A handler's own text is shown as it wrote it.
    control->OnShowHint = [](TCustomLvlGraphControl*, std::string& text) { text = "mine"; };
    EXPECT_EQ(ShownHint(*control, at), "mine");
  }
}

// T has 31 sources, yet the hint for its edge to Z names just the two ends of that edge.
TEST(HintTest, TheEdgeHintIsCappedToo) {
  std::string lines;
  for (int i = 0; i < 30; ++i) lines += "T;S" + std::to_string(i) + "\n";
  lines += "T;X\n";
  auto control = test::ShowControl(lines + "Z;T", 400, 300);
  control->activateWindow();
  test::Paint(*control);
  TLvlGraphEdge* edge = control->Graph()->GetEdge("T", "Z", false);
  // The stored ends are already window coordinates, so no scroll offset is taken off. Their
  // average is the middle of the line, away from the nodes at both ends.
  const TRect32 at = edge->DrawnAt();
  const QPoint near((at.left + at.right) / 2, (at.top + at.bottom) / 2);
  test::SendMouse(*control, QEvent::MouseMove, near);
  ASSERT_EQ(control->NodeUnderMouse(), nullptr);
  ASSERT_EQ(control->EdgeNearMouse(), edge);
  EXPECT_EQ(ShownHint(*control, near), "T\n->\nZ");
}

TEST(HoverTest, TheHighlightFollowsTheDrawingAndLeavesWithThePointer) {
  auto control = BigControl();
  TLvlGraph& graph = *control->Graph();
  TLvlGraphNode* p0 = graph.GetNode("P0", false);
  TLvlGraphNode* p1 = graph.GetNode("P1", false);
  ASSERT_EQ(p0->Level(), p1->Level());
  // Scrolling by the distance between the two nodes puts P1 exactly where P0 was, so a pointer
  // that stays still changes nodes.
  const int32_t step = p1->DrawPosition() - p0->DrawPosition();
  ASSERT_GT(step, 0);
  // Looking at the first out-edge is enough, since each part has just one, and P0's leads to A0
  // while P1's leads to A1.
  auto highlighted = [&](const TLvlGraphNode* node) {
    return node->OutEdgeCount() > 0 && node->OutEdges(0)->Highlighted();
  };
  struct Case {
    const char* scroll;
    std::function<void()> act;
  };
  // Each act moves the drawing up by `step` pixels under a pointer resting on P0.
  const Case cases[] = {
      {"the bar", [&] { control->verticalScrollBar()->setValue(control->ScrollTop() + step); }},
      {"SetScrollTop", [&] { control->SetScrollTop(control->ScrollTop() + step); }},
      {"a drag", [&] {
         const QPoint from(2, 150);
         // The middle button pans even when pressed on a node, so it doesn't matter what lies
         // under this point. Moving up by step raises the offset from 0 to step.
         test::SendMouse(*control, QEvent::MouseButtonPress, from, Qt::MiddleButton);
         QMouseEvent move(QEvent::MouseMove, QPointF(from - QPoint(0, step)),
                          control->viewport()->mapToGlobal(QPointF(from - QPoint(0, step))), Qt::NoButton,
                          Qt::MiddleButton, Qt::NoModifier);
         QApplication::sendEvent(control->viewport(), &move);
         test::SendMouse(*control, QEvent::MouseButtonRelease, from - QPoint(0, step), Qt::MiddleButton);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scroll);
    control->SetScrollTop(0);
    control->SetScrollLeft(0);
    test::Paint(*control);
    // No offset is taken off because both were just set to 0.
    const QPoint onP0(p0->Level()->DrawPosition() + 2, p0->DrawPosition() + 2);
    test::SendMouse(*control, QEvent::MouseMove, onP0);
    ASSERT_EQ(control->NodeUnderMouse(), p0);
    ASSERT_TRUE(highlighted(p0));
    c.act();
    if (control->NodeUnderMouse() != p1) {
      // A drag leaves the pointer where it was released: the pointer goes back onto the spot.
      test::SendMouse(*control, QEvent::MouseMove, onP0);
    }
    EXPECT_EQ(control->NodeUnderMouse(), p1);
    EXPECT_TRUE(highlighted(p1));
    EXPECT_FALSE(highlighted(p0));
  }
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(control->viewport(), &leave);
  EXPECT_EQ(control->NodeUnderMouse(), nullptr);
  EXPECT_EQ(control->EdgeNearMouse(), nullptr);
  // Walking the out-edges of each node covers the whole graph, so a highlight left on an edge
  // other than those of P0 and P1 would be found too.
  for (const TLvlGraphNode* node : graph.NodeList())
    for (const TLvlGraphEdge* edge : node->OutEdgeList()) EXPECT_FALSE(edge->Highlighted()) << edge->AsString();
}

TEST(HoverTest, TheEdgeNearThePointerIsFoundAgainBeforeTheNextPaint) {
  auto control = BigControl();
  // Counts the heights at which scrolling brought a different edge, or none, near the pointer.
  // More than 3 of the 16 must change, or the comparison below could pass with an edge that was
  // never looked up again.
  int changed = 0;
  for (int y = 20; y < 180; y += 10) {
    SCOPED_TRACE(y);
    const QPoint at(control->ClientWidth() / 3, y);
    control->SetScrollTop(0);
    test::Paint(*control);
    test::SendMouse(*control, QEvent::MouseMove, at);
    const TLvlGraphEdge* before = control->EdgeNearMouse();
    // The wheel scrolls without a paint in between.
    Turn(*control, QPoint(0, -120));
    ASSERT_EQ(control->ScrollTop(), 30);
    // Read before painting: this is the answer found with the new offset of 30 alone. The paint
    // and the repeated move at the same point then give the reference it must match.
    const TLvlGraphEdge* afterScroll = control->EdgeNearMouse();
    test::Paint(*control);
    test::SendMouse(*control, QEvent::MouseMove, at);
    EXPECT_EQ(afterScroll, control->EdgeNearMouse());  // as the new paint shows it
    // No edge may be near the pointer at some heights; then both lookups have to give null and
    // there is no highlight to check.
    if (afterScroll) {
      EXPECT_TRUE(afterScroll->Highlighted());
    }
    changed += afterScroll != before ? 1 : 0;
  }
  EXPECT_GT(changed, 3);
}

}  // namespace
}  // namespace gozinto
