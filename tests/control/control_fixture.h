#pragma once
// A real control, shown on the offscreen platform, and helpers to drive it with real events.

#include <QApplication>
#include <QMouseEvent>
#include <memory>

#include "control/edge_style.h"
#include "control/lvl_graph_control.h"
#include "control/node_style.h"
#include "graph/input_file.h"
#include "graph/lvl_graph.h"

namespace gozinto::test {

// Opens a control of the given client size and fills its graph from lines in the input format.
inline std::unique_ptr<TLvlGraphControl> ShowControl(const std::string& lines = "", int width = 400,
                                                     int height = 300) {
  auto control = std::make_unique<TLvlGraphControl>();
  control->resize(width, height);
  if (!lines.empty()) ReadEdges(*control->Graph(), lines);
  control->show();
  QApplication::processEvents();
  return control;
}

// Paints the control once, as the window system would.
inline QImage Paint(TLvlGraphControl& control) { return control.viewport()->grab().toImage(); }

inline void SendMouse(TLvlGraphControl& control, QEvent::Type type, QPoint at,
                      Qt::MouseButton button = Qt::NoButton, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QMouseEvent event(type, QPointF(at), control.viewport()->mapToGlobal(QPointF(at)), button,
                    type == QEvent::MouseMove ? Qt::NoButton : button, modifiers);
  QApplication::sendEvent(control.viewport(), &event);
}

}  // namespace gozinto::test
