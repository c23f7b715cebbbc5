#pragma once
// The viewer's View menu: the control's opt-in layout and drawing methods, each switched by a
// checkable action, relaid out at once and remembered in QSettings for the next start.

#include <QMenu>
#include <QMenuBar>

namespace gozinto {

class TLvlGraphControl;

// Appends "View" to `bar` with Balanced Placement, Thorough Crossings, Spread Edge Ends,
// Quantities on Edges and
// the exclusive pair Curved Edges / Straight Edges; applies the choices stored under
// "View/..." in the application's QSettings to `control` (an absent choice leaves the
// control as it is) and stores every change. Returns the menu.
QMenu* AddViewMenu(QMenuBar& bar, TLvlGraphControl& control);

}  // namespace gozinto
