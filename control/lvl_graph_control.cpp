#include "control/lvl_graph_control.h"
#include "control/update_guard.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>

#include "control/caption_prefetch.h"
#include "control/edge_style.h"
#include "control/image_list.h"
#include "control/node_style.h"
#include "control/paint_store.h"
#include "graph/lvl_graph.h"
#include "layout/layout_steps.h"
#include "layout/node_colors.h"

namespace gozinto {

TCustomLvlGraphControl::TCustomLvlGraphControl(QWidget* parent) : QAbstractScrollArea(parent) {
  // The paint fills its own background.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setMouseTracking(true);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setFocusPolicy(Qt::StrongFocus);

  graph_ = std::make_unique<TLvlGraph>();
  HookGraph();
  nodeStyle_ = std::make_unique<TLvlGraphNodeStyle>(this);
  nodeStyleRef_ = nodeStyle_.get();
  edgeStyle_ = std::make_unique<TLvlGraphEdgeStyle>(this);
  edgeStyleRef_ = edgeStyle_.get();
  imageChangeLink_ = std::make_unique<TImageChangeLink>([this] { Invalidate(); },
                                                        [this] {
                                                          images_ = nullptr;
                                                          Invalidate();
                                                        });

  connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
          [this](int action) { OnScrollBarAction(Qt::Horizontal, action); });
  connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
          [this](int action) { OnScrollBarAction(Qt::Vertical, action); });
  // A value set without an action ("Scroll here", setValue, accessibility tools) moves the
  // drawing too; the control's own updates are made with the bars' signals blocked.
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) { SetScrollLeft(value); });
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) { SetScrollTop(value); });
  resize(200, 200);
}

void TCustomLvlGraphControl::HookGraph() {
  hitIndex_.Clear();
  if (!paintStore_) paintStore_ = std::make_unique<TPaintStore>();
  paintStore_->Forget();
  graphSize_ = {};
  highlightsKnown_ = false;
  highlighted_.clear();
  graph_->OnInvalidate = [this](TLvlGraph* sender) { GraphInvalidate(sender); };
  graph_->OnSelectionChanged = [this](TLvlGraph* sender) { GraphSelectionChanged(sender); };
  graph_->OnStructureChanged = [this](TLvlGraph* sender, TLvlGraphElement* element,
                                      TStructureOperation operation) {
    // The index holds the elements by address: one removed would dangle.
    hitIndex_.Clear();
    // A draw-step handler may change the elements in the middle of a paint: the rest of it
    // draws none of the edges it had chosen, which may be gone.
    paintStore_->Forget();
    edgesToDraw_.clear();
    edgeSlotsToDraw_.clear();
    graphSize_ = {};
    highlightsKnown_ = false;
    highlighted_.clear();
    GraphStructureChanged(sender, element, operation);
  };
}

void TCustomLvlGraphControl::ReplaceGraph(std::unique_ptr<TLvlGraph> graph) {
  TUpdateGuard update(*this);
  const bool hadSelection = graph_->FirstSelected() != nullptr;
  nodeUnderMouse_ = nullptr;
  edgeNearMouse_ = nullptr;
  edgesToDraw_.clear();
  edgeSlotsToDraw_.clear();
  graph_->OnInvalidate = nullptr;
  graph_->OnSelectionChanged = nullptr;
  graph_->OnStructureChanged = nullptr;
  graph_ = std::move(graph);
  HookGraph();
  InvalidateAutoLayout();
  if (hadSelection) GraphSelectionChanged(graph_.get());
}

TCustomLvlGraphControl::~TCustomLvlGraphControl() {
  // Nothing repaints from here on.
  ++updateLock_;
  imageChangeLink_.reset();
  graph_->OnInvalidate = nullptr;
  graph_->OnSelectionChanged = nullptr;
  graph_->OnStructureChanged = nullptr;
  graph_.reset();
  edgeStyle_.reset();
  nodeStyle_.reset();
}

void TCustomLvlGraphControl::SetNodeStyle(const TLvlGraphNodeStyle* style) {
  if (style == nodeStyleRef_) return;
  nodeStyleRef_->Assign(style);
}

void TCustomLvlGraphControl::SetOptions(TLvlGraphCtrlOptions value) {
  if (value == options_) return;
  // The built-in passes only ever move nodes down: without this they would keep the
  // balanced positions instead of stacking the levels from the top again.
  if (options_.testFlag(lgoBalancedPlacement) && !value.testFlag(lgoBalancedPlacement))
    for (TLvlGraphNode* node : graph_->NodeList()) node->SetDrawPosition(0);
  // Labels change the picture, not the layout: the drawing stays as it is.
  const bool labelsOnly = (value ^ options_) == TLvlGraphCtrlOptions(lgoEdgeQuantities);
  options_ = value;
  if (labelsOnly) Invalidate();
  else InvalidateAutoLayout();
}

void TCustomLvlGraphControl::SetColor(TGraphicsColor value) {
  if (value == color_) return;
  color_ = value;
  Invalidate();
}

void TCustomLvlGraphControl::SetCaption(const QString& value) {
  if (value == caption_) return;
  caption_ = value;
  // The header's height is part of the layout: without a new layout it would cover the nodes.
  InvalidateAutoLayout();
}

void TCustomLvlGraphControl::SetBorderWidth(int32_t value) {
  if (value == borderWidth_) return;
  borderWidth_ = value;
  setViewportMargins(value, value, value, value);
  UpdateScrollBars();
  Invalidate();
}

void TCustomLvlGraphControl::SetImages(TLvlGraphImageList* images) {
  if (images == images_) return;
  if (images_) images_->UnregisterChanges(imageChangeLink_.get());
  images_ = images;
  if (images_) images_->RegisterChanges(imageChangeLink_.get());
  Invalidate();
}

void TCustomLvlGraphControl::EndUpdate() {
  if (updateLock_ == 0) throw ELvlGraphError("");
  --updateLock_;
  if (updateLock_ == 0 && (invalidatePending_ || layoutNeeded_)) Invalidate();
}

void TCustomLvlGraphControl::Invalidate() {
  if (inAutoLayout_) return;
  if (updateLock_ > 0) {
    invalidatePending_ = true;
    return;
  }
  invalidatePending_ = false;
  ++repaintRequests_;
  viewport()->update();
}

void TCustomLvlGraphControl::InvalidateAutoLayout() {
  // A layout taken over is the layout of the graph as it was handed over.
  adopted_.reset();
  adoptedCaptions_.reset();
  if (options_ & lgoAutoLayout) layoutNeeded_ = true;
  Invalidate();
}

void TCustomLvlGraphControl::GraphInvalidate(TLvlGraph*) { Invalidate(); }

void TCustomLvlGraphControl::GraphSelectionChanged(TLvlGraph*) {
  if (OnSelectionChanged) OnSelectionChanged(this);
}

void TCustomLvlGraphControl::GraphStructureChanged(TLvlGraph*, TLvlGraphElement* element,
                                                   TStructureOperation operation) {
  const bool isNode = dynamic_cast<TLvlGraphNode*>(element) != nullptr;
  if (!isNode && !dynamic_cast<TLvlGraphEdge*>(element)) return;
  if (operation == soRemove) {
    if (element == nodeUnderMouse_) nodeUnderMouse_ = nullptr;
    if (element == edgeNearMouse_) edgeNearMouse_ = nullptr;
  }
  if (options_ & lgoAutoLayout) InvalidateAutoLayout();
}

void TCustomLvlGraphControl::ColorNodesRGB() { graph_->SetNodeColors(BuildPalette(graph_->NodeCount())); }

int32_t TCustomLvlGraphControl::ScreenHeight() const {
  if (screenHeight_) return *screenHeight_;
  const QScreen* where = screen() ? screen() : QGuiApplication::primaryScreen();
  return where ? where->geometry().height() : 0;
}

int32_t TCustomLvlGraphControl::ClientWidth() const { return viewport()->width() + 2 * borderWidth_; }
int32_t TCustomLvlGraphControl::ClientHeight() const { return viewport()->height() + 2 * borderWidth_; }

int32_t TCustomLvlGraphControl::TextHeight() const {
  if (testAttribute(Qt::WA_WState_Created)) return QFontMetrics(font()).height();
  return std::max(std::abs(QFontInfo(font()).pixelSize()), 10);
}

void TCustomLvlGraphControl::mouseReleaseEvent(QMouseEvent* event) {
  if (OnMouseUp) OnMouseUp(this, event);
  EndPan(*event);
  QAbstractScrollArea::mouseReleaseEvent(event);
}

void TCustomLvlGraphControl::keyPressEvent(QKeyEvent* event) {
  if (OnKeyDown) OnKeyDown(this, event);
  if (NavigationKey(event->key(), event->modifiers())) return event->accept();
  QAbstractScrollArea::keyPressEvent(event);
}

void TCustomLvlGraphControl::keyReleaseEvent(QKeyEvent* event) {
  if (OnKeyUp) OnKeyUp(this, event);
  QAbstractScrollArea::keyReleaseEvent(event);
}

}  // namespace gozinto
