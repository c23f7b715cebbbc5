// A where-used or explosion view appearing in the real viewer window, offscreen: from the
// command to the end of the view's first paint (its part set, its graph, the control's whole
// layout with the viewer's settings, and the paint). The full drawing of 100,000 lines is
// opened and laid out once, outside the measurement.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <fstream>

#include "app/focus_views.h"
#include "app/viewer_bom.h"
#include "app/viewer_window.h"
#include "bom_generator.h"
#include "control/lvl_graph_control.h"
#include "graph/lvl_graph.h"

namespace gozinto::bench {
namespace {

void BM_FocusViewShown(benchmark::State& state) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("bom.csv"));
  std::ofstream(file.toStdString(), std::ios::binary) << GenerateBom({.lines = 100000, .cyclicShare = 0});
  TViewerCommandLine commandLine;
  commandLine.file = file;
  auto window = TViewerWindow::Create(commandLine);
  while (window->Busy()) QApplication::processEvents(QEventLoop::AllEvents, 10);  // read on the worker
  window->show();
  window->Control()->viewport()->grab();
  const bool whereUsed = state.range(0) == 0;
  const TBom& bom = *window->Bom().Bom();
  const int32_t part = bom.Find(whereUsed ? "Material 5-0" : "Produkt 0-0");
  TFocusViews& focus = *window->FocusViews();
  int64_t nodes = 0;
  for (auto _ : state) {
    focus.Focus(part, whereUsed ? TFocusDirection::whereUsed : TFocusDirection::explosion);
    focus.ShownControl()->viewport()->grab();
    state.PauseTiming();
    nodes = focus.ShownControl()->Graph()->NodeCount();
    focus.Back();
    state.ResumeTiming();
  }
  state.counters["nodes_after_layout"] = static_cast<double>(nodes);
  state.SetLabel(whereUsed ? "where-used" : "explosion");
}
BENCHMARK(BM_FocusViewShown)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gozinto::bench
