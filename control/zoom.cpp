// The view transform: the drawing shown larger or smaller than its pixels. Offsets and ranges
// stay in pixels of the window; the model, the hit tests and the paint's stored geometry stay
// in pixels of the drawing. At Zoom 1 every path is the plain one.

#include <QPainter>
#include <cmath>

#include "control/lvl_graph_control.h"
#include "control/update_guard.h"
#include "graph/lvl_graph.h"

namespace gozinto {

namespace {

constexpr double kZoomStep = 1.25;

int32_t ToInt32(double value) { return static_cast<int32_t>(std::clamp(value, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX))); }

}  // namespace

int64_t TCustomLvlGraphControl::DrawingX(int32_t x) const {
  if (zoom_ == 1) return int64_t{x} + scrollLeft_;
  return static_cast<int64_t>(std::floor((static_cast<double>(x) + scrollLeft_) / zoom_));
}

int64_t TCustomLvlGraphControl::DrawingY(int32_t y) const {
  if (zoom_ == 1) return int64_t{y} + scrollTop_;
  return static_cast<int64_t>(std::floor((static_cast<double>(y) + scrollTop_) / zoom_));
}

int32_t TCustomLvlGraphControl::Zoomed(int32_t extent) const {
  if (zoom_ == 1) return extent;
  return ToInt32(std::ceil(static_cast<double>(extent) * zoom_));
}

float TCustomLvlGraphControl::MinZoom() const {
  const QPoint size = GetGraphSize();
  const double width = ClientWidth() - 2 * borderWidth_;
  const double height = ClientHeight() - 2 * borderWidth_;
  if (size.x() <= 0 || size.y() <= 0 || width <= 0 || height <= 0) return 1;
  auto fits = [&](float zoom) {
    return std::ceil(static_cast<double>(size.x()) * zoom) <= width && std::ceil(static_cast<double>(size.y()) * zoom) <= height;
  };
  auto zoom = static_cast<float>(std::min({1.0, width / size.x(), height / size.y()}));
  // The float nearest the quotient may lie above it by a hair: the drawing must fit.
  while (zoom > 0 && !fits(zoom)) zoom = std::nextafter(zoom, 0.0f);
  return std::max(zoom, std::numeric_limits<float>::min());
}

void TCustomLvlGraphControl::SetZoom(float value) {
  SetZoomAt(value, QPoint(ClientWidth() / 2, ClientHeight() / 2));
}

void TCustomLvlGraphControl::SetZoomAt(float value, QPoint anchor) {
  if (!std::isfinite(value)) return;
  value = std::clamp(value, MinZoom(), kMaxZoom);
  if (value == zoom_) return;
  // The drawing's point under the anchor stays under it.
  const double x = (static_cast<double>(anchor.x()) + scrollLeft_) / zoom_;
  const double y = (static_cast<double>(anchor.y()) + scrollTop_) / zoom_;
  zoom_ = value;
  UpdateScrollBars();
  const int32_t left = ToInt32(std::round(x * zoom_ - anchor.x()));
  const int32_t top = ToInt32(std::round(y * zoom_ - anchor.y()));
  SetScrollLeft(left);
  SetScrollTop(top);
  Invalidate();
  if (pointer_) RefreshUnderMouse();
}

void TCustomLvlGraphControl::ZoomToFit() { SetZoomAt(MinZoom(), QPoint(0, 0)); }

void TCustomLvlGraphControl::ZoomBy(double steps, QPoint anchor) {
  SetZoomAt(static_cast<float>(zoom_ * std::pow(kZoomStep, steps)), anchor);
}

void TCustomLvlGraphControl::PaintZoomed(QPainter& painter, const QRect& clientClip) {
  // The steps run unscrolled on a painter that scrolls and scales.
  painter.translate(-scrollLeft_, -scrollTop_);
  painter.scale(zoom_, zoom_);
  auto toDrawing = [&](const QRect& client) {
    const double left = std::floor((static_cast<double>(client.left()) + scrollLeft_) / zoom_) - 1;
    const double top = std::floor((static_cast<double>(client.top()) + scrollTop_) / zoom_) - 1;
    const double right = std::ceil((static_cast<double>(client.right()) + 1 + scrollLeft_) / zoom_) + 1;
    const double bottom = std::ceil((static_cast<double>(client.bottom()) + 1 + scrollTop_) / zoom_) + 1;
    return QRect(QPoint(ToInt32(left), ToInt32(top)), QPoint(ToInt32(right), ToInt32(bottom)));
  };
  paintClip_ = toDrawing(clientClip);
  const QRect background = toDrawing(QRect(0, 0, ClientWidth(), ClientHeight()));
  const TValueRestore<int32_t> left(scrollLeft_, 0), top(scrollTop_, 0);
  PaintSteps(painter, background);
}

}  // namespace gozinto
