#pragma once
// Subtree moves for the thorough crossing minimisation. A node moves together with the
// nodes that hang from it alone (all their edges toward it lead into the moved set), one
// block per level: the sweeps, sifting and the switch search move single nodes of one
// level, so a subtree that belongs elsewhere stays where it is whenever moving any one of
// its nodes alone adds crossings. Every move is counted exactly and kept only when it
// removes crossings, so the count never grows.

#include <cstdint>
#include <vector>

#include "layout/crossings/crossing_count.h"
#include "layout/crossings/thorough_layers.h"

namespace gozinto {

class TThoroughSubtrees {
public:
  explicit TThoroughSubtrees(TThoroughLayers& layers);

  // Tries every node with something hanging from it below (then above) at every place of
  // its level within `window` places, its subtree following as one block per level, and
  // keeps the best place when it removes crossings. Rounds repeat while they gain, at most
  // `maxRounds`, and no node is tried once the edges counted for the tries pass
  // `maxEdgeVisits` (a budget in work, not time, so the result is the same on every
  // machine). Returns the new count; `count` is the current one.
  int64_t Move(int64_t count, int32_t window, int32_t maxRounds, int64_t maxEdgeVisits);

  int64_t Moves() const { return moves_; }

private:
  // The nodes hanging from `root` on the side `below` (or above), level by level from the
  // root's own, each level in its current order; one entry (the root) when none hang.
  void Collect(int32_t root, bool below);
  // Moves the root to `to` and places every deeper block of the subtree where the
  // barycenter of its neighbours toward the root says, among the other nodes of its level.
  void Place(int32_t to, bool below);
  // Crossings of the level pairs the subtree's move can change.
  int64_t LocalCount(bool below);
  // Puts the levels of the subtree back as they were before the last Place.
  void Restore(bool below);
  int32_t LevelAt(size_t depth, bool below) const;

  TThoroughLayers& layers_;
  std::vector<std::vector<int32_t>> blocks_;  // by depth below (or above) the root
  std::vector<std::vector<int32_t>> saved_;   // the orders of those levels before a try
  std::vector<int32_t> member_;               // by node: stamp of the subtree it is in
  int32_t stamp_ = 0;
  std::vector<int32_t> others_;
  TInversionCounter counter_;
  std::vector<int64_t> edgesBelow_;  // by level: the edges into the next level
  int64_t edgeVisits_ = 0;
  int64_t moves_ = 0;
};

}  // namespace gozinto
