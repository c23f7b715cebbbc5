/*
 * Reorders the nodes within each level to lower the number of edge crossings. Sweep walks down the
 * levels and back up: OrderByNeighbours sorts a level by the one just passed, then Transpose swaps
 * adjacent nodes, weighing each pair from the sorted lists of TThoroughSides. Both write into the
 * shared layers and renumber afterwards, because the next level reads its neighbours' positions
 * there. Counts may rise between half sweeps, so the best order is kept aside and restored last.
 */
#include "layout/crossings/thorough_sweeps.h"

#include <algorithm>

namespace gozinto {

TThoroughSides::TThoroughSides(const TThoroughLayers& layers)
    : layers_(layers), ranges_(static_cast<size_t>(layers.NodeCount())) {}

// Must run again once an adjacent level is reordered; reordering `level` itself leaves the lists
// valid, so Transpose sorts once for all its passes.
void TThoroughSides::Sort(int32_t level) {
  positions_.clear();
  for (int32_t v : layers_.Order(level)) {
    TRange& range = ranges_[static_cast<size_t>(v)];
    for (bool up : {true, false}) {
      const size_t begin = positions_.size();
      (up ? range.up : range.down) = static_cast<int32_t>(begin);
      for (int32_t w : layers_.Side(v, up)) positions_.push_back(layers_.Pos(w));
      if (positions_.size() - begin > 1)
        std::sort(positions_.begin() + static_cast<ptrdiff_t>(begin), positions_.end());
    }
    range.end = static_cast<int32_t>(positions_.size());
  }
}

TThoroughSweeper::TThoroughSweeper(TThoroughLayers& layers) : layers_(layers), sides_(layers) {}

void TThoroughSweeper::OrderByNeighbours(int32_t level, bool up, TThoroughKey key) {
  std::span<int32_t> order = layers_.Order(level);
  keys_.clear();
  fixedSlots_.assign(order.size(), 0);
  for (size_t k = 0; k < order.size(); ++k) {
    const int32_t v = order[k];
    std::span<const int32_t> side = layers_.Side(v, up);
    if (side.empty()) {
      // With nodes a, b, c and no neighbours for b, slot 1 keeps b while a and c are sorted into
      // slots 0 and 2.
      fixedSlots_[k] = 1;
      continue;
    }
    TKey entry{0, 0, static_cast<int32_t>(k), v};
    if (key == TThoroughKey::barycenter) {
      for (int32_t w : side) entry.num += layers_.Pos(w);
      entry.den = static_cast<int64_t>(side.size());
    } else {
      scratch_.clear();
      for (int32_t w : side) scratch_.push_back(layers_.Pos(w));
      // The median is kept as a doubled value over 2, so the mean of two middle positions stays
      // whole: 1, 3, 4, 9 give 4 + 3 = 7, thus 7/2, and 1, 3, 9 give 6/2.
      const size_t mid = scratch_.size() / 2;
      std::nth_element(scratch_.begin(), scratch_.begin() + static_cast<ptrdiff_t>(mid), scratch_.end());
      entry.num = scratch_[mid];
      if (scratch_.size() % 2 == 0)
        entry.num += *std::max_element(scratch_.begin(), scratch_.begin() + static_cast<ptrdiff_t>(mid));
      else
        entry.num *= 2;
      entry.den = 2;
    }
    keys_.push_back(entry);
  }
  // Exact comparison of the fractions: the same order on every platform.
  std::sort(keys_.begin(), keys_.end(), [](const TKey& a, const TKey& b) {
    // Both denominators are positive, so cross-multiplying keeps the direction: 1/3 and 2/6 give 6
    // and 6, a tie the old position decides.
    const int64_t lhs = a.num * b.den;
    const int64_t rhs = b.num * a.den;
    return lhs != rhs ? lhs < rhs : a.pos < b.pos;
  });
  size_t next = 0;
  for (size_t k = 0; k < order.size(); ++k)
    if (!fixedSlots_[k]) order[k] = keys_[next++].node;
  layers_.Renumber(level);
}

int64_t TThoroughSweeper::Transpose(int32_t level, int32_t maxPasses, bool swapTies) {
  std::span<int32_t> order = layers_.Order(level);
  if (order.size() < 2) return 0;
  sides_.Sort(level);
  // Pair k stands for positions k and k + 1. After the first pass only the pairs beside
  // an exchange can have changed, so only they are looked at again.
  candidates_.assign(order.size(), 1);
  int64_t change = 0;
  for (int32_t pass = 0; pass < maxPasses; ++pass) {
    bool exchanged = false;
    for (size_t k = 0; k + 1 < order.size(); ++k) {
      if (!candidates_[k]) continue;
      // Cleared before the test: a pair exchanged on a tie is not swapped straight back unless an
      // exchange beside it marks it again.
      candidates_[k] = 0;
      const int32_t u = order[k];
      const int32_t v = order[k + 1];
      const TPairCrossings crossings = sides_.Pair(u, v);
      const int64_t crossingsNow = crossings.uFirst;
      const int64_t gain = crossingsNow - crossings.vFirst;
      if (gain > 0 || (swapTies && gain == 0 && crossingsNow > 0)) {
        std::swap(order[k], order[k + 1]);
        change -= gain;
        exchanged = true;
        if (k > 0) candidates_[k - 1] = 1;
        if (k + 2 < order.size()) candidates_[k + 1] = 1;
      }
    }
    if (!exchanged) break;
  }
  layers_.Renumber(level);
  return change;
}

int64_t TThoroughSweeper::Sweep(int64_t count, TThoroughKey key, int32_t maxIterations, int32_t quitAfter,
                                int32_t transposePasses) {
  const int32_t levels = layers_.LevelCount();
  int64_t best = count;
  std::vector<int32_t> bestOrder = layers_.Snapshot();
  int32_t idle = 0;
  // Keeps the current order when it is the best so far; tells whether the search goes on.
  auto consider = [&]() {
    ++halfSweeps_;
    // Counted afresh, since Transpose reports only its own change and the sorting before it can
    // move the count either way.
    count = layers_.Count();
    if (count < best) {
      best = count;
      bestOrder = layers_.Snapshot();
      idle = 0;
    }
    return best > 0;
  };
  for (int32_t iteration = 0; iteration < maxIterations && best > 0 && idle < quitAfter; ++iteration) {
    // Raised up front and reset by either half sweep that improves, so it counts consecutive
    // iterations without a better order.
    ++idle;
    const bool swapTies = iteration % 2 == 1;
    for (int32_t i = 1; i < levels; ++i) {
      PollWork(watch_);
      OrderByNeighbours(i, true, key);
      Transpose(i, transposePasses, swapTies);
    }
    if (!consider()) break;
    for (int32_t i = levels - 2; i >= 0; --i) {
      PollWork(watch_);
      OrderByNeighbours(i, false, key);
      Transpose(i, transposePasses, swapTies);
    }
    if (!consider()) break;
  }
  layers_.Restore(bestOrder);
  return best;
}

}  // namespace gozinto
