#pragma once
// The mirror that crossing minimisation works on: one short-lived copy of the levels and
// of the edges between adjacent levels, built from a TLvlGraph at the start of one
// MinimizeCrossings call and destroyed at its end. Nothing of it is kept on the model.
//
// Its nodes are numbers 0 .. NodeCount - 1, given level by level in the starting order (whose
// lists the mirror reads, and which must stay as they are until the best order is applied), and
// everything about them lives in flat arrays indexed by that number: a switch reads the
// places of the neighbours of two nodes, and a million nodes' places take 4 MB where node
// objects reached through pointers took tens, with neighbours that start out side by side
// in memory as they stand side by side in their level.

#include <cstdint>
#include <random>
#include <span>
#include <unordered_map>
#include <vector>

#include "graph/graph.h"
#include "graph/work_watch.h"
#include "layout/crossings/crossing_count.h"
#include "layout/crossings/minx_best_order.h"
#include "layout/crossings/bucket_queue.h"
#include "layout/crossings/minx_hub_positions.h"
#include "layout/crossings/pair_weighing.h"

namespace gozinto {

class TNodeIndex;

// Pair Index of a level stands for the positions Index and Index + 1, whichever nodes are
// there. SwitchDiff: by how much the crossing count changes when the two are switched
// (negative: the switch removes crossings). Outside a switch and a reshuffle every pair
// is filed in the bucket of its SwitchDiff (TMinXBuckets, linked through the pairs' places
// in the graph's Pairs).
class TMinXPair {
public:
  int64_t SwitchDiff = 0;
  int32_t PrevSameSwitchDiff = -1;
  int32_t NextSameSwitchDiff = -1;
};

using TMinXBuckets =
    TBucketQueue<TMinXPair, &TMinXPair::SwitchDiff, &TMinXPair::PrevSameSwitchDiff, &TMinXPair::NextSameSwitchDiff>;

// One per graph level, at the same index. Nodes: the current order, node numbers in the
// graph's order array; its max(n - 1, 0) pairs are the graph's Pairs from FirstPair on.
// BestOrder holds the stored best order of the level only after TMinXBestOrder has written
// it out.
class TMinXLevel {
public:
  int32_t Index = 0;
  TLvlGraphLevel* GraphLevel = nullptr;
  std::span<int32_t> Nodes;
  // The graph nodes of the starting order (the graph level's list, or the given order) and
  // the number of the first of them: node number FirstNumber + k is GraphNodes[k].
  std::span<TLvlGraphNode* const> GraphNodes;
  int32_t FirstNumber = 0;
  int32_t FirstPair = 0;
  std::vector<TLvlGraphNode*> BestOrder;

  int32_t PairCount() const { return Nodes.empty() ? 0 : static_cast<int32_t>(Nodes.size()) - 1; }
};

// The search. Built from a graph (every node on a level of that graph), it mirrors the
// level orders and edges and files every pair; CrossingCount is the count of the current
// order, BestCrossingCount that of the stored best order (-1 before the first store).
// Minimize runs greedy passes of pair switches with random reshuffles in between, drawing
// from the process-wide generator unless UseGenerator named another; ApplyBestOrder writes
// the stored best order back into the graph's levels, which is the only change the mirror
// ever makes to the graph.
class TMinXGraph {
public:
  // Starts from the graph's level orders, or from `start` when given (the same nodes on the
  // same levels, in another order).
  explicit TMinXGraph(TLvlGraph& graph, const TLevelOrders* start = nullptr);
  // From this many nodes on, the neighbour lists of the second half of the graph's nodes are
  // gathered on a thread of their own.
  static constexpr size_t kBuiltInHalves = 32768;
  TMinXGraph(const TMinXGraph&) = delete;
  TMinXGraph& operator=(const TMinXGraph&) = delete;

  TLvlGraph& Graph;
  std::vector<TMinXLevel> Levels;
  // All pairs: those of level 0 in index order, then level 1, ...
  std::vector<TMinXPair> Pairs;
  int64_t CrossingCount = 0;
  int64_t BestCrossingCount = -1;

  // Counters of one run, for the caller's statistics.
  int64_t Switches = 0;
  int64_t Shuffles = 0;
  int64_t Passes = 0;
  int64_t Steps = 0;

  // Node `node`'s neighbours on the next level (Out) and the level before (In): the ends
  // of its out-edges / in-edges there, in edge list order. Position: its place in its level.
  std::span<const int32_t> OutNodes(int32_t node) const { return List(2 * node); }
  std::span<const int32_t> InNodes(int32_t node) const { return List(2 * node + 1); }
  int32_t Position(int32_t node) const { return position_[static_cast<size_t>(node)]; }
  int32_t NodeCount() const { return static_cast<int32_t>(position_.size()); }
  // The level of a node, found among the levels' number ranges.
  const TMinXLevel& LevelOf(int32_t node) const;

  // Recomputes every SwitchDiff, files all pairs in the order of Pairs and counts the
  // crossings in full. All pairs must be unfiled.
  void InitPairs();
  // Crossings of the current order, O(E log V).
  int64_t CountCrossings() const;
  // Stores the current order as the best one, unless OnlyIfBetter and the stored one is
  // strictly better: an equal count replaces the stored order.
  void StoreAsBest(bool onlyIfBetter);
  // Shuffles draw from `generator` from now on instead of the process-wide one.
  void UseGenerator(std::mt19937& generator) { generator_ = &generator; }
  // Passes, reshuffles and every few thousand steps poll `watch` (none: never cancelled).
  void UseWatch(const TWorkWatch* watch) { watch_ = watch; }
  void Shuffle();
  // Switches the lowest pair until it is none or 0, MaxSteps switches were made or the
  // best count is 0; every lowest-pair look-up adds 1 to Steps.
  void SearchPass(int64_t maxSteps, int64_t& steps);
  // Passes with a shuffle after each, while the best count is not 0 and Steps (starting
  // at 1) has not passed StepLimit after a pass.
  void Minimize(int64_t maxPassSteps, int64_t stepLimit);
  // Minimize with the built-in step's limits: NodeCount × 100 switches per pass, steps up
  // to min(NodeCount², 100,000).
  void Minimize();
  // Ends the search: its tables (pairs, buckets, neighbour lists, places) are given back
  // before the best order is written out, so that the order's copies never come on top of
  // them. Afterwards only the counters, CrossingCount and BestCrossingCount are left.
  void ApplyBestOrder();
  // The stored best order, leaving the graph alone.
  TLevelOrders BestOrders();

private:
  // The SwitchDiff of the two nodes now at Index and Index + 1 of `level`, counted afresh:
  // over the pairs of their out-neighbours and the pairs of their in-neighbours (a shared
  // neighbour never counts), the edge pairs that would cross after a switch minus those
  // that cross now.
  int64_t ComputeSwitchDiff(const TMinXLevel& level, int32_t index) const;
  // A new value refiles the pair at the head of its new bucket; an unchanged one keeps
  // its place.
  void SetSwitchDiff(TMinXPair& pair, int64_t value) {
    if (value == pair.SwitchDiff) return;
    buckets_.Unbind(&pair);
    pair.SwitchDiff = value;
    buckets_.Bind(&pair);
  }
  void SwitchPair(TMinXPair& pair);
  // X and Y side by side on `level` next to two just-switched nodes: the edge pair to
  // them flips between crossing and not crossing, so their pair's SwitchDiff moves by 2.
  void UpdateNeighbourPair(const TMinXLevel& level, int32_t x, int32_t y);
  // UpdateNeighbourPair for every X of xs (outer) and Y of ys (inner), all on `level`, in
  // that order, visiting only the Y that stand next to X.
  void UpdateNeighbourPairs(const TMinXLevel& level, std::span<const int32_t> xs, std::span<const int32_t> ys);
  void Exchange(TMinXLevel& level, int32_t i, int32_t k);
  // Gives back everything but the levels, the node numbering and the best order's log.
  void ReleaseSearch();

  std::span<const int32_t> List(int32_t list) const {
    return {adjacent_.data() + listStart_[static_cast<size_t>(list)],
            adjacent_.data() + listStart_[static_cast<size_t>(list) + 1]};
  }
  void BuildLevels(const TLevelOrders* start, std::vector<int32_t>& numberOf, const TNodeIndex& nodeIndex);
  void BuildNeighbours(const std::vector<int32_t>& numberOf, const TNodeIndex& nodeIndex);

  // For neighbour lists longer than kIndexedList: node -> place in the list, so that a
  // switch beside a hub visits the few nodes on the other side instead of the hub's whole
  // list. Keyed by the list's first slot; built with the lists, which never change during
  // the search; lists that name a node twice get none.
  using TListIndex = std::unordered_map<int32_t, int32_t>;
  static constexpr size_t kIndexedList = 64;
  // From this many pairs on, InitPairs counts the crossings on a second thread: below it the
  // thread would cost more than it saves.
  static constexpr size_t kCountedBeside = 16384;
  // SwitchDiffs up to this far from 0 have a bucket head of their own; beyond it (pairs of
  // nodes with thousands of neighbours each) they are kept in the queue's ordered map. Heads
  // for as many values as nodes, as before, cost 8 bytes a node.
  static constexpr int64_t kDenseRadius = 65536;
  void IndexLongLists();
  const TListIndex* ListIndex(std::span<const int32_t> list) const;
  // UpdateNeighbourPairs where one side is indexed and the other short.
  void UpdateBesideHub(const TMinXLevel& level, std::span<const int32_t> xs, std::span<const int32_t> ys,
                       const TListIndex* xIndex, const TListIndex* yIndex);

  // By node number: the place in its level.
  std::vector<int32_t> position_;
  // The levels' orders one after the other; level i's Nodes is a slice of it.
  std::vector<int32_t> order_;
  // Node v's out-neighbours are adjacent_[listStart_[2v] .. listStart_[2v + 1]), its
  // in-neighbours follow up to listStart_[2v + 2]; edges fit 32 bits.
  std::vector<uint32_t> listStart_;
  std::vector<int32_t> adjacent_;

  // Scratch of UpdateNeighbourPairs, by place in the level it works on: the place of the
  // node standing there in the other node's list, valid while its stamp is the current one.
  struct TMark {
    uint32_t stamp = 0;
    int32_t index = 0;
  };
  std::vector<TMark> marks_;  // as wide as the widest level, made on first use
  uint32_t markStamp_ = 0;

  std::mt19937* generator_ = nullptr;
  const TWorkWatch* watch_ = nullptr;
  std::unordered_map<const int32_t*, TListIndex> listIndex_;
  TMinXHubPositions hubPositions_;
  std::vector<std::pair<int32_t, int32_t>> besideHub_;  // scratch of UpdateBesideHub
  TMinXBuckets buckets_;
  TMinXBestOrder bestOrder_;
  mutable TBalanceScratch balanceScratch_;
};

}  // namespace gozinto
