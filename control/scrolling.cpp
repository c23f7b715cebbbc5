// Scroll offsets, their ranges from the extent of the drawing, the scroll bars and the wheel.

#include <QApplication>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QWheelEvent>

#include "control/lvl_graph_control.h"
#include "control/update_guard.h"
#include "control/node_style.h"
#include "graph/lvl_graph.h"

namespace gozinto {

namespace {

int32_t Clamp(int64_t value, int32_t max) {
  return static_cast<int32_t>(std::max<int64_t>(std::min<int64_t>(value, max), 0));
}

}  // namespace

void TCustomLvlGraphControl::SetScrollLeft(int32_t value) {
  const int32_t v = Clamp(value, scrollLeftMax_);
  if (v == scrollLeft_) return;
  scrollLeft_ = v;
  UpdateScrollBars();
  Invalidate();
  // The drawing moved under the pointer.
  if (pointer_) RefreshUnderMouse();
}

void TCustomLvlGraphControl::SetScrollTop(int32_t value) {
  const int32_t v = Clamp(value, scrollTopMax_);
  if (v == scrollTop_) return;
  scrollTop_ = v;
  UpdateScrollBars();
  Invalidate();
  // The drawing moved under the pointer.
  if (pointer_) RefreshUnderMouse();
}

QPoint TCustomLvlGraphControl::GetGraphSize() const {
  const TLvlGraphNodeStyle& style = *nodeStyleRef_;
  TGraphSizeCache& cache = graphSize_;
  const bool nodesStale = !cache.nodesKnown || cache.geometrySerial != graph_->GeometrySerial() ||
                          cache.width != style.Width() || cache.gapRight != style.GapRight() ||
                          cache.gapBottom != style.GapBottom();
  // Caption rectangles are those of the last paint, in the coordinates of its offsets.
  const bool captionsStale = !cache.captionsKnown || cache.captionRectSerial != graph_->CaptionRectSerial();
  if (nodesStale || captionsStale) {
    // One walk for what is stale. On a large graph every node is a cache miss: each one's
    // load is started a few nodes ahead of its turn.
    constexpr size_t kAhead = 8;
    int64_t x = 0;
    int64_t y = 0;
    bool any = false;
    int64_t right = INT64_MIN;
    int64_t bottom = INT64_MIN;
    for (const TLvlGraphLevel* level : graph_->LevelList()) {
      const std::span<TLvlGraphNode* const> nodes = level->NodeList().Items();
      for (size_t i = 0; i < nodes.size(); ++i) {
        if (i + kAhead < nodes.size()) __builtin_prefetch(nodes[i + kAhead]);
        const TLvlGraphNode* node = nodes[i];
        if (nodesStale) {
          y = std::max(y, node->DrawPositionEnd() + style.GapBottom());
          const int32_t gap = node->OutEdgeCount() > 0 ? std::max(style.GapRight(), style.Width()) : style.GapRight();
          x = std::max(x, int64_t{level->DrawPosition()} + style.Width() + gap);
        }
        if (captionsStale) {
          const TRect32 caption = node->CaptionRect();
          any = true;
          right = std::max<int64_t>(right, caption.right);
          bottom = std::max<int64_t>(bottom, caption.bottom);
        }
      }
    }
    if (nodesStale) {
      cache.nodesKnown = true;
      cache.geometrySerial = graph_->GeometrySerial();
      cache.width = style.Width();
      cache.gapRight = style.GapRight();
      cache.gapBottom = style.GapBottom();
      cache.nodesX = x;
      cache.nodesY = y;
    }
    if (captionsStale) {
      cache.captionsKnown = true;
      cache.captionRectSerial = graph_->CaptionRectSerial();
      cache.anyNode = any;
      cache.captionRight = right;
      cache.captionBottom = bottom;
    }
  }
  int64_t x = cache.nodesX;
  int64_t y = cache.nodesY;
  // Turned back into unscrolled pixels with the offsets of that paint (the current ones may
  // have moved since).
  if (cache.anyNode) {
    x = std::max(x, int64_t{captionRectOffset_.x()} + cache.captionRight);
    y = std::max(y, int64_t{captionRectOffset_.y()} + cache.captionBottom);
  }
  return QPoint(static_cast<int>(std::min<int64_t>(x, INT32_MAX)), static_cast<int>(std::min<int64_t>(y, INT32_MAX)));
}

void TCustomLvlGraphControl::UpdateScrollBars() {
  if (!testAttribute(Qt::WA_WState_Created) || updatingScrollBars_) return;
  TFlagGuard guard(updatingScrollBars_);
  const QPoint drawing = GetGraphSize();
  const QPoint size(Zoomed(drawing.x()), Zoomed(drawing.y()));
  scrollTopMax_ = size.y() - ClientHeight() + 2 * borderWidth_;
  scrollTop_ = Clamp(scrollTop_, scrollTopMax_);
  scrollLeftMax_ = size.x() - ClientWidth() + 2 * borderWidth_;
  scrollLeft_ = Clamp(scrollLeft_, scrollLeftMax_);

  // The offsets are the truth; the bars only show them. Qt's maximum is the extent minus the page.
  auto show = [](QScrollBar* bar, int32_t max, int32_t page, int32_t position) {
    const QSignalBlocker blocker(bar);
    bar->setRange(0, std::max(0, max));
    bar->setPageStep(std::max(1, page - 1));
    bar->setSingleStep(1);
    bar->setValue(position);
    bar->setEnabled(max > 0);
  };
  show(verticalScrollBar(), scrollTopMax_, ClientHeight(), scrollTop_);
  show(horizontalScrollBar(), scrollLeftMax_, ClientWidth(), scrollLeft_);
}

void TCustomLvlGraphControl::OnScrollBarAction(Qt::Orientation orientation, int action) {
  const bool horizontal = orientation == Qt::Horizontal;
  QScrollBar* bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
  const int64_t offset = horizontal ? scrollLeft_ : scrollTop_;
  const int64_t client = horizontal ? ClientWidth() : ClientHeight();
  const int64_t width = nodeStyleRef_->Width();
  int64_t value = offset;
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub: value = offset - width / 2; break;
    case QAbstractSlider::SliderSingleStepAdd: value = offset + width / 2; break;
    case QAbstractSlider::SliderPageStepSub: value = offset - client + width; break;
    case QAbstractSlider::SliderPageStepAdd: value = offset + client - width; break;
    case QAbstractSlider::SliderMove: value = bar->sliderPosition(); break;
    case QAbstractSlider::SliderToMinimum: value = 0; break;
    case QAbstractSlider::SliderToMaximum: value = horizontal ? scrollLeftMax_ : scrollTopMax_; break;
    default: return;
  }
  const int32_t clamped = static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
  if (horizontal)
    SetScrollLeft(clamped);
  else
    SetScrollTop(clamped);
  // Otherwise the bar applies its own step after this handler.
  bar->setSliderPosition(horizontal ? scrollLeft_ : scrollTop_);
}

void TCustomLvlGraphControl::scrollContentsBy(int, int) {
  // The offsets have already changed and repainted through SetScrollLeft/SetScrollTop.
}

int64_t TCustomLvlGraphControl::WheelTarget(int64_t offset, int64_t delta, int64_t client,
                                            int64_t& remainder) const {
  const int64_t lines = WheelScrollLines();
  const int64_t width = nodeStyleRef_->Width();
  // The step is numerator / divisor pixels, truncated toward zero.
  const int64_t divisor = lines == -1 ? 120 : 240;
  int64_t numerator = lines == -1 ? delta * (client - width) : delta * lines * width;
  if (!preciseWheel_) return offset - numerator / divisor;
  numerator += remainder;
  remainder = numerator % divisor;
  return offset - numerator / divisor;
}

void TCustomLvlGraphControl::wheelEvent(QWheelEvent* event) {
  QPoint delta = event->angleDelta();
  if (wheelZoom_ && (event->modifiers() & Qt::ControlModifier)) {
    ZoomBy(delta.y() / 120.0, ClientPos(event->position()));
    return event->accept();
  }
  // Shift turns the wheel sideways (some platforms have done so already).
  if (horizontalWheel_ && (event->modifiers() & Qt::ShiftModifier) && delta.x() == 0) delta = QPoint(delta.y(), 0);
  if (horizontalWheel_ && delta.x() != 0) {
    const int64_t value = WheelTarget(scrollLeft_, delta.x(), ClientWidth(), wheelRemainderX_);
    SetScrollLeft(static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)));
  }
  if (delta.y() != 0 || !horizontalWheel_) {
    const int64_t value = WheelTarget(scrollTop_, delta.y(), ClientHeight(), wheelRemainderY_);
    SetScrollTop(static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)));
  }
  event->accept();
}

int TCustomLvlGraphControl::WheelScrollLines() const { return QApplication::wheelScrollLines(); }

void TCustomLvlGraphControl::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
}

void TCustomLvlGraphControl::showEvent(QShowEvent* event) {
  QAbstractScrollArea::showEvent(event);
  UpdateScrollBars();
}

}  // namespace gozinto
