/*
 * Keeps the values that decide how edges look and are split, and turns each real change into the
 * cheapest request that covers it. Colours and shape ask the control for a repaint, the split mode
 * asks for a new layout, and the mouse distance is just stored. Assign goes through the same
 * setters, so copying a style notifies the control as single edits would. A style without a
 * control takes the same path with the requests left out.
 */
#include "control/edge_style.h"

#include "control/lvl_graph_control.h"
#include "control/node_style.h"

namespace gozinto {

TLvlGraphEdgeStyle::TLvlGraphEdgeStyle(TCustomLvlGraphControl* control) : control_(control) {}

TLvlGraphEdgeStyle::~TLvlGraphEdgeStyle() {
  // The control's raw reference is cleared only while it still points here, so destroying another
  // style made for the same control leaves it alone.
  if (control_ && control_->EdgeStyle() == this) control_->ClearEdgeStyleReference();
}

void TLvlGraphEdgeStyle::SetAndRepaint(TGraphicsColor& field, TGraphicsColor value) {
  if (field == value) return;
  field = value;
  if (control_) control_->Invalidate();
}

void TLvlGraphEdgeStyle::SetBackColor(TGraphicsColor value) { SetAndRepaint(backColor_, value); }
void TLvlGraphEdgeStyle::SetColor(TGraphicsColor value) { SetAndRepaint(color_, value); }
void TLvlGraphEdgeStyle::SetBackHighlightColor(TGraphicsColor value) { SetAndRepaint(backHighlightColor_, value); }
void TLvlGraphEdgeStyle::SetHighlightColor(TGraphicsColor value) { SetAndRepaint(highlightColor_, value); }

void TLvlGraphEdgeStyle::SetMouseDistMax(int32_t value) { mouseDistMax_ = value; }

void TLvlGraphEdgeStyle::SetShape(TLvlGraphEdgeShape value) {
  if (shape_ == value) return;
  shape_ = value;
  if (control_) control_->Invalidate();
}

void TLvlGraphEdgeStyle::SetSplitMode(TLvlGraphEdgeSplitMode value) {
  if (splitMode_ == value) return;
  splitMode_ = value;
  // The split mode decides which hidden nodes the layout creates, so a repaint alone would show
  // the old routing.
  if (control_) control_->InvalidateAutoLayout();
}

void TLvlGraphEdgeStyle::Assign(const QObject* source) {
  const auto* style = qobject_cast<const TLvlGraphEdgeStyle*>(source);
  // A null source also ends up here, since qobject_cast passes null through; the lines below rely
  // on this call throwing.
  if (!style) RaiseAssignError(source, this);
  SetMouseDistMax(style->MouseDistMax());
  SetSplitMode(style->SplitMode());
  SetShape(style->Shape());
  SetColor(style->Color());
  SetHighlightColor(style->HighlightColor());
  SetBackColor(style->BackColor());
  SetBackHighlightColor(style->BackHighlightColor());
}

bool TLvlGraphEdgeStyle::Equals(const QObject* other) const {
  if (other == this) return true;
  const auto* style = qobject_cast<const TLvlGraphEdgeStyle*>(other);
  // The control is left out of the comparison, so a free-standing copy can equal a style in use.
  return style && splitMode_ == style->splitMode_ && mouseDistMax_ == style->mouseDistMax_ &&
         shape_ == style->shape_ && color_ == style->color_ && highlightColor_ == style->highlightColor_ &&
         backColor_ == style->backColor_ && backHighlightColor_ == style->backHighlightColor_;
}

}  // namespace gozinto
