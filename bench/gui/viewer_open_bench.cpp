// The viewer opening a generated bill of materials as the program does at its start,
// offscreen: the time until the window's first paint has ended (the window is on the
// screen, saying what it reads) and until the first paint of the finished drawing has ended
// (read and laid out on the worker for large files, the level columns placed in that paint).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <fstream>

#include "app/viewer_window.h"
#include "bom_generator.h"
#include "control/lvl_graph_control.h"
#include "graph/lvl_graph.h"

namespace gozinto::bench {
namespace {

void BM_ViewerOpen(benchmark::State& state) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("bom.csv"));
  std::ofstream(file.toStdString(), std::ios::binary) << GenerateBom({.lines = state.range(0)});
  double painted = 0, drawn = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    TViewerCommandLine commandLine;
    commandLine.file = file;
    auto window = TViewerWindow::Create(commandLine, TViewerWindow::TStartOpen::afterFirstPaint);
    painted = drawn = 0;
    window->Control()->OnDrawStep = [&](TCustomLvlGraphControl* sender, TLvlGraphDrawStep step, bool&) {
      if (step != lgdsFinish) return;
      const double now = static_cast<double>(timer.nsecsElapsed()) / 1e6;
      if (painted == 0) painted = now;
      if (drawn == 0 && sender->Graph()->NodeCount() > 0 && !window->Busy()) drawn = now;
    };
    window->show();
    while (drawn == 0) QApplication::processEvents(QEventLoop::AllEvents, 10);
    state.SetIterationTime(drawn / 1e3);
  }
  state.counters["painted_ms"] = painted;
  state.counters["drawn_ms"] = drawn;
}
BENCHMARK(BM_ViewerOpen)->Arg(10000)->Arg(100000)->Arg(1000000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gozinto::bench
