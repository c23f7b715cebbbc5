#pragma once
/// @file
/// Thorough crossing minimisation: a second method beside the built-in greedy switch search,
/// for callers that want fewer crossings and can spend more time. It works on the same
/// layered graph (after level assignment and long-edge splitting), counts the same edges
/// (those into the directly following level) and only reorders nodes inside their levels.
///
/// Method: from several starting orders (two breadth-first orders, from the top and from
/// the bottom, the current one and the order the built-in switch search finds, then by
/// turns a shuffled order and the best order so far with a few nodes exchanged with near
/// neighbours), layer sweeps order each level by the median or barycenter of its
/// neighbours and exchange neighbouring nodes while that removes crossings; sifting then
/// moves single nodes to their best place within a window; every connected component
/// keeps the best order any start found for it, and the components, placed one after
/// another in every level, form the best order. On small graphs whole subtrees then move
/// on it (a node with the nodes that hang from it alone, one block per level: what single
/// moves cannot do when moving any one node of the subtree adds crossings), followed by
/// sifting; last comes one short greedy pass of the built-in switch search (at most
/// 2 × NodeCount steps). The starts are tried in the order given while (starts + 1) ×
/// edges stay within a budget: small graphs get all fixed starts and many further ones,
/// the largest only the first, so the time stays near linear in the edges. Every stage
/// keeps the best order it has seen, so the result never has more crossings than the
/// order the graph came with, nor, when the budget reaches the built-in search's start,
/// than the built-in step run from the process-wide generator's initial state.
///
/// Deterministic: integer keys and counts throughout, and generators of its own with fixed
/// seeds for the built-in search and the shuffled starts, so the process-wide generator of
/// the built-in step is never drawn from. Time per sweep is O(E log V), sifting
/// O(window × E log V) per round.

// Reading order: thorough_crossings.cpp (the run: a table of starts and a loop), then
// thorough_layers.h (the work table), thorough_sweeps.h, thorough_sifting.h,
// thorough_components.h and thorough_subtrees.h, one stage each.
#include <cstdint>
#include <optional>

#include "../../graph/graph.h"
#include "../../graph/work_watch.h"

namespace gozinto {

/// Options of MinimizeCrossingsThoroughly, each with its default.
struct TThoroughCrossingsOptions {
  int32_t shuffledStarts = 80;   ///< further starts at most, beside 4 fixed ones
  int64_t startEdges = 15000;    ///< starts only while (starts + 1) × edges stay below this (≥ 1)
  int32_t maxIterations = 12;    ///< down-and-up sweeps per fixed start at most
  int32_t quitAfter = 4;         ///< sweeps without a better order that end a fixed start
  /// Shuffled and perturbed starts get shorter sweeps: many short searches from varied
  /// orders find more than a few long ones in the same time.
  int32_t laterIterations = 8;
  int32_t laterQuitAfter = 4;    ///< sweeps without a better order that end a later start
  int32_t transposePasses = 8;   ///< passes of neighbour exchanges per level and sweep at most
  int32_t siftWindow = 24;       ///< places a node may move in one sifting step
  int32_t siftRounds = 3;        ///< sifting rounds per start at most
  int32_t cycles = 1;            ///< sweeps-then-sifting cycles per start while they gain
  /// A start from the order the built-in switch search finds, run with a generator of the
  /// method's own at the process-wide generator's initial seed (so the method never ends
  /// above the built-in step of a program that has not drawn before).
  bool builtinStart = true;
  /// Moves of whole subtrees (a node with what hangs from it alone) on the best order, for
  /// graphs of at most this many edges (0: none) ...
  int64_t subtreeEdges = 1000;
  /// ... until the edges counted to judge them pass this many per edge of the graph.
  int64_t subtreeVisitsPerEdge = 2000;
  bool finishingPass = true;     ///< one greedy pass of the built-in switch search at the end
  uint32_t seed = 1;             ///< seed of the method's own generator (shuffled starts)

  /// Field-wise equality.
  friend bool operator==(const TThoroughCrossingsOptions&, const TThoroughCrossingsOptions&) = default;
};

/// Counters of one MinimizeCrossingsThoroughly run.
struct TThoroughCrossingsStats {
  /// False when the graph was too small to search (as for the built-in step: fewer than 2
  /// levels or 3 nodes, or no level with two nodes); the counts are then none.
  bool searched = false;
  std::optional<int64_t> startCrossings;  ///< crossings of the order the graph came with
  std::optional<int64_t> bestCrossings;   ///< crossings of the order left in the graph
  std::optional<int64_t> builtinCrossings;  ///< crossings of the built-in search's order
  int32_t starts = 0;                     ///< starting orders tried
  int64_t halfSweeps = 0;                 ///< sweeps over the levels in one direction
  int64_t siftMoves = 0;                  ///< nodes moved by sifting
  int64_t subtreeMoves = 0;               ///< subtrees moved
  int64_t finishingSwitches = 0;          ///< switches of the finishing greedy pass
};

/// Reorders the nodes inside the graph's levels. Every node must sit on one of the graph's
/// levels. Reports nothing; never draws from the process-wide generator. A `watch` is
/// polled per start and per level of every sweep and sifting round; its cancel raises
/// EWorkCancelled and may leave the graph's order half written.
void MinimizeCrossingsThoroughly(TLvlGraph& graph, const TThoroughCrossingsOptions& options = {},
                                 TThoroughCrossingsStats* stats = nullptr, const TWorkWatch* watch = nullptr);

}  // namespace gozinto
