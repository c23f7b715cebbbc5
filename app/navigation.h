#pragma once
// How the viewer moves around a drawing: the control's opt-in wheel habits, the keyboard
// focus from the start, the find bar and its commands.

class QBoxLayout;
class QMainWindow;

namespace gozinto {

class TLvlGraphControl;

// Turns on the sideways, precise and zooming wheel of `control`, gives it the keyboard focus of
// `window` (so that arrows and Page keys work before any click) and adds what finds and
// shows: the find bar at the end of `layout`, and Find, Find Next, Find Previous, Zoom In,
// Zoom Out, Fit to Window and Actual Size in the View menu, their keys working window-wide;
// and the Overview dock (View ▸ Overview).
void InstallNavigation(QMainWindow& window, QBoxLayout& layout, TLvlGraphControl& control);

}  // namespace gozinto
