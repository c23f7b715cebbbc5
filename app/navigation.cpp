#include "app/navigation.h"

#include <QBoxLayout>
#include <QMainWindow>

#include "control/lvl_graph_control.h"

namespace gozinto {

void InstallNavigation(QMainWindow&, QBoxLayout&, TLvlGraphControl& control) {
  control.SetHorizontalWheel(true);
  control.SetPreciseWheel(true);
  control.setFocus();
}

}  // namespace gozinto
