// The layout dump of a levelled bill of materials written to a sink that only counts the
// bytes: the formatting alone, on the calling thread only (threads:0) and as the export
// writes it, on every core (threads:-1). The crossing count of the header is in both.

#include <benchmark/benchmark.h>

#include <map>

#include "graph/lvl_graph.h"
#include "layered_bom.h"
#include "tools/layout_dump.h"

namespace gozinto::bench {
namespace {

// One graph per size for all runs: building it takes longer than the dump.
const TLvlGraph& GraphOf(int64_t items) {
  static std::map<int64_t, std::unique_ptr<TLvlGraph>> graphs;
  std::unique_ptr<TLvlGraph>& graph = graphs[items];
  if (!graph) graph = MakeLayeredBom(items);
  return *graph;
}

void BM_LayoutDump(benchmark::State& state) {
  const TLvlGraph& graph = GraphOf(state.range(0));
  const TLayoutDumpPieces pieces{.threads = static_cast<int32_t>(state.range(1))};
  int64_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    WriteLayoutDumpJson(graph, {}, [&](std::string_view piece) { bytes += static_cast<int64_t>(piece.size()); },
                        pieces);
  }
  state.counters["nodes"] = graph.NodeCount();
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_LayoutDump)
    ->ArgNames({"items", "threads"})
    ->ArgsProduct({{100000, 1000000}, {0, -1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace gozinto::bench
