#pragma once
// The critical message box for errors that escape the main window's creation, behind a hook
// that tests replace (a modal box would block them forever).

#include <QString>
#include <functional>

class QWidget;

namespace gozinto {

using TErrorBoxHook = std::function<void(QWidget* parent, const QString& message)>;

// Shows the message; by default in QMessageBox::critical.
void ShowErrorBox(QWidget* parent, const QString& message);
// Replaces the box; an empty hook restores the default. Returns the previous hook.
TErrorBoxHook SetErrorBoxHook(TErrorBoxHook hook);

}  // namespace gozinto
