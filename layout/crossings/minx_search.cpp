// The search of TMinXGraph: pair switches, the best order, passes and reshuffles.

#include <algorithm>
#include <utility>

#include "graph/lvl_graph.h"
#include "layout/crossings/minx_graph.h"
#include "layout/random.h"

namespace gozinto {

void TMinXGraph::StoreAsBest(bool onlyIfBetter) {
  if (onlyIfBetter && BestCrossingCount >= 0 && BestCrossingCount < CrossingCount) return;
  BestCrossingCount = CrossingCount;
  bestOrder_.StoreCurrent();
}

void TMinXGraph::Exchange(TMinXLevel& level, int32_t i, int32_t k) {
  std::swap(level.Nodes[static_cast<size_t>(i)], level.Nodes[static_cast<size_t>(k)]);
  level.Nodes[static_cast<size_t>(i)]->IndexInLevel = i;
  level.Nodes[static_cast<size_t>(k)]->IndexInLevel = k;
  hubPositions_.Exchanged(*level.Nodes[static_cast<size_t>(k)], *level.Nodes[static_cast<size_t>(i)], i, k);
  bestOrder_.Exchanged(level.Index, i, k);
}

void TMinXGraph::SwitchPair(TMinXPair& pair) {
  TMinXLevel& level = *pair.Level;
  const int32_t i = pair.Index;
  Exchange(level, i, i + 1);
  const TMinXNode& a = *level.Nodes[static_cast<size_t>(i)];
  const TMinXNode& b = *level.Nodes[static_cast<size_t>(i) + 1];
  CrossingCount += pair.SwitchDiff;
  SetSwitchDiff(pair, -pair.SwitchDiff);
  if (i > 0) {
    TMinXPair& left = level.Pairs[static_cast<size_t>(i) - 1];
    SetSwitchDiff(left, left.ComputeSwitchDiff());
  }
  if (static_cast<size_t>(i) + 1 < level.Pairs.size()) {
    TMinXPair& right = level.Pairs[static_cast<size_t>(i) + 1];
    SetSwitchDiff(right, right.ComputeSwitchDiff());
  }
  UpdateNeighbourPairs(a.OutNodes, b.OutNodes);
  UpdateNeighbourPairs(a.InNodes, b.InNodes);
  ++Switches;
  StoreAsBest(true);
}

void TMinXGraph::UpdateNeighbourPair(const TMinXNode& x, const TMinXNode& y) {
  std::span<TMinXPair> pairs = x.Level->Pairs;
  if (x.IndexInLevel + 1 == y.IndexInLevel) {
    TMinXPair& pair = pairs[static_cast<size_t>(x.IndexInLevel)];
    SetSwitchDiff(pair, pair.SwitchDiff + 2);
  } else if (x.IndexInLevel - 1 == y.IndexInLevel) {
    TMinXPair& pair = pairs[static_cast<size_t>(y.IndexInLevel)];
    SetSwitchDiff(pair, pair.SwitchDiff - 2);
  }
}

void TMinXGraph::UpdateNeighbourPairs(std::span<TMinXNode* const> xs, std::span<TMinXNode* const> ys) {
  if (xs.size() * ys.size() <= 16) {
    for (const TMinXNode* x : xs)
      for (const TMinXNode* y : ys) UpdateNeighbourPair(*x, *y);
    return;
  }
  // Only a Y right before or right after X changes anything, so instead of trying every
  // combination each X looks at its two neighbours and asks where they stand in ys: the
  // calls that matter come in exactly the order of the full double loop.
  const TListIndex* xIndex = ys.size() <= kIndexedList ? ListIndex(xs) : nullptr;
  const TListIndex* yIndex = xs.size() <= kIndexedList ? ListIndex(ys) : nullptr;
  if (xIndex || yIndex) {
    UpdateBesideHub(xs, ys, xIndex, yIndex);
    return;
  }
  const uint64_t stamp = ++markStamp_;
  for (size_t j = 0; j < ys.size(); ++j) {
    if (ys[j]->markStamp_ == stamp) {
      // A node listed twice (not made by the graph model, which keeps one edge per pair of
      // nodes): fall back to the plain double loop.
      for (const TMinXNode* x : xs)
        for (const TMinXNode* y : ys) UpdateNeighbourPair(*x, *y);
      return;
    }
    ys[j]->markStamp_ = stamp;
    ys[j]->markIndex_ = static_cast<int32_t>(j);
  }
  const std::vector<TMinXNode*>& order = xs.front()->Level->Nodes;
  auto markedAt = [&](int64_t position) -> const TMinXNode* {
    if (position < 0 || position >= static_cast<int64_t>(order.size())) return nullptr;
    const TMinXNode* node = order[static_cast<size_t>(position)];
    return node->markStamp_ == stamp ? node : nullptr;
  };
  for (const TMinXNode* x : xs) {
    const TMinXNode* before = markedAt(int64_t{x->IndexInLevel} - 1);
    const TMinXNode* after = markedAt(int64_t{x->IndexInLevel} + 1);
    if (before && after && after->markIndex_ < before->markIndex_) std::swap(before, after);
    if (before) UpdateNeighbourPair(*x, *before);
    if (after) UpdateNeighbourPair(*x, *after);
  }
}

void TMinXGraph::UpdateBesideHub(std::span<TMinXNode* const> xs, std::span<TMinXNode* const> ys,
                                 const TListIndex* xIndex, const TListIndex* yIndex) {
  const std::vector<TMinXNode*>& order = xs.front()->Level->Nodes;
  auto at = [&](int64_t position) -> const TMinXNode* {
    return position < 0 || position >= static_cast<int64_t>(order.size()) ? nullptr
                                                                           : order[static_cast<size_t>(position)];
  };
  // Every (x, y) standing side by side, as places in xs and ys, found from the short side;
  // sorted, they come in the order of the full double loop.
  besideHub_.clear();
  if (yIndex) {
    for (size_t i = 0; i < xs.size(); ++i)
      for (int64_t step : {-1, 1})
        if (const TMinXNode* y = at(int64_t{xs[i]->IndexInLevel} + step))
          if (auto found = yIndex->find(y); found != yIndex->end())
            besideHub_.emplace_back(static_cast<int32_t>(i), found->second);
  } else {
    for (size_t j = 0; j < ys.size(); ++j)
      for (int64_t step : {-1, 1})
        if (const TMinXNode* x = at(int64_t{ys[j]->IndexInLevel} + step))
          if (auto found = xIndex->find(x); found != xIndex->end())
            besideHub_.emplace_back(found->second, static_cast<int32_t>(j));
  }
  std::sort(besideHub_.begin(), besideHub_.end());
  for (const auto& [i, j] : besideHub_) UpdateNeighbourPair(*xs[static_cast<size_t>(i)], *ys[static_cast<size_t>(j)]);
}

void TMinXGraph::UnbindAllPairs() { buckets_.UnbindAll(Pairs); }

void TMinXGraph::Shuffle() {
  UnbindAllPairs();
  for (TMinXLevel& level : Levels) {
    PollWork(watch_);
    const int32_t n = static_cast<int32_t>(level.Nodes.size());
    for (int32_t j = 0; j < n; ++j) {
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
    TMinXPair* pair = GetLowestPair();
    if (++steps % kWatchEvery == 0) PollWork(watch_);
    if (!pair || pair->SwitchDiff == 0) break;
    SwitchPair(*pair);
    --maxSteps;
  }
}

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
  Minimize(nodeCount * 100, std::min<int64_t>(nodeCount * nodeCount, 100000));
}

void TMinXGraph::ApplyBestOrder() {
  bestOrder_.WriteOut();
  for (TMinXLevel& level : Levels) level.GraphLevel->AssignOrder(level.BestOrder);
}

TLevelOrders TMinXGraph::BestOrders() {
  bestOrder_.WriteOut();
  TLevelOrders orders;
  orders.reserve(Levels.size());
  for (const TMinXLevel& level : Levels) orders.push_back(level.BestOrder);
  return orders;
}

}  // namespace gozinto
