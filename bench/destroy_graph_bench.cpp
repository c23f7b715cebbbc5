// Destroying a levelled and split bill of materials whose levels are in an order of their
// own (as after crossing minimisation), so the nodes' own order and the levels' orders
// differ, as they do for every graph the viewer or the export tool lets go. Unwatched, the
// graph drops its nodes and edges at once (what the viewer's graphs do once the control has
// let go of them); watched, a structure handler hears every element go, one by one (a
// control clearing the graph it shows).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

#include "graph/lvl_graph.h"
#include "layered_bom.h"

namespace gozinto::bench {
namespace {

void BM_DestroyGraph(benchmark::State& state) {
  int64_t nodes = 0;
  int32_t widest = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<TLvlGraph> graph = MakeLayeredBom(state.range(0) / 2);
    std::mt19937_64 random(3);
    for (TLvlGraphLevel* level : graph->LevelList()) {
      std::vector<TLvlGraphNode*> order(level->NodeList().begin(), level->NodeList().end());
      std::shuffle(order.begin(), order.end(), random);
      level->AssignOrder(std::move(order));
      widest = std::max(widest, level->Count());
    }
    nodes = graph->NodeCount();
    int64_t reports = 0;
    if (state.range(1) != 0)
      graph->OnStructureChanged = [&reports](TLvlGraph*, TLvlGraphElement*, TStructureOperation) { ++reports; };
    state.ResumeTiming();
    graph.reset();
  }
  state.counters["nodes"] = static_cast<double>(nodes);
  state.counters["widest"] = widest;
}
BENCHMARK(BM_DestroyGraph)
    ->ArgNames({"lines", "watched"})
    ->ArgsProduct({{10000, 100000, 1000000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
}  // namespace gozinto::bench
