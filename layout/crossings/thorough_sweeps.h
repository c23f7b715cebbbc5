#pragma once
// Layer sweeps of the thorough crossing minimisation: each level in turn is sorted by the
// barycenter or the median of its neighbours on the level just ordered, then neighbouring
// nodes are exchanged while that removes crossings with both adjacent levels.

#include <cstdint>
#include <span>
#include <vector>

#include "graph/work_watch.h"
#include "layout/crossings/pair_weighing.h"
#include "layout/crossings/thorough_layers.h"

namespace gozinto {

enum class TThoroughKey { barycenter, median };

// The sorted positions of the neighbours of every node of one level, on both adjacent
// levels: valid while those two levels keep their orders.
class TThoroughSides {
public:
  explicit TThoroughSides(const TThoroughLayers& layers);
  void Sort(int32_t level);
  std::span<const int32_t> Of(int32_t node, bool up) const {
    const TRange& range = ranges_[static_cast<size_t>(node)];
    return up ? std::span<const int32_t>(positions_.data() + range.up, positions_.data() + range.down)
              : std::span<const int32_t>(positions_.data() + range.down, positions_.data() + range.end);
  }
  // The crossings of two nodes of the sorted level with both adjacent levels.
  TPairCrossings Pair(int32_t u, int32_t v) const {
    const TPairCrossings above = PairCrossings(Of(u, true), Of(v, true));
    const TPairCrossings below = PairCrossings(Of(u, false), Of(v, false));
    return {above.uFirst + below.uFirst, above.vFirst + below.vFirst};
  }

private:
  // A node's up list, then its down list, side by side in positions_: one look-up finds both.
  struct TRange {
    int32_t up = 0;
    int32_t down = 0;
    int32_t end = 0;
  };
  const TThoroughLayers& layers_;
  std::vector<int32_t> positions_;
  std::vector<TRange> ranges_;  // by node
};

class TThoroughSweeper {
public:
  explicit TThoroughSweeper(TThoroughLayers& layers);

  // Sorts the nodes of `level` by the key of their neighbours on the level before (`up`)
  // or after it; ties keep their order, nodes without such neighbours keep their places.
  void OrderByNeighbours(int32_t level, bool up, TThoroughKey key);
  // Passes over the neighbouring pairs of `level`, exchanging a pair whenever that removes
  // crossings with the two adjacent levels, until a pass exchanges nothing or `maxPasses`
  // passes ran. With `swapTies` a pair that crosses as often either way is exchanged too
  // (once per pass), which lets the search drift across plateaus. Returns the change of
  // the crossing count (never above 0).
  int64_t Transpose(int32_t level, int32_t maxPasses, bool swapTies = false);
  // Iterations of one sweep down (each level ordered by the one before) and one up, each
  // level transposed after it is ordered. Stops after `maxIterations`, after `quitAfter`
  // iterations without a better order, or at 0 crossings; leaves the best order seen
  // (the starting one included) and returns its count. `count` is the current count.
  int64_t Sweep(int64_t count, TThoroughKey key, int32_t maxIterations, int32_t quitAfter,
                int32_t transposePasses);

  int64_t HalfSweeps() const { return halfSweeps_; }
  // Polled once per level (none: never cancelled).
  void UseWatch(const TWorkWatch* watch) { watch_ = watch; }

private:
  TThoroughLayers& layers_;
  TThoroughSides sides_;
  int64_t halfSweeps_ = 0;
  const TWorkWatch* watch_ = nullptr;
  struct TKey {
    int64_t num;
    int64_t den;
    int32_t pos;
    int32_t node;
  };
  std::vector<TKey> keys_;
  std::vector<int32_t> fixedSlots_;
  std::vector<int32_t> scratch_;
  std::vector<char> candidates_;
};

}  // namespace gozinto
