// Reading and building a graph from a bill of materials.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>

#include "bom_generator.h"
#include "graph/input_file.h"
#include "graph/lvl_graph.h"

namespace gozinto::bench {
namespace {

void BM_ReadBom(benchmark::State& state) {
  const std::string text = GenerateBom({.lines = state.range(0)});
  size_t heldBytes = 0;
  int32_t nodes = 0;
  for (auto _ : state) {
    const size_t before = mallinfo2().uordblks;
    auto graph = std::make_unique<TLvlGraph>();
    ReadEdges(*graph, DecodeText(text));
    heldBytes = mallinfo2().uordblks - before;
    nodes = graph->NodeCount();
    benchmark::DoNotOptimize(nodes);
    // Freeing the graph is measured with the graph's destruction, not here.
    state.PauseTiming();
    graph.reset();
    state.ResumeTiming();
  }
  state.counters["nodes"] = nodes;
  state.counters["bytes_per_line"] = static_cast<double>(heldBytes) / static_cast<double>(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadBom)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gozinto::bench
