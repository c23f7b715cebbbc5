/*
 * Builds checkable menu entries that carry settings between QSettings and the graph control.
 * AddViewMenu passes each switch to AddSwitch with the control's present state as the default; a
 * stored state is applied while the menu is being built, and a later toggle is stored first and
 * then applied. The appliers hold the control by reference, so it must live as long as the actions
 * can be toggled.
 */
#include "app/view_menu.h"

#include <QActionGroup>
#include <QSettings>
#include <functional>

#include "control/edge_style.h"
#include "control/lvl_graph_control.h"
#include "control/thorough_crossings_handler.h"

namespace gozinto {

namespace {

void SetOption(TLvlGraphControl& control, TLvlGraphCtrlOption option, bool on) {
  // Converting the single option to a flag set first makes ~ clear just that option and leave the
  // others as they are.
  control.SetOptions(on ? control.Options() | option : control.Options() & ~TLvlGraphCtrlOptions(option));
}

void SetThoroughCrossings(TLvlGraphControl& control, bool on) {
  // An empty callback is also how AddViewMenu reads the unchecked state. The callback is no option
  // flag, so the layout is invalidated by hand.
  control.OnMinimizeCrossings = on ? ThoroughCrossingsHandler() : nullptr;
  control.InvalidateAutoLayout();
}

// A checkable action whose state lives under `key`; `apply` carries it to the control, now
// (when a state is stored) and on every toggle.
QAction* AddSwitch(QMenu& menu, const QString& text, const QString& key, bool current,
                   const std::function<void(bool)>& apply) {
  QAction* action = menu.addAction(text);
  action->setCheckable(true);
  const QSettings settings;
  const bool stored = settings.value(key, current).toBool();
  action->setChecked(stored);
  if (settings.contains(key)) apply(stored);
  // Connected after setChecked, so that showing the initial state does not write the default into
  // QSettings. Key and applier are captured by copy because both parameters are references that
  // may end with the call.
  QObject::connect(action, &QAction::toggled, &menu, [key, apply](bool on) {
    QSettings().setValue(key, on);
    apply(on);
  });
  return action;
}

}  // namespace

QMenu* AddViewMenu(QMenuBar& bar, TLvlGraphControl& control) {
  QMenu* menu = bar.addMenu(QObject::tr("&View"));
  menu->setObjectName(QStringLiteral("ViewMenu"));
  AddSwitch(*menu, QObject::tr("&Balanced Placement"), QStringLiteral("View/BalancedPlacement"),
            control.Options().testFlag(lgoBalancedPlacement),
            [&control](bool on) { SetOption(control, lgoBalancedPlacement, on); });
  AddSwitch(*menu, QObject::tr("&Thorough Crossings"), QStringLiteral("View/ThoroughCrossings"),
            static_cast<bool>(control.OnMinimizeCrossings), [&control](bool on) { SetThoroughCrossings(control, on); });
  AddSwitch(*menu, QObject::tr("&Spread Edge Ends"), QStringLiteral("View/SpreadEdgeEnds"),
            control.Options().testFlag(lgoSpreadEdgeEnds),
            [&control](bool on) { SetOption(control, lgoSpreadEdgeEnds, on); });
  AddSwitch(*menu, QObject::tr("&Quantities on Edges"), QStringLiteral("View/EdgeQuantities"),
            control.Options().testFlag(lgoEdgeQuantities),
            [&control](bool on) { SetOption(control, lgoEdgeQuantities, on); });

  menu->addSeparator();
  // One stored choice: Straight Edges is the other state of Curved Edges.
  auto* shapes = new QActionGroup(menu);
  QAction* curved = AddSwitch(*menu, QObject::tr("&Curved Edges"), QStringLiteral("View/CurvedEdges"),
                              control.EdgeStyle()->Shape() == lgesCurved, [&control](bool on) {
                                control.EdgeStyle()->SetShape(on ? lgesCurved : lgesStraight);
                              });
  // Needs no handler of its own: checking it makes the exclusive group uncheck Curved Edges, whose
  // toggled(false) stores the choice and sets lgesStraight.
  QAction* straight = menu->addAction(QObject::tr("S&traight Edges"));
  straight->setCheckable(true);
  straight->setChecked(!curved->isChecked());
  shapes->addAction(curved);
  shapes->addAction(straight);
  return menu;
}

}  // namespace gozinto
