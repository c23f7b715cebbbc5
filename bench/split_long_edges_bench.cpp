// Long-edge splitting on generated bills of materials after levelling, and on one source
// with many long out-edges (the case where destroying edges one by one could cost most).

#include <benchmark/benchmark.h>

#include "bom_generator.h"
#include "graph/input_file.h"
#include "graph/lvl_graph.h"
#include "layered_bom.h"

namespace gozinto::bench {
namespace {

void BM_SplitLongEdges(benchmark::State& state) {
  const std::string text = GenerateBom({.lines = state.range(0)});
  const auto mode = static_cast<TLvlGraphEdgeSplitMode>(state.range(1));
  int64_t edges = 0;
  int32_t hidden = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto graph = std::make_unique<TLvlGraph>();
    ReadEdges(*graph, text);
    graph->AssignLevels(false);
    edges = EdgeCount(*graph);
    const int32_t before = graph->NodeCount();
    state.ResumeTiming();
    graph->SplitLongEdges(mode);
    state.PauseTiming();
    hidden = graph->NodeCount() - before;
    graph.reset();
    state.ResumeTiming();
  }
  state.counters["edges"] = static_cast<double>(edges);
  state.counters["hidden"] = hidden;
  state.SetItemsProcessed(state.iterations() * edges);
}
BENCHMARK(BM_SplitLongEdges)
    ->ArgsProduct({{1000, 10000, 100000, 1000000},
                   {lgesSeparate, lgesMergeSource, lgesMergeTarget, lgesMergeHighest}})
    ->ArgNames({"lines", "mode"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Counting the hidden nodes a split will need, as the layout does before every split to
// keep within its budget: one pass over the edges, far below the split itself.
void BM_HiddenNodesToSplit(benchmark::State& state) {
  const std::string text = GenerateBom({.lines = state.range(0)});
  const auto mode = static_cast<TLvlGraphEdgeSplitMode>(state.range(1));
  auto graph = std::make_unique<TLvlGraph>();
  ReadEdges(*graph, text);
  graph->AssignLevels(false);
  int64_t hidden = 0;
  for (auto _ : state) benchmark::DoNotOptimize(hidden = graph->HiddenNodesToSplit(mode));
  state.counters["hidden"] = static_cast<double>(hidden);
  state.SetItemsProcessed(state.iterations() * EdgeCount(*graph));
}
BENCHMARK(BM_HiddenNodesToSplit)
    ->ArgsProduct({{10000, 100000, 1000000}, {lgesSeparate, lgesMergeHighest}})
    ->ArgNames({"lines", "mode"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// One source with n out-edges, each to its own target two levels up (through a middle node),
// all split in one source's walk.
void BM_SplitLongEdgesFan(benchmark::State& state) {
  const int32_t count = static_cast<int32_t>(state.range(0));
  const auto mode = static_cast<TLvlGraphEdgeSplitMode>(state.range(1));
  for (auto _ : state) {
    state.PauseTiming();
    auto graph = std::make_unique<TLvlGraph>();
    TLvlGraphNode* hub = graph->GetNode("hub", true);
    TLvlGraphNode* middle = graph->GetNode("middle", true);
    graph->GetEdge(hub, middle, true);
    for (int32_t i = 0; i < count; ++i) {
      TLvlGraphNode* target = graph->GetNode(std::to_string(i), true);
      graph->GetEdge(middle, target, true);
      graph->GetEdge(hub, target, true);
    }
    graph->AssignLevels(false);
    state.ResumeTiming();
    graph->SplitLongEdges(mode);
    state.PauseTiming();
    graph.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SplitLongEdgesFan)
    ->ArgsProduct({{10000, 100000}, {lgesSeparate, lgesMergeSource}})
    ->ArgNames({"fan", "mode"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
}  // namespace gozinto::bench
