#include "layout/crossings/pair_weighing.h"

#include <algorithm>
#include <array>
#include <bit>

#include "layout/crossings/minx_hub_positions.h"

namespace gozinto {

namespace {

// A few against many: the few's positions gathered in an array of this size at most, when
// they are at most kGatherAlways or the combinations at most kGatherProduct (beyond that,
// sorting both lists costs less).
constexpr size_t kGatherSize = 64;
constexpr size_t kGatherAlways = 16;
constexpr size_t kGatherProduct = 4096;

}  // namespace

TPairCrossings CountPairCrossings(std::span<const int32_t> u, std::span<const int32_t> v) {
  TPairCrossings result;
  if (u.empty() || v.empty()) return result;
  const bool uSmall = u.size() <= v.size();
  const size_t small = uSmall ? u.size() : v.size();
  const size_t large = uSmall ? v.size() : u.size();
  if (small * static_cast<size_t>(std::bit_width(large)) < u.size() + v.size()) {
    std::span<const int32_t> few = uSmall ? u : v;
    std::span<const int32_t> many = uSmall ? v : u;
    int64_t fewAbove = 0;  // pairs whose element of `few` lies above the one of `many`
    int64_t fewBelow = 0;
    for (int32_t a : few) {
      const auto below = std::lower_bound(many.begin(), many.end(), a);
      fewAbove += below - many.begin();
      fewBelow += many.end() - std::upper_bound(below, many.end(), a);
    }
    result.uFirst = uSmall ? fewAbove : fewBelow;
    result.vFirst = uSmall ? fewBelow : fewAbove;
    return result;
  }
  // One merge: for every element of u, the elements of v below it and those equal to it
  // (shared neighbours, which never cross); every other pair has v's element above.
  int64_t below = 0;
  int64_t equal = 0;
  size_t j = 0;
  size_t k = 0;
  for (int32_t a : u) {
    while (j < v.size() && v[j] < a) ++j;
    k = std::max(k, j);
    while (k < v.size() && v[k] == a) ++k;
    below += static_cast<int64_t>(j);
    equal += static_cast<int64_t>(k - j);
  }
  result.uFirst = below;
  result.vFirst = static_cast<int64_t>(u.size() * v.size()) - below - equal;
  return result;
}

int64_t OrderBalance(std::span<const int32_t> xs, std::span<const int32_t> ys, std::span<const int32_t> positions,
                     const TMinXHubPositions& hubs, TBalanceScratch& scratch) {
  // Positions in one level are distinct, so equal positions mean the same node, which is
  // neither before nor after itself.
  //
  // One side short: per node of the few, the many standing after it minus those before it,
  // summed; that is the balance when the few are the xs, its negation when they are the ys.
  // Both ways are linear in the many even when they are a hub's thousands of neighbours
  // (sorting those on every switch beside the hub made the search quadratic in its degree).
  const bool xsFew = xs.size() < ys.size();
  std::span<const int32_t> few = xsFew ? xs : ys;
  std::span<const int32_t> many = xsFew ? ys : xs;
  const int64_t sign = xsFew ? 1 : -1;
  if (const int32_t tree = few.size() <= kGatherSize ? hubs.TreeOf(many) : -1; tree >= 0) {
    // A hub's list: its nodes before and after each of the few from the tree of their places.
    const int64_t manyCount = static_cast<int64_t>(many.size());
    int64_t sum = 0;
    for (int32_t node : few) {
      const int32_t position = positions[static_cast<size_t>(node)];
      const int32_t before = hubs.Before(tree, position);
      const int32_t itself = hubs.Before(tree, position + 1) - before;
      sum += manyCount - itself - 2 * int64_t{before};
    }
    return sign * sum;
  }
  if (few.size() <= kGatherSize && (few.size() <= kGatherAlways || xs.size() * ys.size() <= kGatherProduct)) {
    // The few's positions gathered once, compared with every many in a loop the compiler
    // vectorises.
    std::array<int32_t, kGatherSize> gathered;
    for (size_t i = 0; i < few.size(); ++i) gathered[i] = positions[static_cast<size_t>(few[i])];
    int64_t sum = 0;
    for (int32_t node : many) {
      const int32_t p = positions[static_cast<size_t>(node)];
      int32_t fewFirst = 0;
      for (size_t i = 0; i < few.size(); ++i) fewFirst += int32_t{gathered[i] < p} - int32_t{gathered[i] > p};
      sum += fewFirst;
    }
    return sign * sum;
  }
  // Both long: their sorted positions counted at once; with xs as u and ys as v, vFirst
  // counts the combinations with x before y, uFirst those with x after y.
  scratch.xs.clear();
  scratch.ys.clear();
  for (int32_t x : xs) scratch.xs.push_back(positions[static_cast<size_t>(x)]);
  for (int32_t y : ys) scratch.ys.push_back(positions[static_cast<size_t>(y)]);
  std::sort(scratch.xs.begin(), scratch.xs.end());
  std::sort(scratch.ys.begin(), scratch.ys.end());
  const TPairCrossings crossings = CountPairCrossings(scratch.xs, scratch.ys);
  return crossings.vFirst - crossings.uFirst;
}

}  // namespace gozinto
