/*
 * Moves a node together with the nodes that hang from it alone, as one block per level. For each
 * root and direction, Move lets Collect fill blocks_, saves the levels concerned, and tries each
 * position in the window with Place, LocalCount and Restore before placing the best one for good.
 * These steps share blocks_, member_ and saved_, so Collect has to come first and the saving
 * before any Place. The edges read by the counts add up in edgeVisits_, which ends the search once
 * it passes the budget.
 */
#include "layout/crossings/thorough_subtrees.h"

#include <algorithm>

namespace gozinto {

namespace {

constexpr size_t kNowhere = static_cast<size_t>(-1);

}  // namespace

TThoroughSubtrees::TThoroughSubtrees(TThoroughLayers& layers)
    : layers_(layers),
      member_(static_cast<size_t>(layers.NodeCount()), 0),
      edgesBelow_(static_cast<size_t>(layers.LevelCount()), 0) {
  // The price of counting each level pair once; nodes never change level, so it stays valid
  // through all moves.
  for (int32_t i = 0; i < layers.LevelCount(); ++i)
    for (int32_t v : layers.Order(i)) edgesBelow_[static_cast<size_t>(i)] += static_cast<int64_t>(layers.Down(v).size());
}

// Depth 0 is the root's level. With `below` false, a root on level 5 has its depth 2 on level 3.
int32_t TThoroughSubtrees::LevelAt(size_t depth, bool below) const {
  const int32_t root = layers_.LevelOf(blocks_.front().front());
  return below ? root + static_cast<int32_t>(depth) : root - static_cast<int32_t>(depth);
}

void TThoroughSubtrees::Collect(int32_t root, bool below) {
  // A new stamp ends the membership of all earlier nodes at once, so member_ needs no clearing
  // between roots.
  member_[static_cast<size_t>(root)] = ++stamp_;
  blocks_.assign(1, {root});
  auto isMember = [&](int32_t v) { return member_[static_cast<size_t>(v)] == stamp_; };
  for (;;) {
    std::vector<int32_t> next;
    // Away from the root: the down lists below, the up lists above; a node hangs when all
    // its edges back toward the root come from the subtree.
    for (int32_t v : blocks_.back())
      for (int32_t w : layers_.Side(v, !below)) {
        // A parallel edge or a second member can lead to the same node again; it must enter its
        // block just once.
        if (isMember(w)) continue;
        // These neighbours lie on the level of the last block, which is complete by now, so a
        // refusal is final. A node with neighbours 4 and 7 joins if both are members and stays out
        // if only 4 is.
        std::span<const int32_t> back = layers_.Side(w, below);
        if (std::all_of(back.begin(), back.end(), isMember)) {
          member_[static_cast<size_t>(w)] = stamp_;
          next.push_back(w);
        }
      }
    if (next.empty()) return;
    // Place inserts the block as it stands here, so its members keep their relative order.
    std::sort(next.begin(), next.end(), [&](int32_t a, int32_t b) { return layers_.Pos(a) < layers_.Pos(b); });
    blocks_.push_back(std::move(next));
  }
}

// Puts the root at position `to`, then works away from it level by level, pulling each block
// together at the place its barycenter suggests. Each level reads the positions of the one before,
// so that one must be renumbered first.
void TThoroughSubtrees::Place(int32_t to, bool below) {
  const int32_t root = blocks_.front().front();
  const int32_t rootLevel = layers_.LevelOf(root);
  std::span<int32_t> order = layers_.Order(rootLevel);
  const int32_t from = layers_.Pos(root);
  if (to < from)
    std::rotate(order.begin() + to, order.begin() + from, order.begin() + from + 1);
  else
    std::rotate(order.begin() + from, order.begin() + from + 1, order.begin() + to + 1);
  layers_.Renumber(rootLevel);

  auto isMember = [&](int32_t v) { return member_[static_cast<size_t>(v)] == stamp_; };
  for (size_t depth = 1; depth < blocks_.size(); ++depth) {
    const int32_t level = LevelAt(depth, below);
    const std::vector<int32_t>& block = blocks_[depth];
    // The block's barycenter toward the root, where its level before was just placed.
    int64_t blockSum = 0;
    int64_t blockCount = 0;
    for (int32_t v : block)
      for (int32_t w : layers_.Side(v, below)) {
        blockSum += layers_.Pos(w);
        ++blockCount;
      }
    std::span<int32_t> levelOrder = layers_.Order(level);
    others_.clear();
    size_t insertAt = kNowhere;
    for (int32_t v : levelOrder) {
      if (isMember(v)) continue;
      if (insertAt == kNowhere) {
        // A node without edges toward the root has no barycenter and cannot fix the place.
        // Cross-multiplying avoids fractions: a block with sum 7 over 2 edges goes before a node
        // with sum 12 over 3, as 12 × 2 = 24 exceeds 7 × 3 = 21.
        std::span<const int32_t> side = layers_.Side(v, below);
        int64_t sum = 0;
        for (int32_t w : side) sum += layers_.Pos(w);
        // Exact comparison of the two barycenters: the first node beyond the block's.
        if (!side.empty() && sum * blockCount > blockSum * static_cast<int64_t>(side.size()))
          insertAt = others_.size();
      }
      others_.push_back(v);
    }
    // No node lies beyond the block, so it goes to the end of the level.
    if (insertAt == kNowhere) insertAt = others_.size();
    others_.insert(others_.begin() + static_cast<ptrdiff_t>(insertAt), block.begin(), block.end());
    std::copy(others_.begin(), others_.end(), levelOrder.begin());
    layers_.Renumber(level);
  }
}

// Counts just the level pairs a move can touch: blocks on levels 3 to 5 need the pairs from 2-3 to
// 5-6. The other pairs stay the same, so a difference of two local counts is also the difference
// of the whole count.
int64_t TThoroughSubtrees::LocalCount(bool below) {
  const int32_t first = std::min(LevelAt(0, below), LevelAt(blocks_.size() - 1, below));
  const int32_t last = std::max(LevelAt(0, below), LevelAt(blocks_.size() - 1, below));
  int64_t crossings = 0;
  for (int32_t i = std::max(first - 1, 0); i <= last; ++i) {
    crossings += layers_.CountBetween(i, counter_);
    edgeVisits_ += edgesBelow_[static_cast<size_t>(i)];
  }
  return crossings;
}

void TThoroughSubtrees::Restore(bool below) {
  for (size_t depth = 0; depth < blocks_.size(); ++depth) {
    const int32_t level = LevelAt(depth, below);
    std::copy(saved_[depth].begin(), saved_[depth].end(), layers_.Order(level).begin());
    layers_.Renumber(level);
  }
}

int64_t TThoroughSubtrees::Move(int64_t count, int32_t window, int32_t maxRounds, int64_t maxEdgeVisits) {
  std::vector<int32_t> roots;
  for (int32_t round = 0; round < maxRounds && count > 0; ++round) {
    const int64_t before = count;
    for (bool below : {true, false}) {
      for (int32_t level = 0; level < layers_.LevelCount() && count > 0; ++level) {
        std::span<const int32_t> order = layers_.Order(level);
        // `order` views the live level, which Place permutes, so the roots are walked from a copy.
        roots.assign(order.begin(), order.end());
        for (int32_t root : roots) {
          // Checked between roots, where no trial is pending and `count` matches the order in the
          // layers; the trials of one root may overshoot the budget.
          if (edgeVisits_ > maxEdgeVisits) return count;
          // A link of a chain (one edge each way) moves with the chain's upper end.
          if (layers_.Side(root, below).size() == 1 && layers_.Side(root, !below).size() == 1) continue;
          Collect(root, below);
          // A lone root would be a plain single-node move.
          if (blocks_.size() < 2) continue;
          saved_.resize(blocks_.size());
          for (size_t depth = 0; depth < blocks_.size(); ++depth) {
            std::span<const int32_t> levelOrder = layers_.Order(LevelAt(depth, below));
            saved_[depth].assign(levelOrder.begin(), levelOrder.end());
          }
          const int64_t base = LocalCount(below);
          const int32_t from = layers_.Pos(root);
          const int32_t width = static_cast<int32_t>(order.size());
          int64_t bestCost = base;
          int32_t bestTo = from;
          for (int32_t to = std::max(0, from - window); to <= std::min(width - 1, from + window); ++to) {
            if (to == from) continue;
            Place(to, below);
            const int64_t cost = LocalCount(below);
            Restore(below);
            // Strictly less, so a tie with the base leaves the subtree alone, and among equal
            // improvements the leftmost position wins.
            if (cost < bestCost) {
              bestCost = cost;
              bestTo = to;
            }
          }
          if (bestTo == from) continue;
          Place(bestTo, below);
          count += bestCost - base;
          ++moves_;
        }
      }
    }
    if (count == before) break;
  }
  return count;
}

}  // namespace gozinto
