// The viewer's answers of a bill of materials: the Details and Total Requirements docks, the
// where-used and explosion views, and their entries in the View menu.

#include <QAction>
#include <QBoxLayout>
#include <QMenu>
#include <QTimer>

#include "app/details_panel.h"
#include "app/focus_views.h"
#include "app/main_form.h"
#include "app/requirements_panel.h"
#include "app/viewer_bom.h"
#include "app/viewer_window.h"
#include "control/lvl_graph_control.h"
#include "graph/lvl_graph.h"

namespace gozinto {

void TViewerWindow::BuildPanels() {
  bom_ = std::make_unique<TViewerBom>();
  focus_ = new TFocusViews(*Control(), *bom_, this);
  // The bar goes between the notices and the drawing.
  if (auto* layout = qobject_cast<QBoxLayout*>(centralWidget()->layout()))
    layout->insertWidget(layout->indexOf(form_), focus_->Bar());
  // The docks start hidden, so that the drawing keeps the size of the form.
  details_ = new TDetailsPanel(this);
  addDockWidget(Qt::RightDockWidgetArea, details_);
  details_->hide();
  requirements_ = new TRequirementsPanel(this);
  addDockWidget(Qt::RightDockWidgetArea, requirements_);
  requirements_->hide();

  panelsTimer_ = new QTimer(this);
  panelsTimer_->setSingleShot(true);
  panelsTimer_->setInterval(0);
  connect(panelsTimer_, &QTimer::timeout, this, &TViewerWindow::UpdatePanels);
  focus_->OnSelectionChanged = [this] { panelsTimer_->start(); };
}

void TViewerWindow::AddPanelMenus(QMenu& view) {
  view.addSeparator();
  view.addAction(focus_->WhereUsedAction());
  view.addAction(focus_->ExplosionAction());
  view.addAction(focus_->BackAction());
  view.addSeparator();
  QAction* details = details_->toggleViewAction();
  details->setObjectName(QStringLiteral("DetailsPanelAction"));
  view.addAction(details);
  QAction* requirements = requirements_->toggleViewAction();
  requirements->setObjectName(QStringLiteral("RequirementsPanelAction"));
  view.addAction(requirements);
  // A focused view is laid out with the full drawing's settings, also when they change.
  connect(&view, &QMenu::triggered, this, [this, details, requirements](QAction* action) {
    if (action->isCheckable() && action != details && action != requirements) focus_->SyncSettings();
  });
}

void TViewerWindow::LoadBom(std::unique_ptr<TViewerBom> built) {
  focus_->Reset();
  if (built)
    *bom_ = std::move(*built);  // the focused views hold on to the object
  else
    bom_->Load(*Control()->Graph(), file_.toStdString(), options_);
  UpdatePanels();
}

void TViewerWindow::UpdatePanels() {
  panelsTimer_->stop();
  const int32_t part = focus_->SelectedPart();
  focus_->UpdateActions();
  const bool laidOut = !focus_->ShownControl()->LayoutNeeded();
  details_->Show(*bom_, part, part >= 0 && laidOut ? focus_->SelectedNode() : nullptr);
  requirements_->Show(*bom_, part);
}

}  // namespace gozinto
