// Crossing minimisation: the library's search on layered bills of materials, deep narrow
// graphs and hubs, with the memory its mirror holds.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include "graph/lvl_graph.h"
#include "layered_bom.h"
#include "layout/crossings/minimize_crossings.h"
#include "layout/crossings/minx_graph.h"
#include "layout/random.h"

namespace gozinto::bench {
namespace {

using TGraphMaker = std::unique_ptr<TLvlGraph> (*)(int64_t);

std::unique_ptr<TLvlGraph> Bom(int64_t items) { return MakeLayeredBom(items); }
std::unique_ptr<TLvlGraph> DeepNarrow(int64_t nodes) {
  return MakeDeepNarrow(static_cast<int32_t>(nodes / 4), 4);
}

std::unique_ptr<TLvlGraph> Hub(int64_t assemblies) { return MakeHubBom(assemblies); }

void RunMinimize(benchmark::State& state, TGraphMaker make) {
  TMinimizeCrossingsStats stats;
  int64_t nodes = 0;
  int64_t edges = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<TLvlGraph> graph = make(state.range(0));
    nodes = graph->NodeCount();
    edges = EdgeCount(*graph);
    ReseedRandom();
    state.ResumeTiming();
    MinimizeCrossings(*graph, &stats);
    state.PauseTiming();
    graph.reset();
    state.ResumeTiming();
  }
  state.counters["nodes"] = static_cast<double>(nodes);
  state.counters["edges"] = static_cast<double>(edges);
  state.counters["steps"] = static_cast<double>(stats.steps);
  state.counters["shuffles"] = static_cast<double>(stats.shuffles);
  state.counters["start_x"] = static_cast<double>(stats.startCrossings.value_or(0));
  state.counters["best_x"] = static_cast<double>(stats.bestCrossings.value_or(0));
  // What the mirror holds once built: nodes, neighbour lists, pairs and bucket heads.
  std::unique_ptr<TLvlGraph> graph = make(state.range(0));
  const size_t before = mallinfo2().uordblks;
  {
    TMinXGraph mirror(*graph);
    state.counters["mirror_B_per_node"] =
        static_cast<double>(mallinfo2().uordblks - before) / static_cast<double>(nodes);
  }
}

void BM_MinimizeCrossings_Bom(benchmark::State& state) { RunMinimize(state, Bom); }
void BM_MinimizeCrossings_DeepNarrow(benchmark::State& state) { RunMinimize(state, DeepNarrow); }
void BM_MinimizeCrossings_Hub(benchmark::State& state) { RunMinimize(state, Hub); }

// Arguments: items of the bill of materials (about the visible nodes), or nodes.
BENCHMARK(BM_MinimizeCrossings_Bom)
    ->Arg(1000)->Arg(2000)->Arg(5000)->Arg(10000)->Arg(30000)->Arg(100000)
    ->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MinimizeCrossings_DeepNarrow)
    ->Arg(2000)->Arg(5000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
// Arguments: assemblies using the one standard part.
BENCHMARK(BM_MinimizeCrossings_Hub)->Arg(5000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace gozinto::bench
