// The view transform: the drawing shown larger or smaller than its pixels. Offsets and ranges
// stay in pixels of the window; the model, the hit tests and the paint's stored geometry stay
// in pixels of the drawing. At Zoom 1 every path is the plain one.

#include <QPainter>
#include <cmath>
#include <unordered_set>

#include "control/edge_style.h"
#include "control/lvl_graph_control.h"
#include "control/node_style.h"
#include "control/qt_color.h"
#include "control/update_guard.h"
#include "graph/lvl_graph.h"
#include "layout/node_colors.h"

namespace gozinto {

namespace {

constexpr double kZoomStep = 1.25;
// Below this zoom a node is under four pixels wide and an edge's bend under a pixel.
constexpr float kCollapseZoom = 0.2f;

// Device pixels that fit a 16-bit field each, to pack a line or a rectangle into one key.
bool Packable(const QPoint& a, const QPoint& b) {
  auto fits = [](int v) { return v >= -32768 && v <= 32767; };
  return fits(a.x()) && fits(a.y()) && fits(b.x()) && fits(b.y());
}

uint64_t Pack(const QPoint& a, const QPoint& b) {
  auto field = [](int v) { return static_cast<uint64_t>(static_cast<uint16_t>(v)); };
  return field(a.x()) | field(a.y()) << 16 | field(b.x()) << 32 | field(b.y()) << 48;
}

QPoint DevicePixel(const QTransform& transform, double x, double y) {
  const QPointF p = transform.map(QPointF(x, y));
  auto pixel = [](double v) { return static_cast<int>(std::clamp(std::floor(v), -1e9, 1e9)); };
  return QPoint(pixel(p.x()), pixel(p.y()));
}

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

bool TCustomLvlGraphControl::DrawEdgesCollapsed(QPainter& painter, bool highlighted) {
  if (zoom_ >= kCollapseZoom) return false;
  // Zoomed far out, thousands of edges land on the same pixels: each becomes the straight
  // line between its end pixels, a line already drawn in its colour is left out, and the
  // rest go in one call per colour.
  const TLvlGraphEdgeStyle& style = *edgeStyleRef_;
  const QTransform transform = painter.worldTransform();
  std::vector<QLine> lines[2];  // forward, back
  std::unordered_set<uint64_t> drawn[2];
  for (const TLvlGraphEdge* edge : edgesToDraw_) {
    if (edge->Highlighted() != highlighted) continue;
    const TRect32 at = edge->DrawnAt();
    const QPoint from = DevicePixel(transform, at.left + 0.5, at.top + 0.5);
    const QPoint to = DevicePixel(transform, at.right + 0.5, at.bottom + 0.5);
    const int kind = edge->Target()->Level()->Index() > edge->Source()->Level()->Index() ? 0 : 1;
    if (Packable(from, to) && !drawn[kind].insert(Pack(from, to)).second) continue;
    lines[kind].emplace_back(from, to);
  }
  painter.save();
  painter.resetTransform();
  painter.setRenderHint(QPainter::Antialiasing, false);
  const TGraphicsColor colors[2] = {highlighted ? style.HighlightColor() : style.Color(),
                                    highlighted ? style.BackHighlightColor() : style.BackColor()};
  for (int kind = 0; kind < 2; ++kind) {
    if (lines[kind].empty()) continue;
    QPen pen = painter.pen();
    pen.setColor(ToQColor(colors[kind]));
    pen.setWidth(0);
    painter.setPen(pen);
    painter.drawLines(lines[kind].data(), static_cast<int>(lines[kind].size()));
  }
  painter.restore();
  return true;
}

bool TCustomLvlGraphControl::DrawNodesCollapsed(QPainter& painter) {
  // Only where a node's column is under a pixel wide and no fill could show anyway.
  if (zoom_ >= kCollapseZoom || images_ || static_cast<float>(nodeStyleRef_->Width()) * zoom_ >= 1) return false;
  // Nodes a few pixels large: each is filled in device pixels, its outline's colour around
  // its fill, a node on the very pixels of the one before it in its level left out.
  const TLvlGraphNodeStyle& style = *nodeStyleRef_;
  const QTransform transform = painter.worldTransform();
  const QRectF clip(paintClip_);
  painter.save();
  painter.resetTransform();
  for (const TLvlGraphLevel* level : graph_->LevelList()) {
    const double x = static_cast<double>(level->DrawPosition()) - scrollLeft_;
    if (x > clip.right() + 1 || x + style.Width() < clip.left() - 1) continue;
    uint64_t previous = 0;
    bool hasPrevious = false;
    for (const TLvlGraphNode* node : level->NodeList()) {
      if (!node->Visible()) continue;
      const double y = static_cast<double>(node->DrawPosition()) - scrollTop_;
      if (y > clip.bottom() + 1 || y + node->DrawSize() < clip.top() - 1) continue;
      const QPoint topLeft = DevicePixel(transform, x, y);
      QPoint bottomRight = DevicePixel(transform, x + style.Width(), y + node->DrawSize());
      bottomRight = QPoint(std::max(bottomRight.x(), topLeft.x() + 1), std::max(bottomRight.y(), topLeft.y() + 1));
      if (Packable(topLeft, bottomRight)) {
        const uint64_t key = Pack(topLeft, bottomRight);
        if (hasPrevious && key == previous) continue;
        previous = key;
        hasPrevious = true;
      }
      const TGraphicsColor fill = ToGraphicsColor(node->Color());
      const QRect shape(topLeft, bottomRight - QPoint(1, 1));
      painter.fillRect(shape, ToQColor(DarkenColor(fill)));
      // Three pixels and more show the fill inside the outline.
      if (shape.width() >= 3 && shape.height() >= 3) painter.fillRect(shape.adjusted(1, 1, -1, -1), ToQColor(fill));
    }
  }
  painter.restore();
  return true;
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
