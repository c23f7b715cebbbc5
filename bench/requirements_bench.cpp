// Total requirements and focused views of generated bills of materials.

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "bom/focus.h"
#include "bom/requirements.h"
#include "bom_generator.h"
#include "graph/lvl_graph.h"

namespace gozinto::bench {
namespace {

// A generated bill of materials without cycles, every line with a quantity from 1, 2, 3,
// 0.5 and 0.25, and one product "Werk" above all of its products: its explosion is the
// whole file.
struct TQuantifiedBom {
  explicit TQuantifiedBom(int64_t lines) {
    const std::string plain = GenerateBom({.lines = lines, .cyclicShare = 0});
    const char* quantities[] = {"1", "2", "3", "0.5", "0.25"};
    std::string text;
    size_t line = 0, start = 0;
    for (size_t end; (end = plain.find('\n', start)) != std::string::npos; start = end + 1, ++line) {
      text.append(plain, start, end - start);
      text += ";";
      text += quantities[line % 5];
      text += "\n";
      if (plain.compare(start, 8, "Produkt ") == 0)
        text += "Werk;" + plain.substr(start, plain.find(';', start) - start) + ";1\n";
    }
    ReadEdges(graph, text, {.weights = true, .fileName = {}});
    source = text;
    quantities_ = ReadQuantities(graph, text, {.weights = true, .fileName = {}});
    bom = BuildBom(graph, &quantities_);
    top = bom.Find("Werk");
  }
  std::string source;
  TLvlGraph graph;
  TBomQuantities quantities_;
  TBom bom;
  int32_t top = -1;
};

const TQuantifiedBom& Cached(int64_t lines) {
  static std::map<int64_t, std::unique_ptr<TQuantifiedBom>> cache;
  auto& entry = cache[lines];
  if (!entry) entry = std::make_unique<TQuantifiedBom>(lines);
  return *entry;
}

void BM_TotalRequirements(benchmark::State& state) {
  const TQuantifiedBom& b = Cached(state.range(0));
  size_t parts = 0;
  for (auto _ : state) {
    parts = TotalRequirements(b.bom, b.top).size();
    benchmark::DoNotOptimize(parts);
  }
  state.counters["parts"] = static_cast<double>(parts);
}
BENCHMARK(BM_TotalRequirements)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_BuildBom(benchmark::State& state) {
  const TQuantifiedBom& b = Cached(state.range(0));
  for (auto _ : state) {
    TBom bom = BuildBom(b.graph, &b.quantities_);
    benchmark::DoNotOptimize(bom.PartCount());
  }
}
BENCHMARK(BM_BuildBom)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The same without quantities, as the viewer builds it for a file read without them.
void BM_BuildBomUncounted(benchmark::State& state) {
  const TQuantifiedBom& b = Cached(state.range(0));
  for (auto _ : state) {
    TBom bom = BuildBom(b.graph, nullptr);
    benchmark::DoNotOptimize(bom.PartCount());
  }
}
BENCHMARK(BM_BuildBomUncounted)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The file read with its quantities, as the viewer reads it: the graph and the quantities
// taken line by line by the reader (1), or read from the text afterwards (0).
void BM_ReadQuantities(benchmark::State& state) {
  const TQuantifiedBom& b = Cached(state.range(0));
  const TReadOptions options{.weights = true, .fileName = {}};
  const TCheckedText checked{.text = b.source, .readAsUtf8 = true};
  for (auto _ : state) {
    TLvlGraph graph;
    TBomQuantities quantities;
    if (state.range(1) == 1) {
      TQuantityTaker taker(options);
      ReadCheckedText(graph, checked, options, nullptr, taker.Hook());
      quantities = taker.Take();
    } else {
      ReadCheckedText(graph, checked, options);
      quantities = ReadQuantities(graph, checked.text, options);
    }
    benchmark::DoNotOptimize(quantities.Count());
    state.PauseTiming();  // freeing the graph is no part of the reading
    graph.Clear();
    state.ResumeTiming();
  }
  state.SetLabel(state.range(1) == 1 ? "taken while reading" : "read afterwards");
}
BENCHMARK(BM_ReadQuantities)->Args({1000000, 0})->Args({1000000, 1})->Unit(benchmark::kMillisecond);

// A focused view without its painting: the part's set, its graph and the layout steps that
// do not need a screen. Where-used of a widely shared raw part, explosion of one product.
void BM_FocusedView(benchmark::State& state) {
  const TQuantifiedBom& b = Cached(100000);
  const bool whereUsed = state.range(0) == 0;
  const int32_t part = b.bom.Find(whereUsed ? "Material 5-0" : "Produkt 0-0");
  size_t nodes = 0;
  for (auto _ : state) {
    TLvlGraph graph;
    const std::vector<int32_t> parts =
        FocusParts(b.bom, part, whereUsed ? TFocusDirection::whereUsed : TFocusDirection::explosion);
    FillFocusGraph(b.bom, parts, true, graph);
    graph.AssignLevels(false);
    graph.SplitLongEdges(lgesSeparate);
    graph.MinimizeCrossings();
    nodes = parts.size();
  }
  state.counters["parts"] = static_cast<double>(nodes);
  state.SetLabel(whereUsed ? "where-used" : "explosion");
}
BENCHMARK(BM_FocusedView)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gozinto::bench
