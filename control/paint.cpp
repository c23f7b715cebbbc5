// The paint: the auto-layout when it is due, then seven draw steps that OnDrawStep can take
// over. Stores where every edge starts and ends and where every caption went, for hit
// testing and the scroll range.

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionViewItem>

#include "control/caption_layout.h"
#include "control/caption_prefetch.h"
#include "control/caption_text.h"
#include "control/edge_style.h"
#include "control/image_list.h"
#include "control/lvl_graph_control.h"
#include "control/node_style.h"
#include "control/paint_store.h"
#include "control/qt_color.h"
#include "control/text_measure.h"
#include "control/update_guard.h"
#include "graph/error.h"
#include "graph/lvl_graph.h"
#include "graph/rounding.h"
#include "layout/node_colors.h"

namespace gozinto {

namespace {

// How far ahead of the one drawn an edge's or a caption's memory is loaded.
constexpr size_t kEdgesAhead = 8;
constexpr size_t kCaptionsAhead = 8;

// Whether a drawing that lies within the given bounds can show in the clip.
bool Touches(const QRect& clip, int64_t left, int64_t top, int64_t right, int64_t bottom) {
  return left <= clip.right() && right >= clip.left() && top <= clip.bottom() && bottom >= clip.top();
}

// Through the centres of the end pixels: a smoothed one-pixel pen on a whole-pixel line would
// cover two rows at half strength, so a level stretch would show neither row in its colour.
// `path` is scratch: its memory serves curve after curve.
void DrawCurve(QPainter& painter, QPainterPath& path, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const QPointF from(x1 + 0.5, y1 + 0.5);
  const QPointF to(x2 + 0.5, y2 + 0.5);
  path.clear();
  path.moveTo(from);
  path.cubicTo(from + QPointF(10, 0), to - QPointF(10, 0), to);
  painter.drawPath(path);
}

// What the paint's stores follow of the graph and the offsets now.
TStoreBasis StoreBasis(const TLvlGraph& graph, int32_t scrollLeft, int32_t scrollTop) {
  return TStoreBasis{&graph, graph.NodeOrderSerial(), graph.GeometrySerial(), scrollLeft, scrollTop};
}

bool IsForward(const TLvlGraphEdge* edge) {
  return edge->Target()->Level()->Index() > edge->Source()->Level()->Index();
}

}  // namespace

std::optional<std::string> TCustomLvlGraphControl::RunLayoutForPaint() {
  inAutoLayout_ = true;
  try {
    AutoLayout();
  } catch (const std::exception& error) {
    // LayoutNeeded stays set: the next paint tries again.
    inAutoLayout_ = false;
    return std::string(error.what());
  }
  inAutoLayout_ = false;
  return std::nullopt;
}

void TCustomLvlGraphControl::DrawLayoutFailure(QPainter& painter, const std::string& reason) {
  // The positions are those of a layout that did not finish: drawing them would pass stale or
  // half-made geometry off as the graph.
  painter.fillRect(QRect(0, 0, ClientWidth(), ClientHeight()), ToQColor(color_));
  QString line =
      reason.empty() ? tr("The layout failed.") : tr("The layout failed: %1").arg(QString::fromUtf8(reason));
  line.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
  const QFontMetrics metrics(painter.font());
  const QRect where(4, 2, std::max(ClientWidth() - 8, 1), metrics.height());
  painter.setPen(palette().color(QPalette::Text));
  painter.drawText(where, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                   metrics.elidedText(line, Qt::ElideRight, where.width()));
}

void TCustomLvlGraphControl::UseCaptionFont(const QFont& font) {
  const QString fontKey = font.key();
  if (fontKey == captionWidthFont_ && captionMetrics_) return;
  captionWidths_.clear();
  prefetchedWidths_.reset();
  captionWidthFont_ = fontKey;
  captionMetrics_.emplace(font);
}

const TCaptionMeasure* TCustomLvlGraphControl::KnownMeasure(const std::string& caption) const {
  // Those measured ahead are read where they are: a paint that stores every caption's
  // rectangle would otherwise copy a million of them into the cache, one allocation each.
  if (const auto cached = captionWidths_.find(caption); cached != captionWidths_.end()) return &cached->second;
  return prefetchedWidths_ ? prefetchedWidths_->Find(caption) : nullptr;
}

const TCaptionMeasure& TCustomLvlGraphControl::CaptionMeasure(const std::string& caption) {
  if (const TCaptionMeasure* known = KnownMeasure(caption)) return *known;
  const auto it = captionWidths_.try_emplace(caption).first;
  const TTextMeasure measure = MeasureText(*captionMetrics_, QString::fromUtf8(caption));
  if (measure.width > kMaxTextWidth) {
    captionWidths_.erase(it);
    throw ELvlGraphError(LongCaptionMessage(caption, measure.width));
  }
  it->second = TCaptionMeasure{static_cast<int32_t>(measure.width), measure.advance64};
  return it->second;
}

void TCustomLvlGraphControl::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  painter.setFont(font());
  // Client coordinates start at the outer corner of the border frame.
  painter.translate(-borderWidth_, -borderWidth_);
  paintClip_ = event->rect().translated(borderWidth_, borderWidth_);
  if ((options_ & lgoAutoLayout) && layoutNeeded_) {
    if (const std::optional<std::string> failure = RunLayoutForPaint()) {
      DrawLayoutFailure(painter, *failure);
      try {
        if (OnLayoutFailed) OnLayoutFailed(this, *failure);
      } catch (const std::exception&) {
        // A handler's exception must not cross Qt's event dispatch.
      }
      return;
    }
  }
  try {
    if (zoom_ == 1)
      PaintSteps(painter, QRect(0, 0, ClientWidth(), ClientHeight()));
    else
      PaintZoomed(painter, paintClip_);
  } catch (const std::exception&) {
    // A handler's exception must not cross Qt's event dispatch.
  }
}

void TCustomLvlGraphControl::RenderDrawing(QPainter& painter, QSize size) {
  RenderAt(painter, QRect(QPoint(0, 0), size), 1);
}

void TCustomLvlGraphControl::RenderAt(QPainter& painter, const QRect& clip, float shownScale, TLvlGraphDrawStep first,
                                      TLvlGraphDrawStep last) {
  // Unscrolled for the drawing, the offsets as they were afterwards, also on an exception;
  // captions drawn or left out as at the scale the picture is shown at.
  const TValueRestore<int32_t> left(scrollLeft_, 0), top(scrollTop_, 0);
  const TValueRestore<float> zoom(zoom_, shownScale);
  const TValueRestore<bool> rendering(rendering_, true);
  paintClip_ = clip;
  painter.setFont(font());
  PaintSteps(painter, paintClip_, first, last);
}

void TCustomLvlGraphControl::RenderScaled(QPainter& painter, float scale) {
  const QPoint size = GetGraphSize();
  RenderPart(painter, scale, QRect(0, 0, size.x(), size.y()));
}

void TCustomLvlGraphControl::RenderPart(QPainter& painter, float scale, const QRect& clip, TLvlGraphDrawStep first,
                                        TLvlGraphDrawStep last) {
  if (scale == 1) {
    RenderAt(painter, clip, 1, first, last);
    return;
  }
  painter.save();
  painter.scale(scale, scale);
  try {
    RenderAt(painter, clip, scale, first, last);
  } catch (...) {
    painter.restore();
    throw;
  }
  painter.restore();
}

void TCustomLvlGraphControl::PaintSteps(QPainter& painter, const QRect& background, TLvlGraphDrawStep first,
                                        TLvlGraphDrawStep last) {
  // Handlers reach the painter only while the steps run, also when one of them throws.
  struct TCanvasReset {
    QPainter*& canvas;
    ~TCanvasReset() { canvas = nullptr; }
  } canvasReset{canvas_};
  canvas_ = &painter;
  const auto inRange = [&](TLvlGraphDrawStep step) { return step >= first && step <= last; };
  const auto run = [&](TLvlGraphDrawStep step) { return inRange(step) && DoDrawStep(step); };
  if (run(lgdsBackground)) painter.fillRect(background, ToQColor(color_));
  const int32_t textHeight = QFontMetrics(painter.font()).height();
  if (run(lgdsHeader) && !caption_.isEmpty()) {
    const QFontMetrics metrics(painter.font());
    const int32_t x = (ClientWidth() - metrics.horizontalAdvance(caption_)) / 2 - scrollLeft_;
    const int32_t y = RoundHalfEven(static_cast<float>(textHeight) * 0.25f) - scrollTop_;
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(QRect(x, y, metrics.horizontalAdvance(caption_), textHeight),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption_);
  }
  ComputeEdgeCoords();
  if (run(lgdsNormalEdges)) DrawEdges(painter, false);
  if (inRange(lgdsNodeCaptions)) {
    edgeQuantities_.clear();
    if (DoDrawStep(lgdsNodeCaptions)) {
      DrawCaptions(painter, textHeight);
      DrawEdgeQuantities(painter, textHeight);
    }
  }
  if (run(lgdsHighlightedEdges)) DrawEdges(painter, true);
  if (run(lgdsNodes)) DrawNodes(painter);
  run(lgdsFinish);
}

bool TCustomLvlGraphControl::DoDrawStep(TLvlGraphDrawStep step) {
  if (!OnDrawStep) return true;
  bool skip = false;
  OnDrawStep(this, step, skip);
  return !skip;
}

void TCustomLvlGraphControl::ComputeEdgeCoords() {
  edgeOffset_ = QPoint(scrollLeft_, scrollTop_);
  StoreEdgeEnds(*graph_,
                TEdgeEndsInputs{StoreBasis(*graph_, scrollLeft_, scrollTop_), nodeStyleRef_->Width(), pixelPerWeight_,
                                options_.testFlag(lgoSpreadEdgeEnds)},
                paintStore_->edges);
  SelectEdges(paintStore_->edges, paintClip_, edgesToDraw_, edgeSlotsToDraw_);
  // The hit tests follow what was drawn: rebuilt now if the geometry changed, not at the
  // next mouse move. The store holds every edge in visiting order with its DrawnAt now, so
  // the index compares arrays instead of visiting every edge.
  if (!rendering_)
    hitIndex_.Follow(*graph_, edgeOffset_.x(), edgeOffset_.y(), paintStore_->edges.edges, paintStore_->edges.at);
}

void TCustomLvlGraphControl::DrawEdges(QPainter& painter, bool highlighted) {
  if (DrawEdgesCollapsed(painter, highlighted)) return;
  // Without highlighted edges the highlighted pass draws nothing and the other needs not ask.
  const bool anyHighlighted = graph_->HighlightedEdgeCount() > 0;
  if (highlighted && !anyHighlighted) return;
  const TLvlGraphEdgeStyle& style = *edgeStyleRef_;
  // Which way each edge runs is stored, unless a draw-step handler has moved something since.
  const TStoredEdgeEnds& stored = paintStore_->edges;
  const bool storedHoldsNow = stored.valid && stored.inputs.basis.geometry == graph_->GeometrySerial();
  painter.save();
  // Curves look better smoothed; straight lines stay crisp on their pixels.
  // Zoomed out, thousands of edges share a pixel: smoothing them costs much and shows nothing.
  painter.setRenderHint(QPainter::Antialiasing, style.Shape() == lgesCurved && zoom_ >= 0.5f);
  painter.setBrush(Qt::NoBrush);
  // Each edge gets the painter's pen in its direction's colour. The two pens are made again
  // only when the pen is neither (a DrawEdge override changed it), not once per edge.
  const QColor forwardColor = ToQColor(highlighted ? style.HighlightColor() : style.Color());
  const QColor backColor = ToQColor(highlighted ? style.BackHighlightColor() : style.BackColor());
  QPen forwardPen, backPen;
  bool pensMade = false;
  for (size_t i = 0; i < edgesToDraw_.size(); ++i) {
    // The edges lie all over memory: each one's load is started a few edges ahead.
    if (i + kEdgesAhead < edgesToDraw_.size()) __builtin_prefetch(edgesToDraw_[i + kEdgesAhead]);
    TLvlGraphEdge* edge = edgesToDraw_[i];
    if (anyHighlighted && edge->Highlighted() != highlighted) continue;
    const bool forward = storedHoldsNow ? stored.forward[edgeSlotsToDraw_[i]] != 0 : IsForward(edge);
    if (!pensMade || !(painter.pen() == forwardPen || painter.pen() == backPen)) {
      forwardPen = backPen = painter.pen();
      forwardPen.setColor(forwardColor);
      backPen.setColor(backColor);
      pensMade = true;
    }
    painter.setPen(forward ? forwardPen : backPen);
    DrawEdge(painter, edge);
  }
  painter.restore();
}

void TCustomLvlGraphControl::DrawEdge(QPainter& painter, TLvlGraphEdge* edge) {
  const TRect32 at = edge->DrawnAt();
  // Below a fifth the curve's bend is under two pixels: a line shows the same, much faster.
  if (edgeStyleRef_->Shape() == lgesStraight || zoom_ < 0.2f) {
    painter.drawLine(at.left, at.top, at.right, at.bottom);
    return;
  }
  DrawCurve(painter, curve_, at.left, at.top, at.right, at.bottom);
  const int32_t thickness = RoundHalfEven(edge->Weight() * pixelPerWeight_);
  // A thick edge is a band: its upper and lower border.
  if (thickness > 1) DrawCurve(painter, curve_, at.left, at.top + thickness, at.right, at.bottom + thickness);
}

void TCustomLvlGraphControl::DrawCaptions(QPainter& painter, int32_t textHeight) {
  const TLvlGraphNodeStyle& style = *nodeStyleRef_;
  captionRectOffset_ = QPoint(scrollLeft_, scrollTop_);
  painter.setFont(FontWithHeight(painter.font(), RoundHalfEven(static_cast<float>(textHeight) * style.CaptionScale() + 0.5f)));
  UseCaptionFont(painter.font());
  QStyleOptionViewItem selectedLook;
  selectedLook.initFrom(viewport());
  selectedLook.state |= QStyle::State_Selected | QStyle::State_Active;
  selectedLook.showDecorationSelected = true;
  QStyle* look = QWidget::style();
  const TCaptionLayout captionLayout = CaptionLayoutOf(style);
  TStoredCaptionRects& stored = paintStore_->captions;
  StoreCaptionRects(*graph_,
                    TCaptionRectInputs{StoreBasis(*graph_, scrollLeft_, scrollTop_), graph_->CaptionRectSerial(),
                                       textHeight, captionWidthFont_, captionLayout},
                    [this](const TLvlGraphNode& node) { return CaptionMeasure(node.Caption()); }, stored);
  // Text too small to read is left out: its rectangles are still stored.
  if (zoom_ != 1 && static_cast<float>(QFontMetrics(painter.font()).height()) * zoom_ < 4) return;
  const QPalette colors = palette();
  TCaptionText plainText(painter, *look, colors);
  for (size_t i = 0; i < stored.nodes.size(); ++i) {
    // Nodes and their captions lie all over memory: a node's load is started two steps ahead
    // of its caption's, which needs the node.
    if (i + 2 * kCaptionsAhead < stored.nodes.size()) __builtin_prefetch(stored.nodes[i + 2 * kCaptionsAhead]);
    if (i + kCaptionsAhead < stored.nodes.size()) __builtin_prefetch(stored.nodes[i + kCaptionsAhead]->Caption().data());
    const TRect32 at = stored.rects[i];
    if (!Touches(paintClip_, at.left, at.top, int64_t{at.left} + stored.widths[i], int64_t{at.top} + textHeight))
      continue;
    const TLvlGraphNode* node = stored.nodes[i];
    const QRect rect(at.left, at.top, stored.widths[i], textHeight);
    QPalette::ColorRole role = QPalette::Text;
    if (node->Selected()) {
      selectedLook.rect = rect;
      look->drawPrimitive(QStyle::PE_PanelItemViewItem, &selectedLook, &painter, viewport());
      role = QPalette::HighlightedText;
    }
    const std::string& caption = node->Caption();
    if (plainText.Enabled() && plainText.Draw(rect, caption, stored.advances[i], role)) continue;
    look->drawItemText(&painter, rect, Qt::AlignCenter | Qt::TextSingleLine, colors, true, QString::fromUtf8(caption),
                       role);
  }
}

void TCustomLvlGraphControl::DrawNodes(QPainter& painter) {
  if (DrawNodesCollapsed(painter)) return;
  const TLvlGraphNodeStyle& style = *nodeStyleRef_;
  painter.save();
  // Shapes cover exactly the node's pixels: no antialiasing.
  painter.setRenderHint(QPainter::Antialiasing, false);
  const int32_t width = style.Width();
  for (const TLvlGraphLevel* level : graph_->LevelList()) {
    const int64_t x = int64_t{level->DrawPosition()} - scrollLeft_;
    const int64_t imageWidth = images_ ? images_->Width() : 0;
    if (!Touches(paintClip_, std::min<int64_t>(x, x + (width - imageWidth) / 2), INT32_MIN,
                 std::max<int64_t>(x + width, x + (width + imageWidth) / 2), INT32_MAX))
      continue;
    for (const TLvlGraphNode* node : level->NodeList()) {
      if (!node->Visible()) continue;
      const int64_t top = std::min<int64_t>(node->DrawPosition(), node->DrawCenter() - (images_ ? images_->Height() : 0) / 2);
      const int64_t bottom =
          std::max<int64_t>(node->DrawPositionEnd(), node->DrawCenter() + (images_ ? images_->Height() : 0));
      if (!Touches(paintClip_, INT32_MIN, top - scrollTop_, INT32_MAX, bottom - scrollTop_)) continue;
      const TGraphicsColor fill = ToGraphicsColor(node->Color());
      painter.setBrush(ToQColor(fill));
      painter.setPen(QPen(ToQColor(DarkenColor(fill)), 0));
      const int32_t x = level->DrawPosition() - scrollLeft_;
      const int32_t y = node->DrawPosition() - scrollTop_;
      // A one-pixel outline of QRect(x, y, w, h) covers x .. x + w: one less on each axis.
      const QRect shape(x, y, width - 1, node->DrawSize() - 1);
      if (style.Shape() == lgnsRectangle)
        painter.drawRect(shape);
      else if (style.Shape() == lgnsEllipse)
        painter.drawEllipse(shape);

      if (!images_) continue;
      const int count = images_->Count();
      int index = node->ImageIndex();
      if (index < 0 || index >= count) index = style.DefaultImageIndex();
      if (index < 0 || index >= count) continue;
      const int imageX = level->DrawPosition() + (width - images_->Width()) / 2 - scrollLeft_;
      const int imageY = static_cast<int>(node->DrawCenter()) - images_->Height() / 2 - scrollTop_;
      images_->Draw(painter, imageX, imageY, index, node->ImageEffect());
      if (node->OverlayIndex() >= 0 && node->OverlayIndex() < count)
        images_->DrawOverlay(painter, imageX, imageY, index, static_cast<uint8_t>(node->OverlayIndex()),
                             node->ImageEffect());
    }
  }
  painter.restore();
}

}  // namespace gozinto
