// Thorough crossing minimisation on the layered graphs of the built-in step's benchmark,
// beside which its figures can be read (the side-by-side run with dot is
// compare_crossings.sh).

#include <benchmark/benchmark.h>

#include "graph/lvl_graph.h"
#include "layered_bom.h"
#include "layout/crossings/thorough_crossings.h"

namespace gozinto::bench {
namespace {

template <bool kDeepNarrow>
void BM_ThoroughCrossings(benchmark::State& state) {
  TThoroughCrossingsStats stats;
  int64_t nodes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<TLvlGraph> graph = kDeepNarrow ? MakeDeepNarrow(static_cast<int32_t>(state.range(0) / 4), 4)
                                                   : MakeLayeredBom(state.range(0));
    nodes = graph->NodeCount();
    state.ResumeTiming();
    MinimizeCrossingsThoroughly(*graph, {}, &stats);
    state.PauseTiming();
    graph.reset();
    state.ResumeTiming();
  }
  state.counters["nodes"] = static_cast<double>(nodes);
  state.counters["starts"] = stats.starts;
  state.counters["start_x"] = static_cast<double>(stats.startCrossings.value_or(0));
  state.counters["best_x"] = static_cast<double>(stats.bestCrossings.value_or(0));
}

BENCHMARK(BM_ThoroughCrossings<false>)->Name("BM_ThoroughCrossings_Bom")
    ->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ThoroughCrossings<true>)->Name("BM_ThoroughCrossings_DeepNarrow")
    ->Arg(2000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace gozinto::bench
