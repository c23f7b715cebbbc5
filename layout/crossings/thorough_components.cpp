/*
 * Splits the layered graph into connected components and remembers the best order seen for each
 * one separately. The constructor numbers the components and reserves each a stretch of best_. For
 * every candidate order, Separate must run before Keep, since Keep charges crossings to single
 * components and relies on their standing apart. BestOrder then deals the stored stretches back
 * out into levels.
 */
#include "layout/crossings/thorough_components.h"

#include <algorithm>
#include <limits>

#include "layout/crossings/crossing_count.h"

namespace gozinto {

namespace {

// Each step also points v at its grandparent, shortening later walks: in the chain 3, 2, 1, 0,
// Root(3) links 3 to 1 and returns 0.
int32_t Root(std::vector<int32_t>& parent, int32_t v) {
  while (parent[static_cast<size_t>(v)] != v) {
    parent[static_cast<size_t>(v)] = parent[static_cast<size_t>(parent[static_cast<size_t>(v)])];
    v = parent[static_cast<size_t>(v)];
  }
  return v;
}

}  // namespace

TThoroughComponents::TThoroughComponents(const TThoroughLayers& layers) {
  const size_t n = static_cast<size_t>(layers.NodeCount());
  // Union by lower root, with path halving: no recursion, near linear.
  std::vector<int32_t> parent(n);
  for (size_t v = 0; v < n; ++v) parent[v] = static_cast<int32_t>(v);
  for (int32_t v = 0; v < layers.NodeCount(); ++v)
    for (int32_t w : layers.Down(v)) {
      const int32_t a = Root(parent, v);
      const int32_t b = Root(parent, w);
      // Keeping the lower root makes every root the lowest node of its component, which the
      // numbering loop below needs to meet roots first.
      if (a != b) parent[static_cast<size_t>(std::max(a, b))] = std::min(a, b);
    }
  component_.assign(n, -1);
  std::vector<int32_t> size;
  for (int32_t v = 0; v < layers.NodeCount(); ++v) {
    const int32_t root = Root(parent, v);
    if (root == v) {
      component_[static_cast<size_t>(v)] = static_cast<int32_t>(size.size());
      size.push_back(0);
    } else {
      component_[static_cast<size_t>(v)] = component_[static_cast<size_t>(root)];  // root < v: numbered
    }
    ++size[static_cast<size_t>(component_[static_cast<size_t>(v)])];
  }
  start_.assign(size.size() + 1, 0);
  for (size_t c = 0; c < size.size(); ++c) start_[c + 1] = start_[c] + size[c];
  best_.assign(n, -1);
  // The largest value makes the first Keep store every component; until then best_ holds -1, which
  // is no node.
  bestCount_.assign(size.size(), std::numeric_limits<int64_t>::max());
}

void TThoroughComponents::Separate(TThoroughLayers& layers) const {
  if (Count() < 2) return;
  for (int32_t i = 0; i < layers.LevelCount(); ++i) {
    std::span<int32_t> order = layers.Order(i);
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return Of(a) < Of(b); });
    layers.Renumber(i);
  }
}

// With bests 4 and 7 and present counts 6 and 5, only the second component's order is copied, and
// the result is 4 + 5 = 9.
int64_t TThoroughComponents::Keep(const TThoroughLayers& layers) {
  // Components stand apart, so an edge only crosses earlier edges of its own component:
  // one count per level pair, each crossing charged to the component of its edges.
  count_.assign(bestCount_.size(), 0);
  TInversionCounter counter;
  for (int32_t i = 0; i + 1 < layers.LevelCount(); ++i)
    CountLevelPair(layers.Order(i), static_cast<int32_t>(layers.Order(i + 1).size()), layers.TargetPositions(), counter,
                   [&](int32_t v, int64_t share) { count_[static_cast<size_t>(Of(v))] += share; });
  bool better = false;
  for (size_t c = 0; c < bestCount_.size(); ++c) better = better || count_[c] < bestCount_[c];
  if (better) {
    cursor_.assign(start_.begin(), start_.end() - 1);
    for (int32_t i = 0; i < layers.LevelCount(); ++i)
      for (int32_t v : layers.Order(i)) {
        const size_t c = static_cast<size_t>(Of(v));
        // Strictly fewer, so a tie keeps the earlier order. bestCount_ is lowered only after this
        // copying, because the test needs the old bests.
        if (count_[c] < bestCount_[c]) best_[static_cast<size_t>(cursor_[c]++)] = v;
      }
  }
  int64_t sum = 0;
  for (size_t c = 0; c < bestCount_.size(); ++c) {
    bestCount_[c] = std::min(bestCount_[c], count_[c]);
    sum += bestCount_[c];
  }
  return sum;
}

std::vector<int32_t> TThoroughComponents::BestOrder(const TThoroughLayers& layers) const {
  // Each component's nodes go to their levels component after component, so every level
  // lists the components in the same order.
  std::vector<int32_t> levelFill(static_cast<size_t>(layers.LevelCount()) + 1, 0);
  // Level sizes 3 and 2 give starts 0, 3, 5; each start then advances as its level fills.
  for (int32_t i = 0; i < layers.LevelCount(); ++i)
    levelFill[static_cast<size_t>(i) + 1] = levelFill[static_cast<size_t>(i)] + static_cast<int32_t>(layers.Order(i).size());
  std::vector<int32_t> order(best_.size());
  for (int32_t v : best_) order[static_cast<size_t>(levelFill[static_cast<size_t>(layers.LevelOf(v))]++)] = v;
  return order;
}

}  // namespace gozinto
