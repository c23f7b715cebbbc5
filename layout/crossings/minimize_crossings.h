#pragma once
/// @file
/// Crossing minimisation: reorders the nodes inside each level so that fewer edges between
/// neighbouring levels cross. Only edges into the directly following level count; level
/// membership, edges and positions stay as they are.

// The built-in method, a greedy switch search. Reading order: minimize_crossings.cpp (the
// run), minx_graph.h (the mirror it searches: nodes, pairs, levels), minx_search.cpp (switches,
// reshuffles, passes), then its structures: bucket_queue.h (pairs by their SwitchDiff),
// pair_weighing.h (a pair's SwitchDiff), minx_best_order.h, minx_hub_positions.h.
#include <cstdint>
#include <optional>
#include <random>

#include "../../graph/graph.h"
#include "../../graph/work_watch.h"

namespace gozinto {

/// Counters of one run.
struct TMinimizeCrossingsStats {
  /// The graph had at least 2 levels, 3 nodes and a level with two nodes, so the mirror was
  /// built and its best order written back (also when it had no crossings to remove).
  bool searched = false;
  /// Final value of the step counter: 1 plus one per lowest-pair look-up.
  int64_t steps = 0;
  /// Neighbour switches made.
  int64_t switches = 0;
  /// Random reshuffles of every level.
  int64_t shuffles = 0;
  /// Greedy passes.
  int64_t passes = 0;
  /// @{
  /// Crossings of the order the search started from and of the order applied; none when
  /// the graph was not searched.
  std::optional<int64_t> startCrossings;
  std::optional<int64_t> bestCrossings;
  /// @}

  /// Field-wise equality.
  friend bool operator==(const TMinimizeCrossingsStats&, const TMinimizeCrossingsStats&) = default;
};

/// TLvlGraph::MinimizeCrossings, reporting its counters into `stats` when given.
/// Graphs with fewer than 2 levels or 3 nodes, or without a level of two nodes, are left
/// alone. Otherwise greedy passes of neighbour switches (the most profitable first, a pass
/// ending when the lowest difference is 0) alternate with random reshuffles of every level
/// until an order without crossings is stored or, after a pass, the steps exceed
/// min(NodeCount², 100000); a pass takes at most NodeCount × 100 steps. The best order
/// seen (the later one on equal counts) is written back. Every node of the graph must sit
/// on one of its levels. Draws NodeCount values from the process-wide generator per
/// reshuffle and reports nothing. A `watch` is polled per pass, per level of a reshuffle and
/// every few thousand steps; its cancel raises EWorkCancelled and leaves the graph's order
/// as it was.
/// With `generator` the reshuffles draw from it instead of the process-wide one.
void MinimizeCrossings(TLvlGraph& graph, TMinimizeCrossingsStats* stats, const TWorkWatch* watch = nullptr,
                       std::mt19937* generator = nullptr);

}  // namespace gozinto
