// Moving around the drawing beyond the scroll bars and the wheel: Home and End, dragging the
// drawing with the pointer, and keeping the node and edge under the pointer current while the
// drawing moves under it.

#include <QKeyEvent>
#include <QMouseEvent>
#include <cmath>

#include "control/edge_style.h"
#include "control/lvl_graph_control.h"
#include "control/node_style.h"
#include "control/update_guard.h"
#include "graph/lvl_graph.h"

namespace gozinto {

// The return value tells whether the key was used. Escape is handled before the modifiers are
// looked at, so Ctrl+Escape clears the selection too.
bool TCustomLvlGraphControl::NavigationKey(int key, Qt::KeyboardModifiers modifiers) {
  if (key == Qt::Key_Escape) {
    if (!(options_ & lgoMouseSelects) || !graph_->FirstSelected()) return false;
    const TUpdateGuard update(*this);
    graph_->ClearSelection();
    return true;
  }
  if (modifiers & Qt::ControlModifier) {
    // Keys have no pointer position, so each zoom step is given the centre of the client area as
    // its point.
    const QPoint middle(ClientWidth() / 2, ClientHeight() / 2);
    switch (key) {
      case Qt::Key_Plus:
      case Qt::Key_Equal: ZoomBy(1, middle); return true;
      case Qt::Key_Minus: ZoomBy(-1, middle); return true;
      case Qt::Key_0: ZoomToFit(); return true;
      case Qt::Key_1: SetZoomAt(1, middle); return true;
      default: break;
    }
  }
  if (key != Qt::Key_Home && key != Qt::Key_End) return false;
  const bool toEnd = key == Qt::Key_End;
  // Home and End alone move only vertically; with Ctrl they go to the corner, setting both
  // offsets.
  if (modifiers & Qt::ControlModifier) SetScrollLeft(toEnd ? scrollLeftMax_ : 0);
  SetScrollTop(toEnd ? scrollTopMax_ : 0);
  return true;
}

void TCustomLvlGraphControl::ScrollToNode(const TLvlGraphNode* node) {
  // The centre is found in drawing units and then zoomed: a level at 100 with width 10 and zoom 2
  // gives 210, so a client width of 200 scrolls to 110.
  const double x = (static_cast<double>(node->Level()->DrawPosition()) + nodeStyleRef_->Width() / 2) * zoom_;
  const double y = static_cast<double>(node->DrawCenter()) * zoom_;
  // Clamping happens while the value is still a double, because casting one outside the int32_t
  // range is undefined. A node near the origin would give a negative offset and gets 0.
  auto clamp = [](double value) { return static_cast<int32_t>(std::clamp(std::round(value), 0.0, static_cast<double>(INT32_MAX))); };
  SetScrollLeft(clamp(x - ClientWidth() / 2));
  SetScrollTop(clamp(y - ClientHeight() / 2));
}

bool TCustomLvlGraphControl::BeginPan(const QMouseEvent& event, bool onNode) {
  // A left press on a node selects it; on the background it takes hold of the drawing.
  const bool pans = event.button() == Qt::MiddleButton || (event.button() == Qt::LeftButton && !onNode);
  // A second button pressed during a drag is ignored, so the start point and the button that ends
  // the drag stay those of the first press.
  if (!pans || panning_) return false;
  panning_ = true;
  panButton_ = event.button();
  panStart_ = event.position();
  panOffsets_ = QPoint(scrollLeft_, scrollTop_);
  viewport()->setCursor(Qt::ClosedHandCursor);
  return true;
}

bool TCustomLvlGraphControl::MovePan(const QMouseEvent& event) {
  if (!panning_) return false;
  const QPointF moved = event.position() - panStart_;
  // Each move is measured from the press, not from the previous move, so rounding errors don't add
  // up. The drawing follows the pointer: from offset 300, a move of 40 to the right gives 260.
  SetScrollLeft(static_cast<int32_t>(std::clamp<int64_t>(panOffsets_.x() - std::llround(moved.x()), 0, INT32_MAX)));
  SetScrollTop(static_cast<int32_t>(std::clamp<int64_t>(panOffsets_.y() - std::llround(moved.y()), 0, INT32_MAX)));
  return true;
}

void TCustomLvlGraphControl::EndPan(const QMouseEvent& event) {
  // Releasing another button leaves the drag running.
  if (!panning_ || event.button() != panButton_) return;
  panning_ = false;
  panButton_ = Qt::NoButton;
  viewport()->unsetCursor();
}

// The node is set before the edge because SetEdgeNearMouse reads the node under the mouse to
// decide whether the edge may take the highlight.
void TCustomLvlGraphControl::RefreshUnderMouse() {
  if (!pointer_) {
    SetNodeUnderMouse(nullptr);
    SetEdgeNearMouse(nullptr);
    return;
  }
  SetNodeUnderMouse(GetNodeAt(pointer_->x(), pointer_->y()));
  int32_t distance = 0;
  TLvlGraphEdge* edge = GetEdgeAt(pointer_->x(), pointer_->y(), distance);
  // The distance as the window shows it.
  const bool near = zoom_ == 1 ? distance <= edgeStyleRef_->MouseDistMax()
                               : static_cast<double>(distance) * zoom_ <= edgeStyleRef_->MouseDistMax();
  // With a limit of 5 and zoom 0.5, an edge 8 drawing units away counts as 4 and is near; at zoom
  // 1 it is not.
  SetEdgeNearMouse(near ? edge : nullptr);
}

}  // namespace gozinto
