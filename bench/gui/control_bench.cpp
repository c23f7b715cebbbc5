// The widget on generated bills of materials, rendered offscreen: a full auto-layout run,
// a repaint of the visible window, and one mouse move with the highlighting and repaint it
// causes.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <cstdlib>
#include <map>

#include "bom_generator.h"
#include "control/lvl_graph_control.h"
#include "control/node_style.h"
#include "graph/find_nodes.h"
#include "graph/input_file.h"
#include "graph/lvl_graph.h"

namespace gozinto::bench {
namespace {

// The viewer's window: 1001 x 606 client, high levels, captions scaled 1, nodes 20 wide.
std::unique_ptr<TLvlGraphControl> ViewerControl(const std::string& text) {
  auto control = std::make_unique<TLvlGraphControl>();
  control->SetOptions(control->Options() | lgoHighLevels);
  control->NodeStyle()->SetCaptionScale(1);
  control->NodeStyle()->SetWidth(20);
  control->NodeStyle()->SetColoring(lgncNone);
  control->SetScreenHeight(1080);
  control->show();
  control->resize(1001 + control->width() - control->viewport()->width(),
                  606 + control->height() - control->viewport()->height());
  control->BeginUpdate();
  ReadEdges(*control->Graph(), text);
  ColorNodesByRole(*control->Graph());
  control->EndUpdate();
  return control;
}

std::unique_ptr<TLvlGraphControl> ViewerControl(int64_t lines) { return ViewerControl(GenerateBom({.lines = lines})); }

void BM_AutoLayout(benchmark::State& state) {
  int32_t nodes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto control = ViewerControl(state.range(0));
    state.ResumeTiming();
    control->AutoLayout();
    state.PauseTiming();
    nodes = control->Graph()->NodeCount();
    control.reset();
    state.ResumeTiming();
  }
  state.counters["nodes_after"] = nodes;
}
BENCHMARK(BM_AutoLayout)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The laid-out controls the benchmarks share, by their number of lines; closed before the
// application ends (a widget must not outlive it).
std::map<int64_t, std::unique_ptr<TLvlGraphControl>>& Controls() {
  static std::map<int64_t, std::unique_ptr<TLvlGraphControl>> controls;
  return controls;
}

// The same for one assembly of N parts, by N.
std::map<int64_t, std::unique_ptr<TLvlGraphControl>>& HubControls() {
  static std::map<int64_t, std::unique_ptr<TLvlGraphControl>> controls;
  return controls;
}

// A laid-out graph of about 10,000 nodes (20,000 lines), painted once.
TLvlGraphControl& LaidOut() {
  auto& control = Controls()[-20000];
  if (!control) {
    control = ViewerControl(20000);
    control->AutoLayout();
  }
  return *control;
}

// What the window system asks for: the whole visible window painted into its backing store.
void Repaint(TLvlGraphControl& control) {
  static QImage backingStore(control.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  control.viewport()->render(&backingStore);
}

void BM_Repaint(benchmark::State& state) {
  TLvlGraphControl& control = LaidOut();
  for (auto _ : state) Repaint(control);
  state.counters["nodes"] = control.Graph()->NodeCount();
}
BENCHMARK(BM_Repaint)->Unit(benchmark::kMillisecond);

void BM_HoverMove(benchmark::State& state) {
  TLvlGraphControl& control = LaidOut();
  // Back and forth between two nodes of the visible window, on the fullest level: every move
  // changes the highlight.
  const TLvlGraphLevel* level = control.Graph()->Levels(0);
  for (const TLvlGraphLevel* candidate : control.Graph()->LevelList())
    if (candidate->Count() > level->Count()) level = candidate;
  const QPoint first(level->DrawPosition() + 2, level->Nodes(0)->DrawPosition() + 2);
  const QPoint second(level->DrawPosition() + 2, level->Nodes(1)->DrawPosition() + 2);
  bool toggle = false;
  for (auto _ : state) {
    const QPoint at = (toggle = !toggle) ? first : second;
    QMouseEvent move(QEvent::MouseMove, QPointF(at), control.viewport()->mapToGlobal(QPointF(at)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(control.viewport(), &move);
    Repaint(control);
  }
  state.counters["nodes"] = control.Graph()->NodeCount();
}
BENCHMARK(BM_HoverMove)->Unit(benchmark::kMillisecond);

// Laid-out viewer controls by their number of lines, painted once, kept for all benchmarks.
TLvlGraphControl& LaidOut(int64_t lines) {
  auto& control = Controls()[lines];
  if (!control) {
    control = ViewerControl(lines);
    control->AutoLayout();
    Repaint(*control);
  }
  control->SetZoom(1);
  return *control;
}

// The pointer across the middle of the window, near nodes and edges, at 1,000 places.
void BM_HoverSweep(benchmark::State& state) {
  TLvlGraphControl& control = LaidOut(state.range(0));
  int64_t step = 0;
  for (auto _ : state) {
    const QPoint at(static_cast<int>(step * 7 % 1000), 303 + static_cast<int>(step % 100));
    ++step;
    QMouseEvent move(QEvent::MouseMove, QPointF(at), control.viewport()->mapToGlobal(QPointF(at)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(control.viewport(), &move);
  }
  state.counters["nodes"] = control.Graph()->NodeCount();
}
BENCHMARK(BM_HoverSweep)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A click at each of 1,000 places over the middle of the window: the node hit test, and the
// selection it changes when it hits one.
void BM_ClickSweep(benchmark::State& state) {
  TLvlGraphControl& control = LaidOut(state.range(0));
  int64_t step = 0;
  for (auto _ : state) {
    const QPoint at(static_cast<int>(step * 7 % 1000), 303 + static_cast<int>(step % 100));
    ++step;
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent click(type, QPointF(at), control.viewport()->mapToGlobal(QPointF(at)), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(control.viewport(), &click);
    }
  }
  control.Graph()->ClearSelection();
}
BENCHMARK(BM_ClickSweep)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A wheel notch down with the pointer in the window: the scroll and the node and edge found
// again under the pointer (without the repaint).
void BM_ScrollHover(benchmark::State& state) {
  TLvlGraphControl& control = LaidOut(state.range(0));
  const QPoint at(500, 303);
  QMouseEvent move(QEvent::MouseMove, QPointF(at), control.viewport()->mapToGlobal(QPointF(at)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(control.viewport(), &move);
  int64_t step = 0;
  for (auto _ : state) {
    control.SetScrollTop(static_cast<int32_t>(step++ * 40 % std::max(control.ScrollTopMax(), 1)));
  }
  control.SetScrollTop(0);
}
BENCHMARK(BM_ScrollHover)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// What the find bar does at each key: every visible caption searched.
void BM_FindNodes(benchmark::State& state) {
  TLvlGraphControl& control = LaidOut(state.range(0));
  size_t found = 0;
  for (auto _ : state) found = FindNodes(*control.Graph(), "teil 3-1").size();
  state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_FindNodes)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// One assembly of N parts at 100 %, scrolled down through its middle by a wheel notch and
// repainted each time: every part's curve into the assembly crosses the window there.
void BM_RepaintHubScrolled(benchmark::State& state) {
  auto& control = HubControls()[state.range(0)];
  if (!control) {
    control = ViewerControl(GenerateHub(state.range(0)));
    control->AutoLayout();
  }
  const int32_t middle = control->ScrollTopMax() / 2;
  int64_t step = 0;
  for (auto _ : state) {
    control->SetScrollTop(middle + static_cast<int32_t>(step++ % 100) * 40);
    Repaint(*control);
  }
  state.counters["height"] = control->GetGraphSize().y();
  control->SetScrollTop(0);
}
BENCHMARK(BM_RepaintHubScrolled)->Arg(5000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

// The whole drawing fitted into the window (Ctrl+0), painted.
void BM_RepaintFitted(benchmark::State& state) {
  TLvlGraphControl& control = LaidOut(state.range(0));
  control.ZoomToFit();
  for (auto _ : state) Repaint(control);
  state.counters["zoom"] = control.Zoom();
  control.SetZoom(1);
}
BENCHMARK(BM_RepaintFitted)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The same after a change of the geometry before every paint (a node written where it is):
// the paint stores every edge's end points and every caption's rectangle afresh.
void BM_RepaintFittedMoved(benchmark::State& state) {
  TLvlGraphControl& control = LaidOut(state.range(0));
  control.ZoomToFit();
  TLvlGraphNode* node = control.Graph()->Nodes(0);
  for (auto _ : state) {
    node->SetDrawPosition(node->DrawPosition());
    Repaint(control);
  }
  control.SetZoom(1);
}
BENCHMARK(BM_RepaintFittedMoved)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The same after a change of the order (a node moved to the end of its level and back), as
// after a layout: the paint also relinks which edges meet at which nodes.
void BM_RepaintFittedReordered(benchmark::State& state) {
  TLvlGraphControl& control = LaidOut(state.range(0));
  control.ZoomToFit();
  TLvlGraphNode* node = control.Graph()->Nodes(0);
  TLvlGraphLevel* level = node->Level();
  const int32_t place = level->IndexOf(node);
  for (auto _ : state) {
    level->MoveNode(node, level->Count() - 1);
    level->MoveNode(node, place);
    Repaint(control);
  }
  control.SetZoom(1);
}
BENCHMARK(BM_RepaintFittedReordered)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The overview's picture: the whole drawing into a 200 x 600 panel.
void BM_OverviewRender(benchmark::State& state) {
  TLvlGraphControl& control = LaidOut(state.range(0));
  const QPoint size = control.GetGraphSize();
  const float scale = static_cast<float>(std::min({1.0, 200.0 / size.x(), 600.0 / size.y()}));
  QImage picture(static_cast<int>(std::ceil(size.x() * scale)), static_cast<int>(std::ceil(size.y() * scale)),
                 QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    control.RenderScaled(painter, scale);
  }
  Repaint(control);
}
BENCHMARK(BM_OverviewRender)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gozinto::bench

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  gozinto::bench::Controls().clear();
  gozinto::bench::HubControls().clear();
  return 0;
}
