/*
 * Builds the window around one graph control, scales it to the screen and fills the graph from
 * demo.csv. Create runs the steps in order: the constructor makes the control, the stored
 * properties set the design geometry, that geometry is scaled, the View menu is added and
 * FormCreate reads the data. A missing resource throws out of Create, while a standard exception
 * from FormCreate ends in an error box and the window is still returned.
 */
#include "app/main_form.h"

#include <QFile>
#include <QJsonDocument>
#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>
#include <cstdio>
#include <utility>

#include "app/error_box.h"
#include "app/view_menu.h"
#include "control/lvl_graph_control.h"
#include "control/stored_settings.h"
#include "graph/error.h"
#include "graph/input_file.h"
#include "graph/lvl_graph.h"

namespace gozinto {

TMainForm::TMainForm() {
  setObjectName(QStringLiteral("MainForm"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  lvlGraphControl1_ = new TLvlGraphControl(this);
  lvlGraphControl1_->setObjectName(QStringLiteral("LvlGraphControl1"));
  layout->addWidget(lvlGraphControl1_);
  // A layout that fails in a paint (too many hidden nodes, memory) goes to the error box once,
  // after the paint, until a layout succeeds; the window stays usable meanwhile.
  lvlGraphControl1_->OnLayoutFailed = [this](TCustomLvlGraphControl*, const std::string& reason) {
    // The flag is tested and set in one step, so later failing paints return here and queue no
    // further box.
    if (std::exchange(layoutFailureShown_, true)) return;
    QMetaObject::invokeMethod(
        this, [this, message = QString::fromStdString(reason)] { ShowErrorBox(this, message); }, Qt::QueuedConnection);
  };
  lvlGraphControl1_->OnEndAutoLayout = [this](TCustomLvlGraphControl*) { layoutFailureShown_ = false; };
}

void TMainForm::CreateViewMenu() {
  auto* bar = new QMenuBar(this);
  bar->setObjectName(QStringLiteral("MenuBar"));
  // The cast relies on the constructor having installed a QVBoxLayout.
  static_cast<QVBoxLayout*>(layout())->setMenuBar(bar);
  AddViewMenu(*bar, *lvlGraphControl1_);
}

int TMainForm::Scale(int designValue, int screenPixelsPerInch, int designPixelsPerInch) {
  // The product is formed in double, so it cannot overflow int. From 96 to 144 pixels per inch, 3
  // gives 4.5 and becomes 4, while 5 gives 7.5 and becomes 8.
  return static_cast<int>(std::nearbyint(static_cast<double>(designValue) * screenPixelsPerInch / designPixelsPerInch));
}

std::unique_ptr<TMainForm> TMainForm::Create() {
  std::unique_ptr<TMainForm> form(new TMainForm());
  QFile resource(QStringLiteral(":/app/main_form.json"));
  if (!resource.open(QIODevice::ReadOnly)) throw ELvlGraphError("The main window's stored settings are missing");
  // The geometry and the design resolution are read back from the form below, so the stored values
  // must be in place first.
  ApplyStoredProperties(*form, QJsonDocument::fromJson(resource.readAll()).object());

  const QScreen* screen = form->screen();
  const int screenPixelsPerInch = screen ? static_cast<int>(std::lround(screen->logicalDotsPerInch())) : 96;
  const int design = form->designPixelsPerInch_;
  form->setGeometry(Scale(form->Left(), screenPixelsPerInch, design), Scale(form->Top(), screenPixelsPerInch, design),
                    Scale(form->ClientWidth(), screenPixelsPerInch, design),
                    Scale(form->ClientHeight(), screenPixelsPerInch, design));

  // After the stored settings, so that the choices remembered by the View menu win.
  form->CreateViewMenu();
  try {
    form->FormCreate();
  } catch (const std::exception& error) {
    ShowErrorBox(form.get(), QString::fromUtf8(error.what()));
  }
  return form;
}

void TMainForm::FormCreate() {
  TLvlGraph& graph = *lvlGraphControl1_->Graph();
  const TReadReport report = NameOutOfMemory("reading demo.csv", [&] { return ReadGraphFile(graph, "demo.csv"); });
  for (int64_t line : report.skippedLines)
    std::fprintf(stderr, "demo.csv:%lld: line skipped: it has fewer than two fields\n", static_cast<long long>(line));
  // Reached only when reading succeeded; an exception above leaves the nodes uncoloured by this
  // call.
  ColorNodesByRole(graph);
}

}  // namespace gozinto
