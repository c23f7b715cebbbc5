// The mouse: the node under the pointer and the edge near it with their highlights,
// selection by click, and the hint that names the real neighbours.

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextDocument>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "control/edge_style.h"
#include "control/lvl_graph_control.h"
#include "control/update_guard.h"
#include "control/node_style.h"
#include "graph/lvl_graph.h"
#include "graph/neighbours.h"
#include "graph/rounding.h"
#include "layout/hit_index.h"

namespace gozinto {

namespace {

using TElementSet = std::unordered_set<const TLvlGraphElement*>;


// Adds a node, its in-edges (backward) and out-edges (forward), continuing through hidden
// nodes the way a depth-first recursion would, but on an explicit stack: a split long edge
// can run through millions of hidden nodes. A node already in the set is not entered again,
// so the visiting order decides what is collected, exactly as in the recursion.
void CollectConnected(TLvlGraphNode* start, TElementSet& set, bool backward, bool forward) {
  struct TFrame {
    TLvlGraphNode* node;
    bool backward;
    bool forward;
    int32_t inIndex = 0;
    int32_t outIndex = 0;
  };
  if (!set.insert(start).second) return;
  std::vector<TFrame> stack{{start, backward, forward}};
  while (!stack.empty()) {
    TFrame& frame = stack.back();
    TLvlGraphNode* next = nullptr;
    bool nextBackward = false;
    if (frame.backward && frame.inIndex < frame.node->InEdgeCount()) {
      TLvlGraphEdge* edge = frame.node->InEdges(frame.inIndex++);
      set.insert(edge);
      if (!edge->Source()->Visible()) next = edge->Source(), nextBackward = true;
    } else if (frame.forward && frame.outIndex < frame.node->OutEdgeCount()) {
      frame.inIndex = frame.node->InEdgeCount();  // the backward part is done
      TLvlGraphEdge* edge = frame.node->OutEdges(frame.outIndex++);
      set.insert(edge);
      if (!edge->Target()->Visible()) next = edge->Target();
    } else {
      stack.pop_back();
      continue;
    }
    if (next && set.insert(next).second) stack.push_back({next, nextBackward, !nextBackward});
  }
}

const char kArrowLine[] = "\r->\r";

// The spaces rich text would drop (the later ones of a run, those at a line's start or end)
// become no-break spaces; a single space between words stays, so a long hint still wraps.
QString KeepSpaces(QString text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != QLatin1Char(' ')) continue;
    const bool afterSpace = i == 0 || text[i - 1] == QLatin1Char('\n') || text[i - 1] == QLatin1Char(' ') ||
                            text[i - 1] == QChar::Nbsp;
    const bool atLineEnd = i + 1 == text.size() || text[i + 1] == QLatin1Char('\n');
    if (afterSpace || atLineEnd) text[i] = QChar::Nbsp;
  }
  return text;
}

// The captions joined with ", ", at most kHintListCap of them: a hub's hundreds of
// neighbours would make a tooltip taller than the screen, hiding the node's own name.
constexpr size_t kHintListCap = 25;

std::string CappedList(const TLvlGraphNodeArray& nodes) {
  if (nodes.size() <= kHintListCap) return NodeArrayAsString(nodes);
  const TLvlGraphNodeArray first(nodes.begin(), nodes.begin() + kHintListCap);
  return NodeArrayAsString(first) + ", \u2026 and " + std::to_string(nodes.size() - kHintListCap) + " more";
}

}  // namespace

QPoint TCustomLvlGraphControl::ClientPos(const QPointF& viewportPos) const {
  return viewportPos.toPoint() + QPoint(borderWidth_, borderWidth_);
}

TLvlGraphNode* TCustomLvlGraphControl::GetNodeAt(int32_t x, int32_t y) const {
  hitIndex_.Follow(*graph_, edgeOffset_.x(), edgeOffset_.y());
  return hitIndex_.NodeAt(*graph_, DrawingX(x), DrawingY(y), nodeStyleRef_->Width());
}

TLvlGraphEdge* TCustomLvlGraphControl::GetEdgeAt(int32_t x, int32_t y, int32_t& distance) const {
  // The edges' end points are those of the last paint: the point as that paint showed it.
  x = static_cast<int32_t>(std::clamp<int64_t>(DrawingX(x) - edgeOffset_.x(), INT32_MIN, INT32_MAX));
  y = static_cast<int32_t>(std::clamp<int64_t>(DrawingY(y) - edgeOffset_.y(), INT32_MIN, INT32_MAX));
  hitIndex_.Follow(*graph_, edgeOffset_.x(), edgeOffset_.y());
  return hitIndex_.EdgeAt(*graph_, x, y, edgeOffset_.x(), edgeOffset_.y(), distance);
}

int32_t TCustomLvlGraphControl::GetDistancePointPoint(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return PointPointDistance(x1, y1, x2, y2);
}

int32_t TCustomLvlGraphControl::GetDistancePointLine(int32_t x, int32_t y, int32_t x1, int32_t y1, int32_t x2,
                                                     int32_t y2) {
  return PointChordDistance(x, y, x1, y1, x2, y2);
}

void TCustomLvlGraphControl::SetNodeUnderMouse(TLvlGraphNode* node) {
  if (node == nodeUnderMouse_) return;
  nodeUnderMouse_ = node;
  if (options_ & lgoHighlightNodeUnderMouse) HighlightConnected(nodeUnderMouse_);
}

void TCustomLvlGraphControl::SetEdgeNearMouse(TLvlGraphEdge* edge) {
  if (edge == edgeNearMouse_) return;
  edgeNearMouse_ = edge;
  const bool nodeHighlightWins = nodeUnderMouse_ && (options_ & lgoHighlightNodeUnderMouse);
  if ((options_ & lgoHighlightEdgeNearMouse) && !nodeHighlightWins) HighlightConnected(edgeNearMouse_);
}

void TCustomLvlGraphControl::HighlightConnected(TLvlGraphElement* element) {
  TUpdateGuard update(*this);
  TElementSet set;
  if (auto* node = dynamic_cast<TLvlGraphNode*>(element)) {
    CollectConnected(node, set, true, true);
  } else if (auto* edge = dynamic_cast<TLvlGraphEdge*>(element)) {
    set.insert(edge);
    if (!edge->Source()->Visible()) CollectConnected(edge->Source(), set, true, false);
    if (!edge->Target()->Visible()) CollectConnected(edge->Target(), set, false, true);
  }
  // Where the edges highlighted now are exactly those this control highlighted last, only
  // they and the new ones change: a pass over every edge would cost a frame at a million.
  const bool known = highlightsKnown_ && graph_->HighlightedEdgeCount() == static_cast<int64_t>(highlighted_.size()) &&
                     std::all_of(highlighted_.begin(), highlighted_.end(), [](const TLvlGraphEdge* e) { return e->Highlighted(); });
  std::vector<TLvlGraphEdge*> edges;
  for (const TLvlGraphElement* element : set)
    if (const auto* edge = dynamic_cast<const TLvlGraphEdge*>(element)) edges.push_back(const_cast<TLvlGraphEdge*>(edge));
  if (known) {
    for (TLvlGraphEdge* edge : highlighted_)
      if (!set.count(edge)) edge->SetHighlighted(false);
    for (TLvlGraphEdge* edge : edges) edge->SetHighlighted(true);
  } else {
    for (const TLvlGraphNode* node : graph_->NodeList())
      for (TLvlGraphEdge* edge : node->OutEdgeList()) edge->SetHighlighted(set.count(edge) > 0);
  }
  highlighted_ = std::move(edges);
  highlightsKnown_ = true;
}

void TCustomLvlGraphControl::mousePressEvent(QMouseEvent* event) {
  try {
    TUpdateGuard update(*this);
    if (OnMouseDown) OnMouseDown(this, event);
    const QPoint at = ClientPos(event->position());
    TLvlGraphNode* node = GetNodeAt(at.x(), at.y());
    if (node && event->button() == Qt::LeftButton && (options_ & lgoMouseSelects)) {
      if (event->modifiers() & Qt::ControlModifier) {
        node->SetSelected(!node->Selected());
      } else {
        graph_->ClearSelection();
        node->SetSelected(true);
      }
    }
    BeginPan(*event, node != nullptr);
  } catch (const std::exception&) {
    // An exception must not cross Qt's event dispatch; the next event starts afresh.
  }
}

void TCustomLvlGraphControl::mouseDoubleClickEvent(QMouseEvent* event) {
  // Qt delivers the second press of a double click as this event only: it is a press all the same.
  mousePressEvent(event);
}

void TCustomLvlGraphControl::mouseMoveEvent(QMouseEvent* event) {
  try {
    if (OnMouseMove) OnMouseMove(this, event);
    pointer_ = ClientPos(event->position());
    MovePan(*event);
    RefreshUnderMouse();
  } catch (const std::exception&) {
  }
}

std::string TCustomLvlGraphControl::HintText() { return HintTexts().first; }

std::pair<std::string, std::string> TCustomLvlGraphControl::HintTexts() {
  std::string text, shown;
  TLvlGraphNodeArray sources, targets;
  if (nodeUnderMouse_) {
    nodeUnderMouse_->GetVisibleSourceNodes(sources);
    nodeUnderMouse_->GetVisibleTargetNodes(targets);
    text = NodeArrayAsString(sources) + kArrowLine + nodeUnderMouse_->Caption() + kArrowLine +
           NodeArrayAsString(targets);
    shown = CappedList(sources) + kArrowLine + nodeUnderMouse_->Caption() + kArrowLine + CappedList(targets);
  } else if (edgeNearMouse_) {
    edgeNearMouse_->GetVisibleSourceNodes(sources);
    edgeNearMouse_->GetVisibleTargetNodes(targets);
    text = NodeArrayAsString(sources) + kArrowLine + NodeArrayAsString(targets);
    shown = CappedList(sources) + kArrowLine + CappedList(targets);
  } else {
    text = toolTip().toStdString();
    shown = text;
  }
  const std::string built = text;
  if (OnShowHint) OnShowHint(this, text);
  // A handler that wrote a text of its own has it shown as written.
  if (text != built) shown = text;
  return {text, shown};
}

bool TCustomLvlGraphControl::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::Leave && !panning_) {
    // Nothing is under the pointer once it has left.
    pointer_.reset();
    try {
      RefreshUnderMouse();
    } catch (const std::exception&) {
    }
  }
  if (event->type() != QEvent::ToolTip) return QAbstractScrollArea::viewportEvent(event);
  auto* help = static_cast<QHelpEvent*>(event);
  if (!showHint_) {
    QToolTip::hideText();
    return true;
  }
  try {
    // Captions are arbitrary text: shown as plain text, never read as markup, and with every
    // space kept, so that captions differing only in spaces stay apart in the hint.
    const QString text = QString::fromStdString(HintTexts().second).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(KeepSpaces(text), Qt::WhiteSpaceNormal),
                         viewport());
  } catch (const std::exception&) {
  }
  return true;
}

bool TCustomLvlGraphControl::eventFilter(QObject* watched, QEvent* event) {
  // The wheel scrolls by the control's steps also when it turns over a scroll bar.
  if (event->type() == QEvent::Wheel && (watched == verticalScrollBar() || watched == horizontalScrollBar())) {
    wheelEvent(static_cast<QWheelEvent*>(event));
    return true;
  }
  return QAbstractScrollArea::eventFilter(watched, event);
}

}  // namespace gozinto
