/*
 * Passes a message to the hook if one is set and otherwise to a modal QMessageBox; the hook is one
 * process-wide object without a lock.
 */
#include "app/error_box.h"

#include <QApplication>
#include <QMessageBox>

namespace gozinto {

namespace {

TErrorBoxHook& Hook() {
  static TErrorBoxHook hook;
  return hook;
}

}  // namespace

void ShowErrorBox(QWidget* parent, const QString& message) {
  if (Hook()) {
    Hook()(parent, message);
    return;
  }
  QMessageBox::critical(parent, QApplication::applicationName(), message);
}

TErrorBoxHook SetErrorBoxHook(TErrorBoxHook hook) { return std::exchange(Hook(), std::move(hook)); }

}  // namespace gozinto
