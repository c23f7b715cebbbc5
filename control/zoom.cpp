// The view transform: the drawing shown larger or smaller than its pixels. Offsets and ranges
// stay in pixels of the window; the model, the hit tests and the paint's stored geometry stay
// in pixels of the drawing. At Zoom 1 every path is the plain one.

#include <QPainter>
#include <bit>
#include <cmath>
#include <utility>

#include "control/edge_style.h"
#include "control/line_coverage.h"
#include "control/lvl_graph_control.h"
#include "control/node_style.h"
#include "control/paint_store.h"
#include "control/qt_color.h"
#include "control/update_guard.h"
#include "graph/lvl_graph.h"
#include "layout/node_colors.h"

namespace gozinto {

namespace {

constexpr double kZoomStep = 1.25;
// Below this zoom a node is under four pixels wide and an edge's bend under a pixel.
constexpr float kCollapseZoom = 0.2f;
// The largest painted area (device pixels) whose collapsed edges are set pixel by pixel.
constexpr int64_t kMaxCoverageArea = int64_t{1} << 22;

// Device pixels that fit a 16-bit field each, to pack a line or a rectangle into one key.
bool Packable(const QPoint& a, const QPoint& b) {
  auto fits = [](int v) { return v >= -32768 && v <= 32767; };
  return fits(a.x()) && fits(a.y()) && fits(b.x()) && fits(b.y());
}

uint64_t Pack(const QPoint& a, const QPoint& b) {
  auto field = [](int v) { return static_cast<uint64_t>(static_cast<uint16_t>(v)); };
  return field(a.x()) | field(a.y()) << 16 | field(b.x()) << 32 | field(b.y()) << 48;
}

// A set of packed lines, open addressing with linear probing: a zoomed-out paint asks it once
// per edge, and the lines that are new are few, so the table stays small and in the cache.
class TPixelLineSet {
public:
  // Whether `key` was new.
  bool Insert(uint64_t key) {
    if (key == kEmpty) return !std::exchange(hasEmptyKey_, true);
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    size_t i = Slot(key);
    while (slots_[i] != kEmpty) {
      if (slots_[i] == key) return false;
      i = (i + 1) & mask_;
    }
    slots_[i] = key;
    ++count_;
    return true;
  }

private:
  static constexpr uint64_t kEmpty = ~uint64_t{0};
  size_t Slot(uint64_t key) const { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_) & mask_; }
  void Grow() {
    std::vector<uint64_t> old = std::move(slots_);
    const size_t size = old.empty() ? 1024 : old.size() * 2;
    slots_.assign(size, kEmpty);
    mask_ = size - 1;
    shift_ = 64 - std::countr_zero(size);
    for (const uint64_t key : old)
      if (key != kEmpty) {
        size_t i = Slot(key);
        while (slots_[i] != kEmpty) i = (i + 1) & mask_;
        slots_[i] = key;
      }
  }
  std::vector<uint64_t> slots_;
  size_t mask_ = 0;
  int shift_ = 0;
  size_t count_ = 0;
  bool hasEmptyKey_ = false;
};

// The device pixel a point of the painter's world lands in. Zoomed-out paints map a point
// for every edge end: a transform that only scales and moves is applied here directly.
class TDeviceMap {
public:
  explicit TDeviceMap(const QTransform& transform)
      : transform_(transform), scaleOnly_(transform.type() <= QTransform::TxScale) {}
  QPoint operator()(double x, double y) const {
    if (!scaleOnly_) {
      const QPointF p = transform_.map(QPointF(x, y));
      return QPoint(Pixel(p.x()), Pixel(p.y()));
    }
    return QPoint(Pixel(transform_.m11() * x + transform_.dx()), Pixel(transform_.m22() * y + transform_.dy()));
  }

private:
  // floor(v) within ±10⁹ (a comparison instead of the library's floor, which this path
  // would call four times per edge).
  static int Pixel(double v) {
    const double clamped = std::clamp(v, -1e9, 1e9);
    const int truncated = static_cast<int>(clamped);
    return truncated - (clamped < truncated ? 1 : 0);
  }
  QTransform transform_;
  bool scaleOnly_;
};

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
  // line between its end pixels, and the pixels the lines of one colour cover are set once,
  // in a picture of the painted area laid over it.
  const TStoredEdgeEnds& stored = paintStore_->edges;
  // Without highlighted edges the highlighted pass draws nothing and the other needs not ask.
  const bool anyHighlighted = graph_->HighlightedEdgeCount() > 0;
  if (highlighted && !anyHighlighted) return true;
  // A draw-step handler may have moved edges since they were stored: then the edges say where.
  const bool storedHoldsNow = stored.valid && stored.inputs.basis.geometry == graph_->GeometrySerial();
  const TLvlGraphEdgeStyle& style = *edgeStyleRef_;
  const QColor colors[2] = {ToQColor(highlighted ? style.HighlightColor() : style.Color()),
                            ToQColor(highlighted ? style.BackHighlightColor() : style.BackColor())};
  const QTransform transform = painter.worldTransform();
  const TDeviceMap device(transform);
  auto forEachLine = [&](auto use) {
    for (const uint32_t slot : edgeSlotsToDraw_) {
      if (anyHighlighted && stored.edges[slot]->Highlighted() != highlighted) continue;
      const TRect32 at = storedHoldsNow ? stored.at[slot] : stored.edges[slot]->DrawnAt();
      use(stored.forward[slot] ? 0 : 1, device(at.left + 0.5, at.top + 0.5), device(at.right + 0.5, at.bottom + 0.5));
    }
  };
  const QRect area = transform.mapRect(QRectF(paintClip_)).toAlignedRect();
  painter.save();
  painter.resetTransform();
  painter.setRenderHint(QPainter::Antialiasing, false);
  if (int64_t{area.width()} * area.height() <= kMaxCoverageArea) {
    TLineCoverage* coverage = paintStore_->coverage;  // forward, back (drawn over the forward ones)
    coverage[0].Reset(area);
    coverage[1].Reset(area);
    forEachLine([&](int kind, QPoint from, QPoint to) { coverage[kind].AddLine(from.x(), from.y(), to.x(), to.y()); });
    QImage& picture = paintStore_->picture;
    if (picture.size() != area.size()) picture = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    for (int kind = 0; kind < 2; ++kind) coverage[kind].Paint(picture, colors[kind].rgba());
    painter.drawImage(area.topLeft(), picture);
  } else {
    // A picture of a painted area this large costs more than the lines: a line already drawn
    // in its colour is left out, and the rest go in one call per colour.
    std::vector<QLine> lines[2];
    TPixelLineSet drawn[2];
    forEachLine([&](int kind, QPoint from, QPoint to) {
      if (!Packable(from, to) || drawn[kind].Insert(Pack(from, to))) lines[kind].emplace_back(from, to);
    });
    for (int kind = 0; kind < 2; ++kind) {
      if (lines[kind].empty()) continue;
      painter.setPen(QPen(colors[kind], 0));
      painter.drawLines(lines[kind].data(), static_cast<int>(lines[kind].size()));
    }
  }
  painter.restore();
  return true;
}

bool TCustomLvlGraphControl::DrawNodesCollapsed(QPainter& painter) {
  // Only where a node's column is under a pixel wide and no fill could show anyway.
  if (zoom_ >= kCollapseZoom || images_ || static_cast<float>(nodeStyleRef_->Width()) * zoom_ >= 1) return false;
  // Without a shape and without images a node shows nothing, near or far.
  if (nodeStyleRef_->Shape() == lgnsNone) return true;
  // Nodes a few pixels large: each is filled in device pixels, its outline's colour around
  // its fill, a node on the very pixels of the one before it in its level left out.
  const int32_t width = nodeStyleRef_->Width();
  const TDeviceMap device(painter.worldTransform());
  const QRectF clip(paintClip_);
  painter.save();
  painter.resetTransform();
  uint64_t previous = 0;
  bool hasPrevious = false;
  auto drawNode = [&](double x, int32_t top, int32_t size, const TLvlGraphNode& node) {
    const double y = static_cast<double>(top) - scrollTop_;
    if (y > clip.bottom() + 1 || y + size < clip.top() - 1) return;
    const QPoint topLeft = device(x, y);
    QPoint bottomRight = device(x + width, y + size);
    bottomRight = QPoint(std::max(bottomRight.x(), topLeft.x() + 1), std::max(bottomRight.y(), topLeft.y() + 1));
    if (Packable(topLeft, bottomRight)) {
      const uint64_t key = Pack(topLeft, bottomRight);
      if (hasPrevious && key == previous) return;
      previous = key;
      hasPrevious = true;
    }
    const TGraphicsColor fill = ToGraphicsColor(node.Color());
    const QRect shape(topLeft, bottomRight - QPoint(1, 1));
    painter.fillRect(shape, ToQColor(DarkenColor(fill)));
    // Three pixels and more show the fill inside the outline.
    if (shape.width() >= 3 && shape.height() >= 3) painter.fillRect(shape.adjusted(1, 1, -1, -1), ToQColor(fill));
  };
  // The stored nodes, unless a draw-step handler has moved something since they were stored.
  const TStoredEdgeEnds& stored = paintStore_->edges;
  const bool storedHoldsNow = stored.valid && stored.inputs.basis.geometry == graph_->GeometrySerial();
  for (int32_t l = 0; l < graph_->LevelCount(); ++l) {
    const TLvlGraphLevel* level = graph_->Levels(l);
    const double x = static_cast<double>(level->DrawPosition()) - scrollLeft_;
    if (x > clip.right() + 1 || x + width < clip.left() - 1) continue;
    hasPrevious = false;
    if (storedHoldsNow) {
      for (size_t i = stored.levelStarts[l]; i < stored.levelStarts[l + 1]; ++i)
        drawNode(x, stored.nodeTops[i], stored.nodeSizes[i], *stored.nodes[i]);
    } else {
      for (const TLvlGraphNode* node : level->NodeList())
        if (node->Visible()) drawNode(x, node->DrawPosition(), node->DrawSize(), *node);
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
