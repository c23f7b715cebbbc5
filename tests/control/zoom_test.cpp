#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>
#include <functional>

#include "control_fixture.h"

namespace gozinto {
namespace {

// Taller and wider than the 300 x 200 window: a chain of 30 levels and 40 parts going into
// four assemblies.
std::unique_ptr<TLvlGraphControl> BigControl() {
  std::string lines;
  for (int i = 0; i < 40; ++i) lines += "A" + std::to_string(i % 4) + ";P" + std::to_string(i) + "\n";
  for (int i = 1; i < 30; ++i) lines += "C" + std::to_string(i) + ";C" + std::to_string(i - 1) + "\n";
  auto control = test::ShowControl(lines, 300, 200);
  control->NodeStyle()->SetWidth(20);
  test::Paint(*control);
  return control;
}

void SendKey(QWidget& target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent event(QEvent::KeyPress, key, modifiers);
  QApplication::sendEvent(&target, &event);
}

// Where the window shows a drawing point at the control's zoom and offsets.
QPointF OnScreen(const TLvlGraphControl& control, QPointF drawing) {
  return drawing * control.Zoom() - QPointF(control.ScrollLeft(), control.ScrollTop());
}

TEST(ZoomTest, HitTestsFindWhatTheWindowShowsAtEveryZoom) {
  auto control = BigControl();
  EXPECT_EQ(control->Zoom(), 1.0f);
  TLvlGraph& graph = *control->Graph();
  const TLvlGraphNode* c3 = graph.GetNode("C3", false);
  const TLvlGraphEdge* edge = graph.GetEdge("C3", "C4", false);
  for (const float zoom : {0.5f, 0.75f, 1.0f, 2.0f, 3.5f, 8.0f}) {
    SCOPED_TRACE(zoom);
    control->SetZoom(zoom);
    ASSERT_EQ(control->Zoom(), zoom);
    control->ScrollToNode(c3);
    test::Paint(*control);
    // The node's middle, and a point just outside its right side.
    const QPointF middle(c3->Level()->DrawPosition() + 10, c3->DrawCenter());
    const QPoint inside = OnScreen(*control, middle).toPoint();
    ASSERT_TRUE(QRect(0, 0, control->ClientWidth(), control->ClientHeight()).contains(inside));
    EXPECT_EQ(control->GetNodeAt(inside.x(), inside.y()), c3);
    const QPoint right = OnScreen(*control, QPointF(c3->Level()->DrawPosition() + 20, c3->DrawCenter())).toPoint() +
                         QPoint(1, 0);
    EXPECT_NE(control->GetNodeAt(right.x(), right.y()), c3);
    // The edge to the next link of the chain: found from a point on it, in pixels of the drawing.
    // Its chord runs from C3's right side to C4's left side, both at their middles (no weights).
    const TLvlGraphNode* c4 = edge->Target();
    const QPointF mid((c3->Level()->DrawPosition() + 20 + c4->Level()->DrawPosition()) / 2.0,
                      (c3->DrawCenter() + c4->DrawCenter()) / 2.0);
    const QPoint onEdge = OnScreen(*control, mid).toPoint();
    if (QRect(0, 0, control->ClientWidth(), control->ClientHeight()).contains(onEdge)) {
      int32_t distance = -1;
      EXPECT_EQ(control->GetEdgeAt(onEdge.x(), onEdge.y(), distance), edge);
      EXPECT_LE(distance, 1);
    }
    // The mouse finds the same.
    test::SendMouse(*control, QEvent::MouseMove, inside);
    EXPECT_EQ(control->NodeUnderMouse(), c3);
    test::SendMouse(*control, QEvent::MouseButtonPress, inside, Qt::LeftButton);
    EXPECT_TRUE(c3->Selected());
    test::SendMouse(*control, QEvent::MouseButtonRelease, inside, Qt::LeftButton);
    graph.ClearSelection();
  }
}

TEST(ZoomTest, TheWheelZoomsAroundThePointAndKeysStep) {
  struct Case {
    const char* what;
    std::function<void(TLvlGraphControl&, QPoint)> act;
    float zoom;
  };
  const Case cases[] = {
      {"Ctrl+wheel up", [](TLvlGraphControl& c, QPoint at) {
         QWheelEvent event(QPointF(at), c.viewport()->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, 120), Qt::NoButton,
                           Qt::ControlModifier, Qt::NoScrollPhase, false);
         QApplication::sendEvent(c.viewport(), &event);
       }, 1.25f},
      {"Ctrl+wheel two notches down", [](TLvlGraphControl& c, QPoint at) {
         QWheelEvent event(QPointF(at), c.viewport()->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, -240), Qt::NoButton,
                           Qt::ControlModifier, Qt::NoScrollPhase, false);
         QApplication::sendEvent(c.viewport(), &event);
       }, 0.64f},
      {"ZoomBy three steps", [](TLvlGraphControl& c, QPoint at) { c.ZoomBy(3, at); }, 1.953125f},
      {"SetZoomAt 8", [](TLvlGraphControl& c, QPoint at) { c.SetZoomAt(8, at); }, 8.0f},
      {"SetZoomAt 9 stops at 8", [](TLvlGraphControl& c, QPoint at) { c.SetZoomAt(9, at); }, 8.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto control = BigControl();
    control->SetWheelZoom(true);
    control->SetScrollLeft(100);
    control->SetScrollTop(150);
    const QPoint at(70, 90);
    const QPointF drawing = (QPointF(at) + QPointF(100, 150)) / 1.0;
    int layouts = 0;
    control->OnStartAutoLayout = [&](TCustomLvlGraphControl*) { ++layouts; };
    c.act(*control, at);
    EXPECT_FLOAT_EQ(control->Zoom(), c.zoom);
    // The drawing's point under the pointer stays under it (to the pixel offsets are whole).
    const QPointF now = OnScreen(*control, drawing);
    EXPECT_NEAR(now.x(), at.x(), 0.5 + 0.5 * c.zoom);
    EXPECT_NEAR(now.y(), at.y(), 0.5 + 0.5 * c.zoom);
    test::Paint(*control);
    EXPECT_EQ(layouts, 0);  // a zoom never lays out
  }
  // Without WheelZoom, Ctrl+wheel scrolls as ever.
  auto control = BigControl();
  QWheelEvent event(QPointF(5, 5), control->viewport()->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(control->viewport(), &event);
  EXPECT_EQ(control->Zoom(), 1.0f);
  EXPECT_GT(control->ScrollTop(), 0);
}

TEST(ZoomTest, KeysFitStepAndReturnToActualSize) {
  auto control = BigControl();
  const QPoint size = control->GetGraphSize();
  ASSERT_GT(control->ScrollTopMax(), 0);
  ASSERT_GT(control->ScrollLeftMax(), 0);
  SendKey(*control, Qt::Key_0, Qt::ControlModifier);
  EXPECT_FLOAT_EQ(control->Zoom(), control->MinZoom());
  EXPECT_LT(control->Zoom(), 1.0f);
  EXPECT_LE(control->ScrollTopMax(), 0);  // nothing left to scroll
  EXPECT_LE(control->ScrollLeftMax(), 0);
  EXPECT_FALSE(control->verticalScrollBar()->isEnabled());
  EXPECT_FALSE(control->horizontalScrollBar()->isEnabled());
  // It fits to the pixel: one side fills the window.
  const int32_t w = control->ClientWidth(), h = control->ClientHeight();
  EXPECT_TRUE(std::ceil(size.x() * control->Zoom()) >= w - 1 || std::ceil(size.y() * control->Zoom()) >= h - 1);
  // Below the fit there is nothing to zoom out to.
  SendKey(*control, Qt::Key_Minus, Qt::ControlModifier);
  EXPECT_FLOAT_EQ(control->Zoom(), control->MinZoom());
  SendKey(*control, Qt::Key_1, Qt::ControlModifier);
  EXPECT_EQ(control->Zoom(), 1.0f);
  SendKey(*control, Qt::Key_Plus, Qt::ControlModifier);
  EXPECT_FLOAT_EQ(control->Zoom(), 1.25f);
  SendKey(*control, Qt::Key_Equal, Qt::ControlModifier);
  EXPECT_FLOAT_EQ(control->Zoom(), 1.5625f);
  SendKey(*control, Qt::Key_Minus, Qt::ControlModifier);
  EXPECT_FLOAT_EQ(control->Zoom(), 1.25f);
  // The scroll range is the drawing at its zoom.
  EXPECT_EQ(control->ScrollTopMax(), static_cast<int32_t>(std::ceil(size.y() * 1.25)) - control->ClientHeight());
  // A drawing that fits already is not blown up.
  auto small = test::ShowControl("B;A", 300, 200);
  test::Paint(*small);
  small->ZoomToFit();
  EXPECT_EQ(small->Zoom(), 1.0f);
}

TEST(ZoomTest, BackAtOneEveryPixelIsAsBefore) {
  auto control = BigControl();
  control->SetScrollLeft(40);
  control->SetScrollTop(60);
  const QImage before = test::Paint(*control);
  control->SetZoom(2.5f);
  const QImage zoomed = test::Paint(*control);
  EXPECT_NE(zoomed, before);
  control->SetZoom(1);
  control->SetScrollLeft(40);
  control->SetScrollTop(60);
  EXPECT_EQ(test::Paint(*control), before);
}

TEST(ZoomTest, HandlersDrawInDrawingCoordinatesAndSmallCaptionsAreLeftOut) {
  auto control = BigControl();
  const TLvlGraphNode* p0 = control->Graph()->GetNode("P0", false);
  const QPoint corner(p0->Level()->DrawPosition(), p0->DrawPosition());
  control->OnDrawStep = [&](TCustomLvlGraphControl* sender, TLvlGraphDrawStep step, bool&) {
    if (step == lgdsFinish)
      sender->Canvas()->fillRect(QRect(corner - sender->PaintOffset(), QSize(4, 4)), QColor(Qt::magenta));
  };
  for (const float zoom : {1.0f, 2.0f, 0.5f}) {
    SCOPED_TRACE(zoom);
    control->SetZoom(zoom);
    control->SetScrollLeft(0);
    control->SetScrollTop(0);
    const QImage image = test::Paint(*control);
    const QPoint shown = OnScreen(*control, QPointF(corner) + QPointF(1, 1)).toPoint();
    EXPECT_EQ(image.pixel(shown) & 0xFFFFFF, qRgb(255, 0, 255) & 0xFFFFFF);
  }
  control->OnDrawStep = nullptr;
  // At 20 % the 14-pixel captions would be under 3 pixels high: no text. Edges and nodes are
  // drawn white, so that any ink is text.
  auto dark = [](const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) count += qGray(image.pixel(x, y)) < 250 ? 1 : 0;
    return count;
  };
  control->NodeStyle()->SetShape(lgnsNone);
  control->EdgeStyle()->SetColor(clWhite);
  test::Paint(*control);
  control->SetZoom(0.2f);
  ASSERT_FLOAT_EQ(control->Zoom(), std::max(0.2f, control->MinZoom()));
  const QImage small = test::Paint(*control);
  control->SetZoom(0.5f);
  control->SetScrollLeft(0);
  control->SetScrollTop(0);
  const QImage readable = test::Paint(*control);
  EXPECT_GT(dark(readable), 0);
  EXPECT_EQ(dark(small), 0);
}

}  // namespace
}  // namespace gozinto
