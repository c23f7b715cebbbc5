#pragma once
// Connected components for the thorough crossing minimisation. Edges of different
// components need never cross: standing one after another in every level, in the same
// component order on all levels, they don't. So every component can keep the best order
// any start found for it, independently of how the same start did on the others, and the
// final order joins those bests.

#include <cstdint>
#include <vector>

#include "layout/crossings/thorough_layers.h"

namespace gozinto {

class TThoroughComponents {
public:
  // Components over the edges between adjacent levels (the only ones counted); numbered
  // by their lowest node, so the numbering depends on the graph alone.
  explicit TThoroughComponents(const TThoroughLayers& layers);

  int32_t Count() const { return static_cast<int32_t>(bestCount_.size()); }
  int32_t Of(int32_t node) const { return component_[static_cast<size_t>(node)]; }

  // Reorders every level so that the components stand one after another by number, each
  // keeping the relative order of its nodes: crossings inside a component stay, those
  // between components vanish, so the count never grows.
  void Separate(TThoroughLayers& layers) const;
  // After Separate: every component whose crossings are now fewer than its best so far
  // keeps its present order as its best. Returns the sum of the bests.
  int64_t Keep(const TThoroughLayers& layers);
  // The order made of every component's best order; its count is the sum Keep returned.
  // Only valid after at least one Keep.
  std::vector<int32_t> BestOrder(const TThoroughLayers& layers) const;

private:
  std::vector<int32_t> component_;  // by node
  std::vector<int32_t> start_;      // component c: best_[start_[c] .. start_[c + 1])
  std::vector<int32_t> best_;       // each component's best order, level after level
  std::vector<int64_t> bestCount_;
  std::vector<int64_t> count_;      // scratch of Keep
  std::vector<int32_t> cursor_;     // scratch of Keep
};

}  // namespace gozinto
