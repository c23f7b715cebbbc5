#pragma once
// Sifting for the thorough crossing minimisation: one node at a time leaves its place and
// goes to the position of its level, within a window around it, where its edges to both
// adjacent levels cross the fewest others. Every move removes crossings, so the count
// never grows.

#include <cstdint>
#include <vector>

#include "layout/crossings/thorough_layers.h"
#include "layout/crossings/thorough_sweeps.h"

namespace gozinto {

class TThoroughSifter {
public:
  explicit TThoroughSifter(TThoroughLayers& layers) : layers_(layers), sides_(layers) {}

  // Sifts every node of `level`, those with the most edges first, each to the best
  // position at most `window` places from where it stands (the nearest one on equal
  // counts, its own when nothing is better). Returns the change of the count (never > 0).
  int64_t SiftLevel(int32_t level, int32_t window);
  // Sifts every level, downward then upward, round after round, until a round gains
  // nothing, the count is 0 or `maxRounds` rounds ran. Returns the new count.
  int64_t Sift(int64_t count, int32_t window, int32_t maxRounds);

  int64_t Moves() const { return moves_; }
  // Polled once per level (none: never cancelled).
  void UseWatch(const TWorkWatch* watch) { watch_ = watch; }

private:
  TThoroughLayers& layers_;
  TThoroughSides sides_;
  std::vector<int32_t> nodes_;
  int64_t moves_ = 0;
  const TWorkWatch* watch_ = nullptr;
};

}  // namespace gozinto
