/*
 * Reorders the levels of a layered drawing to reduce edge crossings and leaves the best order met.
 * Sweep goes over the levels forth and back; on each one OrderByNeighbours sorts the nodes by the
 * mean or median position of their neighbours on the side just handled, then Transpose exchanges
 * adjacent nodes while that pays. Transpose reads its neighbour positions from the lists SortSides
 * prepares, so Sorted holds only for the level sorted last.
 */
#include "layout/thorough_sweeps.h"

#include <algorithm>

namespace gozinto {

// Both lists must be ascending, so j never moves back within a loop. For u = {2, 5} and v = {1,
// 5}, uFirst is 1 + 1 = 2 and vFirst is 0 + 1 = 1; the equal 5s count in neither.
TPairCrossings CountPairCrossings(std::span<const int32_t> u, std::span<const int32_t> v) {
  TPairCrossings result;
  size_t j = 0;
  for (int32_t a : u) {
    while (j < v.size() && v[j] < a) ++j;
    result.uFirst += static_cast<int64_t>(j);
  }
  j = 0;
  for (int32_t b : v) {
    while (j < u.size() && u[j] < b) ++j;
    result.vFirst += static_cast<int64_t>(j);
  }
  return result;
}

TThoroughSweeper::TThoroughSweeper(TThoroughLayers& layers)
    : layers_(layers),
      sortedUp_(static_cast<size_t>(layers.NodeCount())),
      sortedDown_(static_cast<size_t>(layers.NodeCount())) {}

void TThoroughSweeper::OrderByNeighbours(int32_t level, bool up, TThoroughKey key) {
  std::span<int32_t> order = layers_.Order(level);
  keys_.clear();
  fixedSlots_.assign(order.size(), 0);
  for (size_t k = 0; k < order.size(); ++k) {
    const int32_t v = order[k];
    std::span<const int32_t> side = layers_.Side(v, up);
    // A node without neighbours on this side keeps its slot; the sorted ones are dealt out to the
    // slots around it.
    if (side.empty()) {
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
      // The median is kept doubled over 2 to stay whole. nth_element leaves nothing larger before
      // mid, so for {1, 4, 6, 9} the greatest of the first half is 4 and the key is (6 + 4) / 2;
      // for {1, 4, 9} it is 4 * 2 / 2.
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
    const int64_t lhs = a.num * b.den;
    const int64_t rhs = b.num * a.den;
    return lhs != rhs ? lhs < rhs : a.pos < b.pos;
  });
  size_t next = 0;
  for (size_t k = 0; k < order.size(); ++k)
    if (!fixedSlots_[k]) order[k] = keys_[next++].node;
  layers_.Renumber(level);
}

void TThoroughSweeper::SortSides(int32_t level) {
  sorted_.clear();
  for (int32_t v : layers_.Order(level)) {
    for (bool up : {true, false}) {
      // Kept as an offset, not a pointer, because sorted_ may reallocate as it grows.
      const size_t begin = sorted_.size();
      for (int32_t w : layers_.Side(v, up)) sorted_.push_back(layers_.Pos(w));
      std::sort(sorted_.begin() + static_cast<ptrdiff_t>(begin), sorted_.end());
      (up ? sortedUp_ : sortedDown_)[static_cast<size_t>(v)] = static_cast<int32_t>(begin);
    }
  }
}

std::span<const int32_t> TThoroughSweeper::Sorted(int32_t node, bool up) const {
  const int32_t begin = (up ? sortedUp_ : sortedDown_)[static_cast<size_t>(node)];
  return {sorted_.data() + begin, layers_.Side(node, up).size()};
}

int64_t TThoroughSweeper::Transpose(int32_t level, int32_t maxPasses) {
  std::span<int32_t> order = layers_.Order(level);
  if (order.size() < 2) return 0;
  // The passes below change only order, not the positions, so sorting the lists once is enough for
  // all of them.
  SortSides(level);
  int64_t change = 0;
  for (int32_t pass = 0; pass < maxPasses; ++pass) {
    bool exchanged = false;
    for (size_t k = 0; k + 1 < order.size(); ++k) {
      const int32_t u = order[k];
      const int32_t v = order[k + 1];
      const TPairCrossings above = CountPairCrossings(Sorted(u, true), Sorted(v, true));
      const TPairCrossings below = CountPairCrossings(Sorted(u, false), Sorted(v, false));
      const int64_t gain = (above.uFirst + below.uFirst) - (above.vFirst + below.vFirst);
      // Strictly positive: exchanging at equal counts could swap a pair back and forth until
      // maxPasses.
      if (gain > 0) {
        std::swap(order[k], order[k + 1]);
        change -= gain;
        exchanged = true;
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
    count = layers_.Count();
    if (count < best) {
      best = count;
      bestOrder = layers_.Snapshot();
      idle = 0;
    }
    return best > 0;
  };
  for (int32_t iteration = 0; iteration < maxIterations && best > 0 && idle < quitAfter; ++iteration) {
    // Set back to 0 by consider on an improvement, so the search ends after quitAfter iterations
    // in a row without one.
    ++idle;
    for (int32_t i = 1; i < levels; ++i) {
      OrderByNeighbours(i, true, key);
      Transpose(i, transposePasses);
    }
    if (!consider()) break;
    for (int32_t i = levels - 2; i >= 0; --i) {
      OrderByNeighbours(i, false, key);
      Transpose(i, transposePasses);
    }
    if (!consider()) break;
  }
  // Later half sweeps may have raised the count, so the order in hand need not be the best.
  layers_.Restore(bestOrder);
  return best;
}

}  // namespace gozinto
