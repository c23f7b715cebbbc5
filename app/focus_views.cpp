/*
 * Opens partial drawings of the bill of materials, each in a control of its own, and leads back
 * from them. `views_` is a stack: when it is empty the main control is shown, otherwise the
 * control of its last entry. Focus pushes a view and BackTo removes views; both end in Show, which
 * sets what is visible, then the bar, then tells the listener. The views hold part numbers, not
 * captions, so they have to be closed with Reset before the bill of materials is replaced.
 */
#include "app/focus_views.h"

#include <QAction>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QToolButton>

#include "app/viewer_bom.h"
#include "control/lvl_graph_control.h"
#include "control/stored_settings.h"
#include "graph/lvl_graph.h"

namespace gozinto {

namespace {

QString Caption(const TBom& bom, int32_t part) { return QString::fromStdString(bom.Caption(part)); }

QString ViewName(TFocusDirection direction, const QString& caption) {
  return (direction == TFocusDirection::whereUsed ? QStringLiteral("Where used of %1") : QStringLiteral("Explosion of %1"))
      .arg(caption);
}

}  // namespace

TFocusViews::TFocusViews(TLvlGraphControl& main, const TViewerBom& bom, QWidget* window)
    : QObject(window), main_(main), bom_(bom) {
  bar_ = new QWidget(window);
  bar_->setObjectName(QStringLiteral("FocusBar"));
  auto* layout = new QHBoxLayout(bar_);
  layout->setContentsMargins(4, 2, 4, 2);
  back_ = new QAction(QStringLiteral("&Back"), this);
  back_->setObjectName(QStringLiteral("BackAction"));
  back_->setShortcuts({QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::Key_Backspace)});
  back_->setEnabled(false);
  connect(back_, &QAction::triggered, this, &TFocusViews::Back);
  window->addAction(back_);  // its keys work wherever the focus is in the window
  auto* backButton = new QToolButton(bar_);
  backButton->setDefaultAction(back_);
  backButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
  layout->addWidget(backButton);
  crumbs_ = new QLabel(bar_);
  crumbs_->setObjectName(QStringLiteral("Breadcrumb"));
  crumbs_->setTextFormat(Qt::RichText);
  // The link's target is the depth to return to, as UpdateBar writes it; 0 is the main drawing.
  connect(crumbs_, &QLabel::linkActivated, this, [this](const QString& depth) { BackTo(depth.toInt()); });
  layout->addWidget(crumbs_, 1);
  bar_->hide();

  whereUsed_ = new QAction(QStringLiteral("&Where Used"), this);
  whereUsed_->setObjectName(QStringLiteral("WhereUsedAction"));
  connect(whereUsed_, &QAction::triggered, this, [this] { FocusSelected(TFocusDirection::whereUsed); });
  whereUsed_->setEnabled(false);
  explosion_ = new QAction(QStringLiteral("E&xplosion"), this);
  explosion_->setEnabled(false);
  explosion_->setObjectName(QStringLiteral("ExplosionAction"));
  connect(explosion_, &QAction::triggered, this, [this] { FocusSelected(TFocusDirection::explosion); });

  auto previous = main_.OnSelectionChanged;
  // Keeps the handler set before and calls it first. While a view is open, a change in the hidden
  // main drawing is not passed on, as the listener is told about the shown control only.
  main_.OnSelectionChanged = [this, previous](TCustomLvlGraphControl* sender) {
    if (previous) previous(sender);
    if (views_.empty()) Notify();
  };
  AllowContextMenu(main_);
}

// The controls of the views are the form's children and go with it.
TFocusViews::~TFocusViews() = default;

TLvlGraphControl* TFocusViews::ShownControl() const { return views_.empty() ? &main_ : views_.back().control; }

TLvlGraphNode* TFocusViews::SelectedNode() const { return ShownControl()->Graph()->FirstSelected(); }

// Gives -1 without a selection, without a bill of materials or for an unknown node. The nodes of a
// view are its own, unknown to the bill of materials, so there the view's map is asked instead.
int32_t TFocusViews::SelectedPart() const {
  const TLvlGraphNode* node = SelectedNode();
  if (!node || !bom_.Bom()) return -1;
  if (views_.empty()) return bom_.Bom()->PartOf(node);
  auto it = views_.back().partOf.find(node);
  return it == views_.back().partOf.end() ? -1 : it->second;
}

void TFocusViews::FocusSelected(TFocusDirection direction) {
  const int32_t part = SelectedPart();
  if (part >= 0) Focus(part, direction);
}

// Needs a bill of materials and a valid part, which FocusSelected ensures through SelectedPart.
// FocusParts has to include `part` itself, since `focused` is dereferenced after the loop.
void TFocusViews::Focus(int32_t part, TFocusDirection direction) {
  const TBom& bom = *bom_.Bom();
  auto graph = std::make_unique<TLvlGraph>();
  const std::vector<int32_t> parts = FocusParts(bom, part, direction);
  FillFocusGraph(bom, parts, bom_.Weighted(), *graph);
  TView view{nullptr, part, direction, {}};
  view.partOf.reserve(parts.size());
  TLvlGraphNode* focused = nullptr;
  // Relies on node i of the new graph standing for parts[i]: with parts {7, 2, 9}, node 1 gets the
  // colour of part 2.
  for (size_t i = 0; i < parts.size(); ++i) {
    // Each part keeps the colour of its role in the full drawing.
    TLvlGraphNode* node = graph->Nodes(static_cast<int32_t>(i));
    node->SetColor(bom.Node(parts[i])->Color());
    view.partOf.emplace(node, parts[i]);
    if (parts[i] == part) focused = node;
  }
  // Selected before the control and its handlers exist, so the listener hears of it once, from
  // Show at the end.
  focused->SetSelected(true);

  QWidget* form = main_.parentWidget();
  view.control = new TLvlGraphControl(form);
  view.control->setObjectName(QStringLiteral("FocusControl%1").arg(views_.size() + 1));
  // Comes before the graph, so that the graph is not laid out with default settings.
  CopySettings(*view.control);
  view.control->ReplaceGraph(std::move(graph));
  // The control is captured by value because `view` is moved into the stack below. Until it is
  // there, and whenever a deeper view covers it, the comparison fails and its changes are not
  // passed on.
  view.control->OnSelectionChanged = [this, control = view.control](TCustomLvlGraphControl*) {
    if (control == ShownControl()) Notify();
  };
  // The details give the level in the drawing, known once it is laid out.
  view.control->OnEndAutoLayout = [this, control = view.control](TCustomLvlGraphControl*) {
    if (control == ShownControl()) Notify();
  };
  AllowContextMenu(*view.control);
  form->layout()->addWidget(view.control);
  // The move leaves the nodes where they are, in the control's graph, so the pointers used as keys
  // in partOf stay valid.
  views_.push_back(std::move(view));
  Show(*views_.back().control);
}

// In the main drawing this asks for -1, which BackTo ignores.
void TFocusViews::Back() { BackTo(Depth() - 1); }

// `depth` is the number of views to keep. From depth 3, BackTo(1) deletes the third and then the
// second view. The current depth, a greater one or a negative one does nothing, not even tell the
// listener.
void TFocusViews::BackTo(int depth) {
  if (depth < 0 || depth >= Depth()) return;
  while (Depth() > depth) {
    // Deleting the control also takes it out of the form's layout and frees its graph.
    delete views_.back().control;
    views_.pop_back();
  }
  Show(*ShownControl());
}

void TFocusViews::Reset() { BackTo(0); }

void TFocusViews::Show(TLvlGraphControl& control) {
  main_.setVisible(&control == &main_);
  for (const TView& view : views_) view.control->setVisible(view.control == &control);
  UpdateBar();
  Notify();
}

// The settings travel in the form in which they are stored, so one added there reaches the views
// without a change here. The crossing handler and the font are copied on their own.
void TFocusViews::CopySettings(TLvlGraphControl& control) const {
  ApplyStoredSettings(control, QJsonDocument::fromJson(WriteStoredSettings(main_)).object());
  control.OnMinimizeCrossings = main_.OnMinimizeCrossings;
  control.setFont(main_.font());
}

// To be called after the main control has its new settings. Hidden views are updated too, so that
// going back does not show an outdated layout.
void TFocusViews::SyncSettings() {
  for (const TView& view : views_) {
    CopySettings(*view.control);
    view.control->InvalidateAutoLayout();
  }
}

void TFocusViews::AllowContextMenu(TLvlGraphControl& control) {
  control.setContextMenuPolicy(Qt::CustomContextMenu);
  connect(&control, &QWidget::customContextMenuRequested, this, [this, &control](const QPoint& pos) {
    std::unique_ptr<QMenu> menu = ContextMenu(control, pos);
    if (menu->isEmpty()) return;
    // popup() returns at once, so the menu has to outlive this function: it is released from the
    // pointer and deletes itself when closed. An empty menu is still freed by the pointer.
    QMenu* shown = menu.release();
    shown->setAttribute(Qt::WA_DeleteOnClose);
    shown->popup(control.viewport()->mapToGlobal(pos));
  });
}

// The menu has no parent, so it does not go with a view's control when Back, chosen from it,
// deletes that control.
std::unique_ptr<QMenu> TFocusViews::ContextMenu(TLvlGraphControl& control, QPoint viewportPos) {
  auto menu = std::make_unique<QMenu>();
  menu->setObjectName(QStringLiteral("DrawingMenu"));
  const int32_t border = control.BorderWidth();
  // GetNodeAt counts from the outer edge, the position from inside the border: (10, 20) with a
  // border of 2 becomes (12, 22).
  TLvlGraphNode* node = control.GetNodeAt(viewportPos.x() + border, viewportPos.y() + border);
  if (node && bom_.Bom()) {
    // The node under the pointer becomes the selection, so that the panels show what the
    // menu acts on.
    control.Graph()->ClearSelection();
    node->SetSelected(true);
    const QString caption = QString::fromStdString(node->Caption());
    // The actions keep no node: they ask for the selected part when triggered, which is why the
    // node is selected first.
    menu->addAction(ViewName(TFocusDirection::whereUsed, caption), this,
                    [this] { FocusSelected(TFocusDirection::whereUsed); })
        ->setObjectName(QStringLiteral("WhereUsedMenuAction"));
    menu->addAction(ViewName(TFocusDirection::explosion, caption), this,
                    [this] { FocusSelected(TFocusDirection::explosion); })
        ->setObjectName(QStringLiteral("ExplosionMenuAction"));
  }
  // Shared with the bar; the menu does not own it, so it survives the menu.
  if (!views_.empty()) menu->addAction(back_);
  return menu;
}

// Plain text, such as "All › Explosion of Pump › Where used of Bolt".
QString TFocusViews::Breadcrumb() const {
  QString text = QStringLiteral("All");
  for (const TView& view : views_)
    text += QStringLiteral(" \u203A ") + ViewName(view.direction, Caption(*bom_.Bom(), view.part));
  return text;
}

// With two views open, All links to 0, the first view to 1, and the second, being shown, is plain
// text. The names are escaped because the label reads rich text.
void TFocusViews::UpdateBar() {
  back_->setEnabled(!views_.empty());
  bar_->setVisible(!views_.empty());
  QString text = QStringLiteral("<a href=\"0\">All</a>");
  for (size_t i = 0; i < views_.size(); ++i) {
    const QString name = ViewName(views_[i].direction, Caption(*bom_.Bom(), views_[i].part)).toHtmlEscaped();
    // The name is filled in last, so that a caption containing "%1" is not taken for a
    // placeholder.
    text += QStringLiteral(" \u203A ") +
            (i + 1 < views_.size() ? QStringLiteral("<a href=\"%1\">%2</a>").arg(i + 1).arg(name) : name);
  }
  crumbs_->setText(views_.empty() ? QString() : text);
}

void TFocusViews::UpdateActions() {
  const bool part = SelectedPart() >= 0;
  whereUsed_->setEnabled(part);
  explosion_->setEnabled(part);
}

void TFocusViews::Notify() const {
  if (OnSelectionChanged) OnSelectionChanged();
}

}  // namespace gozinto
