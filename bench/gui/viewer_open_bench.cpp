// The viewer opening a generated bill of materials, offscreen: the time from the start of
// opening to the end of reading (the window can show), and to the end of the first paint of
// the drawing (layout included: until then nothing of the window reaches the screen, as the
// whole window is flushed at once).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <fstream>

#include "app/viewer_window.h"
#include "bom_generator.h"
#include "control/lvl_graph_control.h"

namespace gozinto::bench {
namespace {

void BM_ViewerOpen(benchmark::State& state) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("bom.csv"));
  std::ofstream(file.toStdString(), std::ios::binary) << GenerateBom({.lines = state.range(0)});
  double read = 0, drawn = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    TViewerCommandLine commandLine;
    commandLine.file = file;
    auto window = TViewerWindow::Create(commandLine);
    read = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    bool painted = false;
    window->Control()->OnDrawStep = [&](TCustomLvlGraphControl*, TLvlGraphDrawStep step, bool&) {
      if (step == lgdsFinish && !painted) {
        painted = true;
        drawn = static_cast<double>(timer.nsecsElapsed()) / 1e6;
      }
    };
    window->show();
    while (!painted) QApplication::processEvents(QEventLoop::AllEvents, 10);
    state.SetIterationTime(drawn / 1e3);
  }
  state.counters["read_ms"] = read;
  state.counters["drawn_ms"] = drawn;
}
BENCHMARK(BM_ViewerOpen)->Arg(10000)->Arg(100000)->Arg(1000000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gozinto::bench
