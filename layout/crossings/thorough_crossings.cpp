#include "layout/crossings/thorough_crossings.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <random>
#include <vector>

#include "graph/lvl_graph.h"
#include "layout/crossings/minx_graph.h"
#include "layout/crossings/thorough_components.h"
#include "layout/crossings/thorough_layers.h"
#include "layout/crossings/thorough_sifting.h"
#include "layout/crossings/thorough_subtrees.h"
#include "layout/crossings/thorough_sweeps.h"
#include "layout/random.h"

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

// Every level shuffled (Fisher-Yates) by the method's own generator.
std::vector<int32_t> ShuffledOrder(const TThoroughLayers& layers, std::mt19937& generator) {
  std::vector<int32_t> order = layers.Snapshot();
  size_t begin = 0;
  for (int32_t i = 0; i < layers.LevelCount(); ++i) {
    const size_t n = layers.Order(i).size();
    for (size_t j = n; j > 1; --j) {
      const size_t k = static_cast<size_t>(RandomBelow(generator, static_cast<int32_t>(j)));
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
      const size_t k = static_cast<size_t>(RandomBelow(generator, static_cast<int32_t>(n)));
      const size_t step = 1 + static_cast<size_t>(RandomBelow(generator, 3));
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
// method never ends above the built-in step there. The graph stays as it is.
std::vector<int32_t> BuiltinSearchOrder(TLvlGraph& graph, const TThoroughLayers& layers,
                                        TThoroughCrossingsStats& stats, const TWorkWatch* watch) {
  TMinXGraph mirror(graph);
  std::mt19937 generator;
  mirror.UseGenerator(generator);
  mirror.UseWatch(watch);
  mirror.StoreAsBest(false);
  mirror.Minimize();
  stats.builtinCrossings = mirror.BestCrossingCount;
  return layers.LocalOrder(mirror.BestOrders());
}

// Where a start's order comes from.
enum class TStartOrder { breadthFromTop, given, breadthFromBottom, builtin, shuffled, perturbed };

struct TStart {
  TStartOrder order;
  TThoroughKey key;
};

// The fixed starts, tried first and searched longer. Breadth-first from the top puts
// neighbouring subtrees side by side: the best single start on bills of materials.
constexpr TStart kFixedStarts[] = {{TStartOrder::breadthFromTop, TThoroughKey::barycenter},
                                   {TStartOrder::given, TThoroughKey::median},
                                   {TStartOrder::breadthFromBottom, TThoroughKey::median},
                                   {TStartOrder::builtin, TThoroughKey::median}};
constexpr int32_t kFixedStartCount = static_cast<int32_t>(std::size(kFixedStarts));
// The further starts, by turns.
constexpr TStart kLaterStarts[] = {{TStartOrder::shuffled, TThoroughKey::barycenter},
                                   {TStartOrder::perturbed, TThoroughKey::median}};

// One run of the method: the work tables and what the starts found so far.
class TThoroughRun {
public:
  TThoroughRun(TLvlGraph& graph, const TThoroughCrossingsOptions& options, TThoroughCrossingsStats& result,
               const TWorkWatch* watch)
      : graph_(graph), options_(options), result_(result), layers_(graph), given_(layers_.Snapshot()),
        sweeper_(layers_), sifter_(layers_), components_(layers_), generator_(options.seed), watch_(watch) {
    sweeper_.UseWatch(watch);
    sifter_.UseWatch(watch);
  }

  bool Searchable() const { return layers_.Widest() >= 2; }
  int64_t Count() const { return layers_.Count(); }
  // The starts the budget allows (at least one), each searched; returns the best count.
  int64_t TryStarts();
  // The best order of the starts, or the given one when no start beat it; then subtree
  // moves on small graphs and the finishing pass. Leaves the result in the graph and
  // returns its count.
  int64_t Finish(int64_t best);

private:
  std::optional<std::vector<int32_t>> StartingOrder(TStartOrder order);
  int64_t Search(bool fixed, TThoroughKey key);

  TLvlGraph& graph_;
  const TThoroughCrossingsOptions& options_;
  TThoroughCrossingsStats& result_;
  TThoroughLayers layers_;
  const std::vector<int32_t> given_;
  TThoroughSweeper sweeper_;
  TThoroughSifter sifter_;
  TThoroughComponents components_;
  std::mt19937 generator_;
  const TWorkWatch* watch_;
};

std::optional<std::vector<int32_t>> TThoroughRun::StartingOrder(TStartOrder order) {
  switch (order) {
    case TStartOrder::breadthFromTop:
      return BreadthFirstOrder(layers_, true);
    case TStartOrder::given:
      return given_;
    case TStartOrder::breadthFromBottom:
      return BreadthFirstOrder(layers_, false);
    case TStartOrder::builtin:
      if (!options_.builtinStart) return std::nullopt;
      return BuiltinSearchOrder(graph_, layers_, result_, watch_);
    case TStartOrder::shuffled:
      return ShuffledOrder(layers_, generator_);
    case TStartOrder::perturbed:
      return PerturbedOrder(layers_, components_.BestOrder(layers_), generator_);
  }
  return std::nullopt;
}

// Sweeps and sifting from the order in the layers; then every component keeps its own
// best start: a start that does well on one component and badly on another still
// improves the first. Returns the sum of the components' bests.
int64_t TThoroughRun::Search(bool fixed, TThoroughKey key) {
  ++result_.starts;
  int64_t count = layers_.Count();
  for (int32_t cycle = 0; cycle < std::max(options_.cycles, 1) && count > 0; ++cycle) {
    const int64_t before = count;
    count = sweeper_.Sweep(count, key, fixed ? options_.maxIterations : options_.laterIterations,
                           fixed ? options_.quitAfter : options_.laterQuitAfter, options_.transposePasses);
    count = sifter_.Sift(count, options_.siftWindow, options_.siftRounds);
    if (count == before) break;
  }
  components_.Separate(layers_);
  return components_.Keep(layers_);
}

int64_t TThoroughRun::TryStarts() {
  // Starts while starts × edges stay within the budget, at least one: small graphs get
  // many, large ones only the first, which is the most promising. The rest of the run
  // (components, the finishing pass, writing back) costs about one start of the budget.
  const int64_t affordable = options_.startEdges / std::max<int64_t>(layers_.EdgeCount(), 1) - 1;
  const int32_t starts = static_cast<int32_t>(
      std::clamp<int64_t>(affordable, 1, kFixedStartCount + int64_t{options_.shuffledStarts}));
  int64_t best = *result_.startCrossings;
  for (int32_t start = 0; start < starts && best > 0; ++start) {
    const bool fixed = start < kFixedStartCount;
    const TStart& plan = fixed ? kFixedStarts[start] : kLaterStarts[(start - kFixedStartCount) % 2];
    PollWork(watch_);
    std::optional<std::vector<int32_t>> order = StartingOrder(plan.order);
    if (!order) continue;
    layers_.Restore(*order);
    best = std::min(best, Search(fixed, plan.key));
  }
  result_.halfSweeps = sweeper_.HalfSweeps();
  result_.siftMoves = sifter_.Moves();
  return best;
}

int64_t TThoroughRun::Finish(int64_t best) {
  const int64_t startCount = *result_.startCrossings;
  std::vector<int32_t> bestOrder = given_;
  if (result_.starts > 0) {
    std::vector<int32_t> joined = components_.BestOrder(layers_);
    layers_.Restore(joined);
    // The joined order counts the sum of the components' bests; kept only when it beats
    // the order the graph came with, which stays otherwise.
    if (const int64_t joinedCount = layers_.Count(); joinedCount < startCount) {
      best = joinedCount;
      bestOrder = std::move(joined);
    } else {
      best = startCount;
    }
  }
  layers_.Restore(bestOrder);
  // Subtree moves on small graphs, where they find what nothing else does (on large ones
  // they gain about 1 % for twice the time), within a work budget linear in the edges;
  // then sifting again where they gained.
  if (layers_.EdgeCount() <= options_.subtreeEdges && best > 0) {
    TThoroughSubtrees subtrees(layers_);
    const int64_t budget = options_.subtreeVisitsPerEdge * layers_.EdgeCount();
    int64_t count = subtrees.Move(best, options_.siftWindow, options_.siftRounds, budget);
    if (count < best) count = sifter_.Sift(count, options_.siftWindow, options_.siftRounds);
    if (count < best) {
      best = count;
      bestOrder = layers_.Snapshot();
    }
    layers_.Restore(bestOrder);
    result_.subtreeMoves = subtrees.Moves();
  }
  if (!options_.finishingPass || best == 0) {
    layers_.WriteBack(graph_);
    return best;
  }
  // The built-in switch search without its reshuffles: one greedy pass, which draws
  // nothing, from the order found; it stores only orders that are no worse.
  const TLevelOrders found = layers_.GraphOrders();
  TMinXGraph mirror(graph_, &found);
  mirror.UseWatch(watch_);
  mirror.StoreAsBest(false);
  int64_t steps = 1;
  mirror.SearchPass(int64_t{graph_.NodeCount()} * 2, steps);
  mirror.ApplyBestOrder();
  result_.finishingSwitches = mirror.Switches;
  return mirror.BestCrossingCount;
}

}  // namespace

void MinimizeCrossingsThoroughly(TLvlGraph& graph, const TThoroughCrossingsOptions& options,
                                 TThoroughCrossingsStats* stats, const TWorkWatch* watch) {
  TThoroughCrossingsStats result;
  if (graph.LevelCount() >= 2 && graph.NodeCount() >= 3) {
    TThoroughRun run(graph, options, result, watch);
    if (run.Searchable()) {
      result.searched = true;
      result.startCrossings = run.Count();
      result.bestCrossings = run.Finish(run.TryStarts());
    }
  }
  if (stats) *stats = result;
}

}  // namespace gozinto
