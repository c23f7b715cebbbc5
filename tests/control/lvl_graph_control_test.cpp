/*
 * Checks when a control asks for a repaint, when it runs a layout, and when it lets go of nodes
 * and edges it refers to. A change to the graph or the options can mark a layout as due; a paint
 * or a direct AutoLayout call then runs it, so tests that read positions such as DrawnAt paint
 * first. BeginUpdate and EndUpdate hold repaint requests back, and the tests compare
 * RepaintRequests with a count taken beforehand. ShowControl takes text lines with the child
 * before its parent, so "b;a" yields the edge a -> b.
 */
#include "control/lvl_graph_control.h"

#include <gtest/gtest.h>

#include "control/update_guard.h"
#include "control_fixture.h"
#include "test_support.h"

namespace gozinto {
namespace {

TEST(ControlTest, InitialState) {
  TLvlGraphControl control;
  EXPECT_EQ(control.size(), QSize(200, 200));
  EXPECT_EQ(control.sizeHint(), QSize(200, 200));
  EXPECT_EQ(control.Color(), 0xFFFFFFu);
  EXPECT_TRUE(control.ShowHint());
  EXPECT_EQ(static_cast<int>(control.Options()), 29);
  EXPECT_EQ(control.PixelPerWeight(), 0.0f);
  EXPECT_FALSE(control.LayoutNeeded());
  EXPECT_EQ(control.Graph()->NodeCount(), 0);
  EXPECT_EQ(control.NodeStyle()->Control(), &control);
  EXPECT_EQ(control.EdgeStyle()->Control(), &control);
}

// While the lock is held, 200 new edges leave the request counter alone and set the pending flag;
// the EndUpdate that brings the lock to zero turns that flag into one request. The layout flag
// outlives the lock because no paint has run the layout yet.
TEST(ControlTest, UpdateLockCollectsRepaintsIntoOne) {
  TLvlGraphControl control;
  const int64_t before = control.RepaintRequests();
  control.BeginUpdate();
  for (int i = 0; i < 200; ++i) control.Graph()->GetEdge("p" + std::to_string(i), "a", true);
  EXPECT_EQ(control.RepaintRequests(), before);
  EXPECT_TRUE(control.InvalidatePending());
  control.EndUpdate();
  EXPECT_EQ(control.RepaintRequests(), before + 1);
  EXPECT_FALSE(control.InvalidatePending());
  EXPECT_TRUE(control.LayoutNeeded());
}

// The failing call must not leave the lock at -1, or a later BeginUpdate would only bring it back
// to 0. The quotes in the expected string enclose an empty error text.
TEST(ControlTest, EndUpdateWithoutBeginFailsAndKeepsTheLockAtZero) {
  TLvlGraphControl control;
  EXPECT_EQ(test::ErrorOf([&] { control.EndUpdate(); }), "raised: \"\"");
  EXPECT_EQ(control.UpdateLock(), 0);
}

// The guard takes the lock to 1 and the explicit EndUpdate takes it to 0, so the call that fails
// is the guard's own, made when its scope ends.
TEST(ControlTest, AnUnbalancedEndUpdateInAGuardedScopeRaisesTheModelsError) {
  TLvlGraphControl control;
  // Directly: the guard raises EndUpdate's error at the end of its scope.
  EXPECT_THROW(
      {
        TUpdateGuard guard(control);
        control.EndUpdate();
      },
      ELvlGraphError);
  EXPECT_EQ(control.UpdateLock(), 0);
  // A scope left by another error keeps that error.
  try {
    // Here the guard ends while "first" is unwinding the stack. A second exception leaving its
    // destructor at that point would call std::terminate, so the guard has to drop its own error.
    TUpdateGuard guard(control);
    control.EndUpdate();
    throw std::runtime_error("first");
  } catch (const std::exception& error) {
    EXPECT_STREQ(error.what(), "first");
  }
  EXPECT_EQ(control.UpdateLock(), 0);
}

// An EndUpdate in a handler can release a lock that the calling code still counts on, so the error
// may surface after the handler has returned. It must not travel on through Qt's event delivery,
// which does not support exceptions thrown from event handlers.
TEST(ControlTest, AnUnbalancedEndUpdateInAHandlerStopsAtTheQtBoundary) {
  auto control = test::ShowControl("B;A");
  test::Paint(*control);
  const TLvlGraphNode* a = control->Graph()->GetNode("A", false);
  const QPoint at(a->Level()->DrawPosition() + 2, a->DrawPosition() + 2);
  control->OnMouseDown = [](TCustomLvlGraphControl* sender, QMouseEvent*) { sender->EndUpdate(); };
  test::SendMouse(*control, QEvent::MouseButtonPress, at, Qt::LeftButton);
  EXPECT_EQ(control->UpdateLock(), 0);
  control->OnMouseDown = nullptr;

  // In the paint's layout: the layout's guard raises at its end, the paint catches it.
  std::string reason = "none";
  // The error has an empty text, which is why reason starts as "none": an empty string afterwards
  // proves that the callback ran.
  control->OnLayoutFailed = [&](TCustomLvlGraphControl*, const std::string& text) { reason = text; };
  control->OnStartAutoLayout = [](TCustomLvlGraphControl* sender) { sender->EndUpdate(); };
  // Makes a layout due; otherwise the next paint would have none to run and OnStartAutoLayout
  // would not be called.
  control->Graph()->GetEdge("C", "A", true);
  test::Paint(*control);
  EXPECT_EQ(control->UpdateLock(), 0);
  EXPECT_EQ(reason, "");
}

TEST(ControlTest, WithoutAutoLayoutStructureChangesAskForNothing) {
  TLvlGraphControl control;
  control.SetOptions(control.Options() & ~TLvlGraphCtrlOptions(lgoAutoLayout));
  const int64_t before = control.RepaintRequests();
  control.Graph()->GetEdge("a", "b", true);
  EXPECT_FALSE(control.LayoutNeeded());
  EXPECT_EQ(control.RepaintRequests(), before);
  control.Graph()->Nodes(0)->SetColor(TColor16{1, 2, 3, 4});  // drawing-only changes still repaint
  EXPECT_EQ(control.RepaintRequests(), before + 1);
}

TEST(ControlTest, OptionsChangeRelayoutsOnlyWhenDifferentAndAutoLayout) {
  TLvlGraphControl control;
  control.AutoLayout();
  const int64_t before = control.RepaintRequests();
  control.SetOptions(control.Options());
  EXPECT_FALSE(control.LayoutNeeded());
  EXPECT_EQ(control.RepaintRequests(), before);
  control.SetOptions(control.Options() | lgoHighLevels);
  EXPECT_TRUE(control.LayoutNeeded());
  // Clears the flag set by the option change above, so the last check shows what SetOptions does
  // once lgoAutoLayout is gone.
  control.AutoLayout();
  control.SetOptions(lgoHighLevels);  // without lgoAutoLayout: only a repaint
  EXPECT_FALSE(control.LayoutNeeded());
}

TEST(ControlTest, TheNextPaintRunsTheLayoutExactlyOnce) {
  auto control = test::ShowControl("b;a");
  int runs = 0;
  control->OnStartAutoLayout = [&](TCustomLvlGraphControl*) { ++runs; };
  control->SetOptions(control->Options() | lgoHighLevels);
  test::Paint(*control);
  test::Paint(*control);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(control->LayoutNeeded());
  EXPECT_FALSE(control->InvalidatePending());
}

TEST(ControlTest, SelectionEventNamesTheControl) {
  TLvlGraphControl control;
  control.Graph()->GetEdge("a", "b", true);
  std::vector<TCustomLvlGraphControl*> senders;
  control.OnSelectionChanged = [&](TCustomLvlGraphControl* sender) { senders.push_back(sender); };
  control.Graph()->Nodes(0)->SetSelected(true);
  EXPECT_EQ(senders, std::vector<TCustomLvlGraphControl*>{&control});
}

TEST(ControlTest, RemovingTheNodeUnderTheMouseOrTheEdgeNearItClearsTheReference) {
  auto control = test::ShowControl("Car;Wheel\nCar;Axle");
  test::Paint(*control);
  TLvlGraph& graph = *control->Graph();
  const TRect32 at = graph.GetEdge("Axle", "Car", false)->DrawnAt();
  test::SendMouse(*control, QEvent::MouseMove, QPoint(at.right - 1, at.bottom));
  ASSERT_NE(control->EdgeNearMouse(), nullptr);
  // No mouse move follows the delete, so the removal itself has to reset the reference; otherwise
  // the control would keep a pointer to freed memory.
  delete control->EdgeNearMouse();
  EXPECT_EQ(control->EdgeNearMouse(), nullptr);
  TLvlGraphNode* car = graph.GetNode("Car", false);
  test::SendMouse(*control, QEvent::MouseMove, QPoint(car->Level()->DrawPosition() + 2, car->DrawPosition() + 2));
  ASSERT_EQ(control->NodeUnderMouse(), car);
  delete car;
  EXPECT_EQ(control->NodeUnderMouse(), nullptr);
}

TEST(ControlTest, SplittingTheEdgeNearTheMouseClearsTheReference) {
  auto control = test::ShowControl("b;a\nc;a");  // a | b c
  test::Paint(*control);
  TLvlGraph& graph = *control->Graph();
  TLvlGraphEdge* ac = graph.GetEdge("a", "c", false);
  const TRect32 at = ac->DrawnAt();
  test::SendMouse(*control, QEvent::MouseMove, QPoint(at.right - 1, at.bottom));
  ASSERT_EQ(control->EdgeNearMouse(), ac);
  graph.GetEdge("b", "x", true);
  graph.GetEdge("x", "c", true);  // c moves one level up, a -> c now spans three
  // The levels are now a 0, b 1, x 2, c 3. The layout in this paint replaces a -> c by pieces
  // through hidden nodes on levels 1 and 2, so ac must not be dereferenced from here on.
  test::Paint(*control);
  EXPECT_EQ(graph.GetEdge("a", "c", false), nullptr);
  EXPECT_EQ(control->EdgeNearMouse(), nullptr);
}

}  // namespace
}  // namespace gozinto
