/*
 * Stores the settings for node layout and looks, and passes each real change on to the control, if
 * there is one. Setters compare first, store second and notify last, so the control already finds
 * the new value when it is called. Geometry values go through SetAndRelayout and looks through
 * SetAndRepaint, while the colouring has its own path. Assign reuses the setters, so copying a
 * style notifies just as setting the values one by one would.
 */
#include "control/node_style.h"

#include "control/lvl_graph_control.h"
#include "graph/error.h"

namespace gozinto {

namespace {

// The class name as the user knows it, without the namespace.
QString PlainClassName(const QObject* object) {
  if (!object) return QStringLiteral("Nil");
  QString name = QString::fromLatin1(object->metaObject()->className());
  // Without a colon lastIndexOf returns -1, so mid starts at 0 and keeps the whole name.
  return name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
}

}  // namespace

void RaiseAssignError(const QObject* source, const QObject* target) {
  throw ELvlGraphError(
      QStringLiteral("Cannot assign a %1 to a %2.").arg(PlainClassName(source), PlainClassName(target)).toStdString());
}

TLvlGraphNodeStyle::TLvlGraphNodeStyle(TCustomLvlGraphControl* control) : control_(control) {}

TLvlGraphNodeStyle::~TLvlGraphNodeStyle() {
  // The control may already refer to another style; its reference is then left alone.
  if (control_ && control_->NodeStyle() == this) control_->ClearNodeStyleReference();
}

// Both templates are defined in this source file, so they can only be instantiated here; a setter
// moved inline into the header would not find their bodies.
template <class T>
void TLvlGraphNodeStyle::SetAndRelayout(T& field, T value) {
  if (field == value) return;
  field = value;
  if (control_) control_->InvalidateAutoLayout();
}

template <class T>
void TLvlGraphNodeStyle::SetAndRepaint(T& field, T value) {
  if (field == value) return;
  field = value;
  if (control_) control_->Invalidate();
}

void TLvlGraphNodeStyle::SetCaptionPosition(TLvlGraphNodeCaptionPosition value) {
  SetAndRelayout(captionPosition_, value);
}
// A NaN on either side makes the comparison false, so it counts as a change.
void TLvlGraphNodeStyle::SetCaptionScale(float value) { SetAndRelayout(captionScale_, value); }
void TLvlGraphNodeStyle::SetGapBottom(int32_t value) { SetAndRelayout(gapBottom_, value); }
void TLvlGraphNodeStyle::SetGapLeft(int32_t value) { SetAndRelayout(gapLeft_, value); }
void TLvlGraphNodeStyle::SetGapRight(int32_t value) { SetAndRelayout(gapRight_, value); }
void TLvlGraphNodeStyle::SetGapTop(int32_t value) { SetAndRelayout(gapTop_, value); }
void TLvlGraphNodeStyle::SetWidth(int32_t value) { SetAndRelayout(width_, value); }
void TLvlGraphNodeStyle::SetDefaultImageIndex(int32_t value) { SetAndRepaint(defaultImageIndex_, value); }
void TLvlGraphNodeStyle::SetShape(TLvlGraphNodeShape value) { SetAndRepaint(shape_, value); }

void TLvlGraphNodeStyle::SetColoring(TLvlGraphNodeColoring value) {
  if (coloring_ == value) return;
  coloring_ = value;
  // The value is stored even while loading; only the immediate recolouring is skipped. Switching
  // away from lgncRGB calls nothing on the control, so this setter leaves the nodes' present
  // colours as they are.
  if (control_ && !control_->IsLoading() && value == lgncRGB) control_->ColorNodesRGB();
}

void TLvlGraphNodeStyle::Assign(const QObject* source) {
  const auto* style = qobject_cast<const TLvlGraphNodeStyle*>(source);
  // A null source fails the cast as well and ends here. The check comes before the first setter,
  // so a failed Assign changes nothing.
  if (!style) RaiseAssignError(source, this);
  SetWidth(style->Width());
  SetGapLeft(style->GapLeft());
  SetGapRight(style->GapRight());
  SetGapTop(style->GapTop());
  SetGapBottom(style->GapBottom());
  SetCaptionScale(style->CaptionScale());
  SetCaptionPosition(style->CaptionPosition());
  SetShape(style->Shape());
  SetDefaultImageIndex(style->DefaultImageIndex());
}

bool TLvlGraphNodeStyle::Equals(const QObject* other) const {
  // Identity is tested first because a style whose caption scale is NaN would fail the field
  // comparison even against itself.
  if (other == this) return true;
  const auto* style = qobject_cast<const TLvlGraphNodeStyle*>(other);
  return style && width_ == style->width_ && gapLeft_ == style->gapLeft_ && gapRight_ == style->gapRight_ &&
         gapTop_ == style->gapTop_ && gapBottom_ == style->gapBottom_ && captionScale_ == style->captionScale_ &&
         captionPosition_ == style->captionPosition_ && shape_ == style->shape_ &&
         defaultImageIndex_ == style->defaultImageIndex_;
}

}  // namespace gozinto
