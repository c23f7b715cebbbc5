/*
 * Connects keys, menu entries and two panels to one graph control. Each command is an action owned
 * by the window; the find commands go to the find bar, the zoom commands straight to the control.
 * The order of the calls is the order of the menu entries: find, then the overview, then zoom.
 */
#include "app/navigation.h"

#include <QAction>
#include <QBoxLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "app/find_bar.h"
#include "app/overview.h"
#include "control/lvl_graph_control.h"

namespace gozinto {

namespace {

// Adds the action to the window as well as to the menu, so its keys work even when `menu` is null.
// The caller connects the returned action.
QAction* AddCommand(QMainWindow& window, QMenu* menu, const QString& name, const QString& text,
                    const QList<QKeySequence>& keys) {
  auto* action = new QAction(text, &window);
  action->setObjectName(name);
  action->setShortcuts(keys);
  // Window-wide, so that the keys work wherever the keyboard is.
  action->setShortcutContext(Qt::WindowShortcut);
  window.addAction(action);
  if (menu) menu->addAction(action);
  return action;
}

}  // namespace

void InstallNavigation(QMainWindow& window, QBoxLayout& layout, TLvlGraphControl& control) {
  control.SetHorizontalWheel(true);
  control.SetPreciseWheel(true);
  control.SetWheelZoom(true);
  control.setFocus();

  auto* findBar = new TFindBar(control, layout.parentWidget());
  layout.addWidget(findBar);
  // The menu is looked up by its object name, so it must exist before this call; without it the
  // commands are reachable by their keys alone.
  QMenu* menu = window.menuBar()->findChild<QMenu*>(QStringLiteral("ViewMenu"));
  if (menu) menu->addSeparator();
  QObject::connect(AddCommand(window, menu, QStringLiteral("FindAction"), QObject::tr("&Find\u2026"),
                              {QKeySequence::Find}),
                   &QAction::triggered, findBar, &TFindBar::Open);
  QObject::connect(AddCommand(window, menu, QStringLiteral("FindNextAction"), QObject::tr("Find &Next"),
                              {QKeySequence(Qt::Key_F3)}),
                   &QAction::triggered, findBar, &TFindBar::Next);
  QObject::connect(AddCommand(window, menu, QStringLiteral("FindPreviousAction"), QObject::tr("Find Pre&vious"),
                              {QKeySequence(Qt::SHIFT | Qt::Key_F3)}),
                   &QAction::triggered, findBar, &TFindBar::Previous);

  if (menu) menu->addSeparator();
  AddOverviewDock(window, menu, control);
  // Worked out at each trigger, not once, so that zooming holds the current centre after a resize:
  // a client area of 800 by 601 gives (400, 300).
  auto middle = [&control] { return QPoint(control.ClientWidth() / 2, control.ClientHeight() / 2); };
  // Ctrl+= is a second key because plus needs Shift on many keyboards. The control is the context
  // object of the connection, so the lambda is disconnected when the control goes.
  QObject::connect(AddCommand(window, menu, QStringLiteral("ZoomInAction"), QObject::tr("Zoom &In"),
                              {QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)}),
                   &QAction::triggered, &control, [&control, middle] { control.ZoomBy(1, middle()); });
  QObject::connect(AddCommand(window, menu, QStringLiteral("ZoomOutAction"), QObject::tr("Zoom &Out"),
                              {QKeySequence::ZoomOut}),
                   &QAction::triggered, &control, [&control, middle] { control.ZoomBy(-1, middle()); });
  QObject::connect(AddCommand(window, menu, QStringLiteral("FitAction"), QObject::tr("Fit to &Window"),
                              {QKeySequence(Qt::CTRL | Qt::Key_0)}),
                   &QAction::triggered, &control, [&control] { control.ZoomToFit(); });
  QObject::connect(AddCommand(window, menu, QStringLiteral("ActualSizeAction"), QObject::tr("&Actual Size"),
                              {QKeySequence(Qt::CTRL | Qt::Key_1)}),
                   &QAction::triggered, &control, [&control, middle] { control.SetZoomAt(1, middle()); });
}

}  // namespace gozinto
