// Level assignment on generated bills of materials, and on one long chain (the depth that
// a recursive traversal could not take).

#include <benchmark/benchmark.h>

#include "bom_generator.h"
#include "graph/input_file.h"
#include "graph/lvl_graph.h"
#include "layered_bom.h"

namespace gozinto::bench {
namespace {

// The first run on a freshly read graph (every node starts on level 0), as the viewer's
// first paint does; the graph is rebuilt outside the timing for each iteration.
void BM_AssignLevels(benchmark::State& state) {
  const std::string text = GenerateBom({.lines = state.range(0)});
  const bool highLevels = state.range(1) != 0;
  int64_t edges = 0;
  int32_t levels = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto graph = std::make_unique<TLvlGraph>();
    ReadEdges(*graph, text);
    state.ResumeTiming();
    graph->AssignLevels(highLevels);
    state.PauseTiming();
    edges = EdgeCount(*graph);
    levels = graph->LevelCount();
    graph.reset();
    state.ResumeTiming();
  }
  state.counters["edges"] = static_cast<double>(edges);
  state.counters["levels"] = levels;
  state.SetItemsProcessed(state.iterations() * edges);
}
BENCHMARK(BM_AssignLevels)
    ->ArgsProduct({{1000, 10000, 100000, 1000000}, {0, 1}})
    ->ArgNames({"lines", "high"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// A chain of n nodes, one level per node.
void BM_AssignLevelsChain(benchmark::State& state) {
  const int32_t count = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto graph = std::make_unique<TLvlGraph>();
    TLvlGraphNode* prev = graph->GetNode("0", true);
    for (int32_t i = 1; i < count; ++i) {
      TLvlGraphNode* next = graph->GetNode(std::to_string(i), true);
      graph->GetEdge(prev, next, true);
      prev = next;
    }
    state.ResumeTiming();
    graph->AssignLevels(false);
    state.PauseTiming();
    graph.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_AssignLevelsChain)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace gozinto::bench
