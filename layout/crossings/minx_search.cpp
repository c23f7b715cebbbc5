// The search of TMinXGraph: pair switches, the best order, passes and reshuffles.

#include <algorithm>
#include <utility>

#include "graph/lvl_graph.h"
#include "layout/crossings/minx_graph.h"
#include "layout/random.h"

namespace gozinto {

// A negative BestCrossingCount means nothing is stored yet. With onlyIfBetter set, an equal count
// still replaces the stored order; only a strictly worse one is turned away.
void TMinXGraph::StoreAsBest(bool onlyIfBetter) {
  if (onlyIfBetter && BestCrossingCount >= 0 && BestCrossingCount < CrossingCount) return;
  BestCrossingCount = CrossingCount;
  bestOrder_.StoreCurrent();
}

// Moves the nodes and keeps position_, the hub trees and the best-order record in step with them.
// It leaves SwitchDiff and CrossingCount alone, so the caller has to bring those up to date, as
// SwitchPair does pair by pair and Shuffle through InitPairs.
void TMinXGraph::Exchange(TMinXLevel& level, int32_t i, int32_t k) {
  std::swap(level.Nodes[static_cast<size_t>(i)], level.Nodes[static_cast<size_t>(k)]);
  const int32_t atI = level.Nodes[static_cast<size_t>(i)];
  const int32_t atK = level.Nodes[static_cast<size_t>(k)];
  position_[static_cast<size_t>(atI)] = i;
  position_[static_cast<size_t>(atK)] = k;
  // After the swap, atK is the node that came from i, hence it goes first as the one that moved
  // from i to k.
  hubPositions_.Exchanged(atK, atI, i, k);
  bestOrder_.Exchanged(level.Index, i, k);
}

// Carries out one switch and repairs only the weights it can change: the pair itself, the pairs
// overlapping it in its level, and pairs of its neighbours in the adjacent levels. The argument
// must be an element of Pairs, since its place is worked out from its address.
void TMinXGraph::SwitchPair(TMinXPair& pair) {
  const auto place = static_cast<int32_t>(&pair - Pairs.data());
  // Finds the first level whose pairs end beyond place, passing over levels without pairs. With
  // FirstPair 0, 3, 3 and pair counts 3, 0, 4, place 4 lands in the third level at i = 1.
  TMinXLevel& level = *std::partition_point(Levels.begin(), Levels.end(), [&](const TMinXLevel& candidate) {
    return candidate.FirstPair + candidate.PairCount() <= place;
  });
  const int32_t i = place - level.FirstPair;
  Exchange(level, i, i + 1);
  const int32_t a = level.Nodes[static_cast<size_t>(i)];
  const int32_t b = level.Nodes[static_cast<size_t>(i) + 1];
  // Added before the sign flips, because pair is a reference into Pairs. A SwitchDiff of -3 takes
  // the count from 10 to 7 and becomes 3, the cost of switching back.
  CrossingCount += pair.SwitchDiff;
  SetSwitchDiff(pair, -pair.SwitchDiff);
  // The pairs on either side now contain a different node, so their weights are computed afresh
  // instead of adjusted.
  if (i > 0) SetSwitchDiff(Pairs[static_cast<size_t>(place) - 1], ComputeSwitchDiff(level, i - 1));
  if (i + 1 < level.PairCount()) SetSwitchDiff(Pairs[static_cast<size_t>(place) + 1], ComputeSwitchDiff(level, i + 1));
  const auto levelIndex = static_cast<size_t>(level.Index);
  if (levelIndex + 1 < Levels.size()) UpdateNeighbourPairs(Levels[levelIndex + 1], OutNodes(a), OutNodes(b));
  if (levelIndex > 0) UpdateNeighbourPairs(Levels[levelIndex - 1], InNodes(a), InNodes(b));
  ++Switches;
  StoreAsBest(true);
}

// Expects x to be a neighbour of the node now standing first in the switched pair and y of the
// other. With x right before y their two edges crossed until now and no longer do, so switching x
// and y goes from removing a crossing to adding one: -1 to 1, hence 2 more. With y first it is the
// reverse. A shared neighbour has px == py and changes nothing.
void TMinXGraph::UpdateNeighbourPair(const TMinXLevel& level, int32_t x, int32_t y) {
  const int32_t px = position_[static_cast<size_t>(x)];
  const int32_t py = position_[static_cast<size_t>(y)];
  if (px + 1 == py) {
    TMinXPair& pair = Pairs[static_cast<size_t>(level.FirstPair + px)];
    SetSwitchDiff(pair, pair.SwitchDiff + 2);
  } else if (px - 1 == py) {
    TMinXPair& pair = Pairs[static_cast<size_t>(level.FirstPair + py)];
    SetSwitchDiff(pair, pair.SwitchDiff - 2);
  }
}

void TMinXGraph::UpdateNeighbourPairs(const TMinXLevel& level, std::span<const int32_t> xs,
                                      std::span<const int32_t> ys) {
  auto everyCombination = [&] {
    for (int32_t x : xs)
      for (int32_t y : ys) UpdateNeighbourPair(level, x, y);
  };
  if (xs.size() * ys.size() <= 16) {
    everyCombination();
    return;
  }
  // Only a Y right before or right after X changes anything, so instead of trying every
  // combination each X looks at its two neighbours and asks where they stand in ys: the
  // calls that matter come in exactly the order of the full double loop.
  const TListIndex* xIndex = ys.size() <= kIndexedList ? ListIndex(xs) : nullptr;
  const TListIndex* yIndex = xs.size() <= kIndexedList ? ListIndex(ys) : nullptr;
  if (xIndex || yIndex) {
    UpdateBesideHub(level, xs, ys, xIndex, yIndex);
    return;
  }
  // All of ys stand on `level`: a mark per place of the widest level does.
  if (marks_.empty()) {
    size_t widest = 0;
    for (const TMinXLevel& each : Levels) widest = std::max(widest, each.Nodes.size());
    marks_.resize(widest);
  }
  // A new stamp outdates every mark of earlier calls at once, so the array needn't be cleared each
  // time.
  if (++markStamp_ == 0) {  // wrapped around: no mark may look current
    std::fill(marks_.begin(), marks_.end(), TMark{});
    markStamp_ = 1;
  }
  const uint32_t stamp = markStamp_;
  for (size_t j = 0; j < ys.size(); ++j) {
    TMark& mark = marks_[static_cast<size_t>(position_[static_cast<size_t>(ys[j])])];
    // Found while marking, before any weight has been changed, so the double loop doesn't count
    // anything twice.
    if (mark.stamp == stamp) {
      // A node listed twice (not made by the graph model, which keeps one edge per pair of
      // nodes): fall back to the plain double loop.
      everyCombination();
      return;
    }
    mark = {stamp, static_cast<int32_t>(j)};
  }
  const std::span<const int32_t> order = level.Nodes;
  auto marked = [&](int64_t position) {
    return position >= 0 && position < static_cast<int64_t>(order.size()) &&
           marks_[static_cast<size_t>(position)].stamp == stamp;
  };
  for (int32_t x : xs) {
    const int64_t px = position_[static_cast<size_t>(x)];
    int64_t before = marked(px - 1) ? px - 1 : -1;
    int64_t after = marked(px + 1) ? px + 1 : -1;
    // From here the names no longer tell sides: the neighbour listed earlier in ys goes first. If
    // the left one is ys[5] and the right one ys[2], the right one is handled first.
    if (before >= 0 && after >= 0 &&
        marks_[static_cast<size_t>(after)].index < marks_[static_cast<size_t>(before)].index)
      std::swap(before, after);
    if (before >= 0) UpdateNeighbourPair(level, x, order[static_cast<size_t>(before)]);
    if (after >= 0) UpdateNeighbourPair(level, x, order[static_cast<size_t>(after)]);
  }
}

// At least one index must be given; without yIndex, xIndex is used unchecked. Each node of the
// unindexed list costs two look-ups, however long the indexed list is.
void TMinXGraph::UpdateBesideHub(const TMinXLevel& level, std::span<const int32_t> xs, std::span<const int32_t> ys,
                                 const TListIndex* xIndex, const TListIndex* yIndex) {
  const std::span<const int32_t> order = level.Nodes;
  auto at = [&](int64_t position) -> int32_t {
    return position < 0 || position >= static_cast<int64_t>(order.size()) ? -1 : order[static_cast<size_t>(position)];
  };
  // Every (x, y) standing side by side, as places in xs and ys, found from the short side;
  // sorted, they come in the order of the full double loop.
  besideHub_.clear();
  if (yIndex) {
    for (size_t i = 0; i < xs.size(); ++i)
      for (int64_t step : {-1, 1})
        if (const int32_t y = at(int64_t{position_[static_cast<size_t>(xs[i])]} + step); y >= 0)
          if (auto found = yIndex->find(y); found != yIndex->end())
            besideHub_.emplace_back(static_cast<int32_t>(i), found->second);
  } else {
    for (size_t j = 0; j < ys.size(); ++j)
      for (int64_t step : {-1, 1})
        if (const int32_t x = at(int64_t{position_[static_cast<size_t>(ys[j])]} + step); x >= 0)
          if (auto found = xIndex->find(x); found != xIndex->end())
            besideHub_.emplace_back(found->second, static_cast<int32_t>(j));
  }
  // Scanning ys can find (3, 0) before (1, 1); sorting puts x place 1 first, as the double loop
  // would.
  std::sort(besideHub_.begin(), besideHub_.end());
  for (const auto& [i, j] : besideHub_)
    UpdateNeighbourPair(level, xs[static_cast<size_t>(i)], ys[static_cast<size_t>(j)]);
}

void TMinXGraph::Shuffle() {
  // The exchanges below bypass the weights, so the buckets are emptied first and InitPairs runs
  // after the last exchange, before the order is offered as best.
  buckets_.UnbindAll();
  for (TMinXLevel& level : Levels) {
    PollWork(watch_);
    const auto n = static_cast<int32_t>(level.Nodes.size());
    for (int32_t j = 0; j < n; ++j) {
      // The draw covers the whole level, so k may equal j, which needs no exchange. An empty level
      // never gets here, so n is at least 1.
      const int32_t k = generator_ ? RandomBelow(*generator_, n) : RandomBelow(n);
      if (k != j) Exchange(level, j, k);
    }
  }
  InitPairs();
  ++Shuffles;
  StoreAsBest(true);
}

void TMinXGraph::SearchPass(int64_t maxSteps, int64_t& steps) {
  constexpr int64_t kWatchEvery = 4096;
  ++Passes;
  PollWork(watch_);
  while (maxSteps > 0 && BestCrossingCount != 0) {
    TMinXPair* pair = buckets_.Lowest();
    // Counted before the test that may end the pass, so even a pass that switches nothing adds a
    // step and Minimize moves toward its limit.
    if (++steps % kWatchEvery == 0) PollWork(watch_);
    if (!pair || pair->SwitchDiff == 0) break;
    SwitchPair(*pair);
    --maxSteps;
  }
}

// The limit is checked only between passes, so a pass may run beyond it. Leaving before Shuffle
// avoids a reshuffle that no pass would follow.
void TMinXGraph::Minimize(int64_t maxPassSteps, int64_t stepLimit) {
  Steps = 1;
  while (BestCrossingCount != 0) {
    SearchPass(maxPassSteps, Steps);
    if (Steps > stepLimit) break;
    Shuffle();
  }
}

void TMinXGraph::Minimize() {
  const int64_t nodeCount = Graph.NodeCount();
  // For 100 nodes both limits are 10000; from 317 nodes on, the square exceeds 100000 and the cap
  // applies.
  Minimize(nodeCount * 100, std::min<int64_t>(nodeCount * nodeCount, 100000));
}

void TMinXGraph::ReleaseSearch() {
  // The buckets hand out pointers to pairs, so they go before Pairs. Swapping with an empty vector
  // gives up the storage, which clear() would keep. No switch or shuffle can follow, as position_
  // is gone.
  buckets_.Release();
  std::vector<TMinXPair>().swap(Pairs);
  std::vector<int32_t>().swap(position_);
  std::vector<uint32_t>().swap(listStart_);
  std::vector<int32_t>().swap(adjacent_);
  std::vector<TMark>().swap(marks_);
  listIndex_.clear();
  hubPositions_ = TMinXHubPositions();
  std::vector<std::pair<int32_t, int32_t>>().swap(besideHub_);
}

void TMinXGraph::ApplyBestOrder() {
  ReleaseSearch();
  bestOrder_.WriteOut();
  // Each level's copy goes as soon as the level holds it.
  for (TMinXLevel& level : Levels) level.GraphLevel->AssignOrder(std::move(level.BestOrder));
}

// Copies the orders and keeps the search state, unlike ApplyBestOrder, which moves them into the
// graph's levels.
TLevelOrders TMinXGraph::BestOrders() {
  bestOrder_.WriteOut();
  TLevelOrders orders;
  orders.reserve(Levels.size());
  for (const TMinXLevel& level : Levels) orders.push_back(level.BestOrder);
  return orders;
}

}  // namespace gozinto
