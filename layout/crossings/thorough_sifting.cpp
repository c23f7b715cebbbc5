/*
 * Lowers the crossing count by moving single nodes within their level. Sift passes over the levels
 * down and up, and SiftLevel walks each node past its neighbours on both sides, summing pairwise
 * differences instead of recounting. Each move updates order and positions at once, so the next
 * node is judged against the improved order. Sift adds the changes to the count it was given,
 * which must therefore be exact on entry.
 */
#include "layout/crossings/thorough_sifting.h"

#include <algorithm>

namespace gozinto {

int64_t TThoroughSifter::SiftLevel(int32_t level, int32_t window) {
  std::span<int32_t> order = layers_.Order(level);
  const int32_t n = static_cast<int32_t>(order.size());
  if (n < 2) return 0;
  nodes_.assign(order.begin(), order.end());
  auto degree = [&](int32_t v) { return layers_.Up(v).size() + layers_.Down(v).size(); };
  // The copy fixes the visiting order while the level itself is permuted; equal degrees keep their
  // level order.
  std::stable_sort(nodes_.begin(), nodes_.end(), [&](int32_t a, int32_t b) { return degree(a) > degree(b); });

  // Only this level moves, so its nodes' neighbour positions stay sorted throughout.
  sides_.Sort(level);
  int64_t change = 0;
  for (int32_t u : nodes_) {
    // Degrees fall along the list, so the remaining nodes have no edges either.
    if (degree(u) == 0) break;

    const int32_t from = layers_.Pos(u);
    int32_t bestTo = from;
    int64_t bestGain = 0;
    int64_t gain = 0;
    // Stepping left over a node trades the crossings with u after it for those with u before it.
    for (int32_t q = from - 1; q >= std::max(0, from - window); --q) {
      const TPairCrossings crossings = sides_.Pair(u, order[static_cast<size_t>(q)]);
      // The sum may dip and recover, so a loss does not stop the walk: steps of -2 and +5 give 3
      // at the second place.
      gain += crossings.vFirst - crossings.uFirst;
      if (gain > bestGain) {
        bestGain = gain;
        bestTo = q;
      }
    }
    gain = 0;
    for (int32_t q = from + 1; q <= std::min(n - 1, from + window); ++q) {
      const TPairCrossings crossings = sides_.Pair(u, order[static_cast<size_t>(q)]);
      gain += crossings.uFirst - crossings.vFirst;
      // On equal gain the right side wins if it is nearer: from 10, a best at 7 yields to 12 but
      // not to 13. Once the best lies to the right, from - bestTo is negative and a farther tie
      // cannot replace it.
      if (gain > bestGain || (gain == bestGain && bestTo != from && q - from < from - bestTo)) {
        bestGain = gain;
        bestTo = q;
      }
    }
    if (bestTo == from) continue;
    if (bestTo < from)
      std::rotate(order.begin() + bestTo, order.begin() + from, order.begin() + from + 1);
    else
      std::rotate(order.begin() + from, order.begin() + from + 1, order.begin() + bestTo + 1);
    for (int32_t k = std::min(from, bestTo); k <= std::max(from, bestTo); ++k)
      layers_.SetPos(order[static_cast<size_t>(k)], k);
    change -= bestGain;
    ++moves_;
  }
  return change;
}

int64_t TThoroughSifter::Sift(int64_t count, int32_t window, int32_t maxRounds) {
  const int32_t levels = layers_.LevelCount();
  for (int32_t round = 0; round < maxRounds && count > 0; ++round) {
    const int64_t before = count;
    for (int32_t i = 0; i < levels && count > 0; ++i) {
      PollWork(watch_);
      count += SiftLevel(i, window);
    }
    // The last level was sifted just before, so the way up starts one above it.
    for (int32_t i = levels - 2; i >= 0 && count > 0; --i) {
      PollWork(watch_);
      count += SiftLevel(i, window);
    }
    if (count == before) break;
  }
  return count;
}

}  // namespace gozinto
