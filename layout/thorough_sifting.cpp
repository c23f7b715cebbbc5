/*
 * Lowers the number of edge crossings in a layered order by moving one node at a time to the best
 * slot within a window of its own level. SiftLevel sorts the neighbour positions of the node in
 * hand into up_ and down_, which Crossings then reads for each node it is compared with. Sift runs
 * this over the levels forth and back and carries the crossing count by adding the changes, so the
 * count passed in must match the current order.
 */
#include "layout/thorough_sifting.h"

#include <algorithm>

namespace gozinto {

namespace {

// Over the neighbours of another node on one side: how many edge pairs cross when the node
// with the sorted neighbour positions `mine` stands before it, and how many when after.
void AddSide(const TThoroughLayers& layers, const std::vector<int32_t>& mine, std::span<const int32_t> theirs,
             int64_t& mineFirst, int64_t& theirsFirst) {
  if (mine.empty()) return;
  const int64_t size = static_cast<int64_t>(mine.size());
  for (int32_t w : theirs) {
    const int32_t p = layers.Pos(w);
    // Edges that end at the same position count in neither sum. With mine {1, 3, 3} and p = 3,
    // below is 1 and notAbove is 3: mineFirst gains 0 and theirsFirst gains 1.
    const int64_t below = std::lower_bound(mine.begin(), mine.end(), p) - mine.begin();
    const int64_t notAbove = std::upper_bound(mine.begin() + below, mine.end(), p) - mine.begin();
    mineFirst += size - notAbove;
    theirsFirst += below;
  }
}

}  // namespace

void TThoroughSifter::Crossings(int32_t other, int64_t& nodeFirst, int64_t& otherFirst) const {
  nodeFirst = 0;
  otherFirst = 0;
  AddSide(layers_, up_, layers_.Up(other), nodeFirst, otherFirst);
  AddSide(layers_, down_, layers_.Down(other), nodeFirst, otherFirst);
}

int64_t TThoroughSifter::SiftLevel(int32_t level, int32_t window) {
  std::span<int32_t> order = layers_.Order(level);
  const int32_t n = static_cast<int32_t>(order.size());
  if (n < 2) return 0;
  // A copy, since order is rearranged while the nodes are visited.
  nodes_.assign(order.begin(), order.end());
  auto degree = [&](int32_t v) { return layers_.Up(v).size() + layers_.Down(v).size(); };
  std::stable_sort(nodes_.begin(), nodes_.end(), [&](int32_t a, int32_t b) { return degree(a) > degree(b); });

  int64_t change = 0;
  for (int32_t u : nodes_) {
    // Sorted by falling degree, so the rest have no edges either and no slot is better for them.
    if (degree(u) == 0) break;
    up_.clear();
    for (int32_t w : layers_.Up(u)) up_.push_back(layers_.Pos(w));
    std::sort(up_.begin(), up_.end());
    down_.clear();
    for (int32_t w : layers_.Down(u)) down_.push_back(layers_.Pos(w));
    std::sort(down_.begin(), down_.end());

    const int32_t from = layers_.Pos(u);
    int32_t bestTo = from;
    int64_t bestGain = 0;
    int64_t gain = 0;
    int64_t uFirst = 0, otherFirst = 0;
    // Stepping left over a node trades the crossings with u after it for those with u before it.
    for (int32_t q = from - 1; q >= std::max(0, from - window); --q) {
      Crossings(order[static_cast<size_t>(q)], uFirst, otherFirst);
      gain += otherFirst - uFirst;
      if (gain > bestGain) {
        bestGain = gain;
        bestTo = q;
      }
    }
    gain = 0;
    for (int32_t q = from + 1; q <= std::min(n - 1, from + window); ++q) {
      Crossings(order[static_cast<size_t>(q)], uFirst, otherFirst);
      gain += uFirst - otherFirst;
      // On equal gain the shorter move wins: from slot 5, slot 7 on the right beats slot 2 on the
      // left. A gain of 0 leaves the node in place.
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
    // Only the slots between the two ends have shifted; later nodes read their start slot from
    // Pos.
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
    for (int32_t i = 0; i < levels && count > 0; ++i) count += SiftLevel(i, window);
    // The last level was sifted just before, so the way back starts at its predecessor.
    for (int32_t i = levels - 2; i >= 0 && count > 0; --i) count += SiftLevel(i, window);
    if (count == before) break;
  }
  return count;
}

}  // namespace gozinto
