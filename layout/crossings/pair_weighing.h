#pragma once
// The ways of weighing one pair of nodes of a level, with the thresholds that choose among
// them; every way gives the same number, only the cost differs.
//
// - Thorough method: PairCrossings over the sorted positions of the two nodes' neighbours
//   on one side, answering where one node has a single neighbour by a scan, otherwise
//   (CountPairCrossings) by binary searches when one list is far shorter, by a merge when not.
// - Built-in method: SideBalance over the neighbour lists themselves: a double loop when
//   both are short, else OrderBalance: a hub's list from the Fenwick tree of its places,
//   a few against many by a vectorised pass, and both long by sorting and PairCrossings.

#include <cstdint>
#include <span>
#include <vector>

namespace gozinto {

class TMinXHubPositions;

// Crossings between the edges of two nodes u and v of one level toward one adjacent level,
// from the sorted positions of their neighbours there: first with u before v, then with v
// before u. Shared neighbours never count.
struct TPairCrossings {
  int64_t uFirst = 0;
  int64_t vFirst = 0;
};
TPairCrossings CountPairCrossings(std::span<const int32_t> u, std::span<const int32_t> v);

// CountPairCrossings, answered in line where one node has a single edge on this side: most
// nodes of split graphs are hidden ones with one edge per side, and the search asks for
// such pairs millions of times.
inline TPairCrossings PairCrossings(std::span<const int32_t> u, std::span<const int32_t> v) {
  constexpr size_t kScanned = 8;  // longer lists are searched, not scanned
  if (u.size() == 1 && v.size() <= kScanned) {
    TPairCrossings result;
    for (int32_t b : v) {
      result.uFirst += b < u[0];
      result.vFirst += u[0] < b;
    }
    return result;
  }
  if (v.size() == 1 && u.size() <= kScanned) {
    TPairCrossings result;
    for (int32_t a : u) {
      result.uFirst += v[0] < a;
      result.vFirst += a < v[0];
    }
    return result;
  }
  return CountPairCrossings(u, v);
}

// Scratch of OrderBalance, kept by its caller so that the search allocates once.
struct TBalanceScratch {
  std::vector<int32_t> xs;
  std::vector<int32_t> ys;
};

// Over the combinations (x, y) of xs × ys, x != y, all nodes of one level given by their
// numbers: how many have x before y, minus how many have x after y, with the nodes' places
// from `positions`. Hub lists are looked up in `hubs`.
int64_t OrderBalance(std::span<const int32_t> xs, std::span<const int32_t> ys, std::span<const int32_t> positions,
                     const TMinXHubPositions& hubs, TBalanceScratch& scratch);

// OrderBalance with the common case of a few neighbours on each side done in place.
inline int64_t SideBalance(std::span<const int32_t> xs, std::span<const int32_t> ys,
                           std::span<const int32_t> positions, const TMinXHubPositions& hubs,
                           TBalanceScratch& scratch) {
  constexpr size_t kLooped = 16;  // at most this many combinations: the plain double loop
  if (xs.size() * ys.size() > kLooped) return OrderBalance(xs, ys, positions, hubs, scratch);
  int32_t balance = 0;
  for (int32_t x : xs) {
    const int32_t px = positions[static_cast<size_t>(x)];
    for (int32_t y : ys) {
      const int32_t py = positions[static_cast<size_t>(y)];
      balance += int32_t{px < py} - int32_t{px > py};
    }
  }
  return balance;
}

}  // namespace gozinto
