#include "layout/crossings/thorough_crossings.h"

#include <algorithm>
#include <random>
#include <vector>

#include "graph/lvl_graph.h"
#include "layout/crossings/minx_graph.h"
#include "layout/crossings/thorough_components.h"
#include "layout/crossings/thorough_layers.h"
#include "layout/crossings/thorough_sifting.h"
#include "layout/crossings/thorough_subtrees.h"
#include "layout/crossings/thorough_sweeps.h"

namespace gozinto {

namespace {

// A breadth-first walk over the edges between adjacent levels, ignoring their direction,
// started in turn from every node without neighbours on the level before (`fromTop`) or
// after, levels taken from that end; each node joins its level when the walk reaches it.
// Neighbouring subtrees thus start out side by side, and components apart.
std::vector<int32_t> BreadthFirstOrder(const TThoroughLayers& layers, bool fromTop) {
  const int32_t levels = layers.LevelCount();
  std::vector<std::vector<int32_t>> byLevel(static_cast<size_t>(levels));
  std::vector<char> reached(static_cast<size_t>(layers.NodeCount()), 0);
  std::vector<int32_t> queue;
  auto walkFrom = [&](int32_t seed) {
    if (reached[static_cast<size_t>(seed)]) return;
    reached[static_cast<size_t>(seed)] = 1;
    queue.assign(1, seed);
    for (size_t head = 0; head < queue.size(); ++head) {
      const int32_t v = queue[head];
      byLevel[static_cast<size_t>(layers.LevelOf(v))].push_back(v);
      for (bool up : {!fromTop, fromTop})
        for (int32_t w : layers.Side(v, up))
          if (!reached[static_cast<size_t>(w)]) {
            reached[static_cast<size_t>(w)] = 1;
            queue.push_back(w);
          }
    }
  };
  for (int32_t step = 0; step < levels; ++step) {
    const int32_t i = fromTop ? step : levels - 1 - step;
    for (int32_t v : layers.Order(i))
      if (layers.Side(v, fromTop).empty()) walkFrom(v);
  }
  // Every node is reached (the first level of a component seeds it); kept for safety.
  for (int32_t i = 0; i < levels; ++i)
    for (int32_t v : layers.Order(i)) walkFrom(v);
  std::vector<int32_t> order;
  order.reserve(static_cast<size_t>(layers.NodeCount()));
  for (const std::vector<int32_t>& level : byLevel) order.insert(order.end(), level.begin(), level.end());
  return order;
}

// Every level shuffled (Fisher-Yates) by the method's own generator; a uniform integer in
// 0 .. n - 1 is one draw scaled as (draw × n) >> 32, the same on every platform.
std::vector<int32_t> ShuffledOrder(const TThoroughLayers& layers, std::mt19937& generator) {
  std::vector<int32_t> order = layers.Snapshot();
  size_t begin = 0;
  for (int32_t i = 0; i < layers.LevelCount(); ++i) {
    const size_t n = layers.Order(i).size();
    for (size_t j = n; j > 1; --j) {
      const size_t k = static_cast<size_t>((uint64_t{generator()} * j) >> 32);
      std::swap(order[begin + j - 1], order[begin + k]);
    }
    begin += n;
  }
  return order;
}

// The given order with some nodes of every level exchanged with a near neighbour: a
// start close to a good order, so that the sweeps leave its valley by another way out
// than the last time. About one node in eight moves, by at most three places.
std::vector<int32_t> PerturbedOrder(const TThoroughLayers& layers, std::vector<int32_t> order,
                                    std::mt19937& generator) {
  size_t begin = 0;
  for (int32_t i = 0; i < layers.LevelCount(); ++i) {
    const size_t n = layers.Order(i).size();
    for (size_t j = 0; n > 1 && j < (n + 7) / 8; ++j) {
      const size_t k = static_cast<size_t>((uint64_t{generator()} * n) >> 32);
      const size_t step = 1 + static_cast<size_t>((uint64_t{generator()} * 3) >> 32);
      const size_t other = k + step < n ? k + step : (k >= step ? k - step : n - 1 - k);
      std::swap(order[begin + k], order[begin + other]);
    }
    begin += n;
  }
  return order;
}

// The built-in switch search, reshuffles included, from the graph's order, with a
// generator of its own at the process-wide generator's initial seed: the order the
// built-in step finds in a program that has not drawn before. Starting from it, the
// method never ends above the built-in step there. Leaves the graph's levels in the
// order found; the caller writes its own result back in the end.
std::vector<int32_t> BuiltinSearchOrder(TLvlGraph& graph, const TThoroughLayers& layers,
                                        TThoroughCrossingsStats& stats) {
  TMinXGraph mirror(graph);
  std::mt19937 generator;
  mirror.UseGenerator(generator);
  mirror.StoreAsBest(false);
  mirror.Minimize();
  mirror.ApplyBestOrder();
  stats.builtinCrossings = mirror.BestCrossingCount;
  return layers.ReadBack(graph);
}

// Breadth-first from the top, the current order, breadth-first from the bottom, the
// built-in search's order; shuffled and perturbed ones follow.
constexpr int32_t kFixedStarts = 4;

}  // namespace

void MinimizeCrossingsThoroughly(TLvlGraph& graph, const TThoroughCrossingsOptions& options,
                                 TThoroughCrossingsStats* stats) {
  TThoroughCrossingsStats result;
  if (graph.LevelCount() < 2 || graph.NodeCount() < 3) {
    if (stats) *stats = result;
    return;
  }
  TThoroughLayers layers(graph);
  if (layers.Widest() < 2) {
    if (stats) *stats = result;
    return;
  }
  result.searched = true;
  const int64_t startCount = layers.Count();
  result.startCrossings = startCount;

  int64_t best = startCount;
  const std::vector<int32_t> current = layers.Snapshot();
  std::vector<int32_t> bestOrder = current;
  TThoroughSweeper sweeper(layers);
  TThoroughSifter sifter(layers);
  TThoroughComponents components(layers);
  std::mt19937 generator(options.seed);
  // Starts while starts × edges stay within the budget, at least one: small graphs get
  // many, large ones only the first, which is the most promising. The rest of the run
  // (components, the finishing pass, writing back) costs about one start of the budget.
  const int64_t affordable = options.startEdges / std::max<int64_t>(layers.EdgeCount(), 1) - 1;
  const int32_t starts =
      static_cast<int32_t>(std::clamp<int64_t>(affordable, 1, kFixedStarts + int64_t{options.shuffledStarts}));
  // Sweeps and sifting from the order in `layers`; long ones for the fixed starts.
  auto search = [&](bool fixed, TThoroughKey key) {
    ++result.starts;
    int64_t count = layers.Count();
    for (int32_t cycle = 0; cycle < std::max(options.cycles, 1) && count > 0; ++cycle) {
      const int64_t before = count;
      count = sweeper.Sweep(count, key, fixed ? options.maxIterations : options.laterIterations,
                            fixed ? options.quitAfter : options.laterQuitAfter, options.transposePasses);
      count = sifter.Sift(count, options.siftWindow, options.siftRounds);
      if (count == before) break;
    }
    // Each component keeps its own best start: a start that does well on one component
    // and badly on another still improves the first.
    components.Separate(layers);
    best = std::min(best, components.Keep(layers));
  };
  for (int32_t start = 0; start < starts && best > 0; ++start) {
    switch (start) {
      case 0:
        // Neighbouring subtrees side by side: the best single start on bills of materials.
        layers.Restore(BreadthFirstOrder(layers, true));
        search(true, TThoroughKey::barycenter);
        break;
      case 1:
        layers.Restore(current);
        search(true, TThoroughKey::median);
        break;
      case 2:
        layers.Restore(BreadthFirstOrder(layers, false));
        search(true, TThoroughKey::median);
        break;
      case 3:
        if (!options.builtinStart) break;
        layers.Restore(BuiltinSearchOrder(graph, layers, result));
        search(true, TThoroughKey::median);
        break;
      default:
        if ((start - kFixedStarts) % 2 == 0) {
          layers.Restore(ShuffledOrder(layers, generator));
          search(false, TThoroughKey::barycenter);
        } else {
          layers.Restore(PerturbedOrder(layers, components.BestOrder(layers), generator));
          search(false, TThoroughKey::median);
        }
    }
  }
  result.halfSweeps = sweeper.HalfSweeps();
  result.siftMoves = sifter.Moves();

  if (result.starts > 0) {
    std::vector<int32_t> joined = components.BestOrder(layers);
    layers.Restore(joined);
    // The joined order counts the sum of the components' bests; kept only when it beats
    // the order the graph came with, which stays otherwise.
    if (const int64_t joinedCount = layers.Count(); joinedCount < startCount) {
      best = joinedCount;
      bestOrder = std::move(joined);
    } else {
      best = startCount;
    }
  }
  layers.Restore(bestOrder);
  // Subtree moves on small graphs, where they find what nothing else does (on large ones
  // they gain about 1 % for twice the time), within a work budget linear in the edges;
  // then sifting again where they gained.
  if (layers.EdgeCount() <= options.subtreeEdges && best > 0) {
    TThoroughSubtrees subtrees(layers);
    const int64_t budget = options.subtreeVisitsPerEdge * layers.EdgeCount();
    int64_t count = subtrees.Move(best, options.siftWindow, options.siftRounds, budget);
    if (count < best) count = sifter.Sift(count, options.siftWindow, options.siftRounds);
    if (count < best) {
      best = count;
      bestOrder = layers.Snapshot();
    }
    layers.Restore(bestOrder);
    result.subtreeMoves = subtrees.Moves();
  }
  layers.WriteBack(graph);
  if (options.finishingPass && best > 0) {
    // The built-in switch search without its reshuffles: one greedy pass, which draws
    // nothing, from the order found; it stores only orders that are no worse.
    TMinXGraph mirror(graph);
    mirror.StoreAsBest(false);
    int64_t steps = 1;
    mirror.SearchPass(int64_t{graph.NodeCount()} * 2, steps);
    mirror.ApplyBestOrder();
    result.finishingSwitches = mirror.Switches;
    best = mirror.BestCrossingCount;
  }
  result.bestCrossings = best;
  if (stats) *stats = result;
}

}  // namespace gozinto
