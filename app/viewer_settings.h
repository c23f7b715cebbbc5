#pragma once
// The viewer's stored settings (app/main_form.json): its window and, under
// "LvlGraphControl1", its graph control. A library of their own, so that gozinto-export lays
// out with exactly the viewer's settings without linking the viewer's window.

#include <QJsonObject>

namespace gozinto {

// The whole stored form. Raises ELvlGraphError when the resource is missing.
QJsonObject ViewerStoredSettings();

// The graph control's part of it.
QJsonObject ViewerControlSettings();

}  // namespace gozinto
