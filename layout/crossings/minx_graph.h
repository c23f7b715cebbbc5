#pragma once
// The mirror that crossing minimisation works on: one short-lived copy of the levels and
// of the edges between adjacent levels, built from a TLvlGraph at the start of one
// MinimizeCrossings call and destroyed at its end. Nothing of it is kept on the model.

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

class TMinXGraph;
class TMinXLevel;
class TNodeIndex;

// One per graph node, hidden nodes included. InNodes / OutNodes: the mirrors of the ends of
// the node's in-edges / out-edges, in edge list order, kept only when that end lies on the
// level directly before / after the node's level. Always Level->Nodes[IndexInLevel] == this.
class TMinXNode {
public:
  TLvlGraphNode* GraphNode = nullptr;
  std::span<TMinXNode* const> InNodes;
  std::span<TMinXNode* const> OutNodes;
  TMinXLevel* Level = nullptr;
  int32_t IndexInLevel = 0;

private:
  friend class TMinXGraph;
  // Scratch of one neighbour update: this node's place in the other node's list.
  uint64_t markStamp_ = 0;
  int32_t markIndex_ = 0;
};

// Pair Index of a level stands for the positions Index and Index + 1, whichever nodes are
// there. SwitchDiff: by how much the crossing count changes when the two are switched
// (negative: the switch removes crossings). Outside a switch and a reshuffle every pair
// is filed in the bucket of its SwitchDiff (TMinXBuckets, linked through the pair).
class TMinXPair {
public:
  int64_t SwitchDiff = 0;
  TMinXLevel* Level = nullptr;
  int32_t Index = 0;
  TMinXPair* PrevSameSwitchDiff = nullptr;
  TMinXPair* NextSameSwitchDiff = nullptr;

  // The SwitchDiff of the two nodes now at Index and Index + 1, counted afresh: over the
  // pairs of their out-neighbours and the pairs of their in-neighbours (a shared neighbour
  // never counts), the edge pairs that would cross after a switch minus those that cross now.
  int64_t ComputeSwitchDiff() const;
};

using TMinXBuckets =
    TBucketQueue<TMinXPair, &TMinXPair::SwitchDiff, &TMinXPair::PrevSameSwitchDiff, &TMinXPair::NextSameSwitchDiff>;

// One per graph level, at the same index. Nodes: the current order; Pairs: max(n - 1, 0)
// pairs, owned by the graph. BestOrder holds the stored best order of the level only after
// TMinXBestOrder has written it out.
class TMinXLevel {
public:
  int32_t Index = 0;
  TMinXGraph* Graph = nullptr;
  TLvlGraphLevel* GraphLevel = nullptr;
  std::vector<TMinXNode*> Nodes;
  std::span<TMinXPair> Pairs;
  std::vector<TLvlGraphNode*> BestOrder;
};

// The search. Built from a graph (every node on a level of that graph), it mirrors the
// level orders and edges and files every pair; CrossingCount is the count of the current
// order, BestCrossingCount that of the stored best order (-1 before the first store).
// Minimize runs greedy passes of pair switches with random reshuffles in between, drawing
// from the process-wide generator unless UseGenerator named another; ApplyBestOrder writes the stored best order back into
// the graph's levels, which is the only change the mirror ever makes to the graph.
class TMinXGraph {
public:
  // Starts from the graph's level orders, or from `start` when given (the same nodes on the
  // same levels, in another order).
  explicit TMinXGraph(TLvlGraph& graph, const TLevelOrders* start = nullptr);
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

  // Recomputes every SwitchDiff, files all pairs in the order of Pairs and counts the
  // crossings in full. All pairs must be unfiled.
  void InitPairs();
  // Crossings of the current order, O(E log V).
  int64_t CountCrossings() const;
  // Stores the current order as the best one, unless OnlyIfBetter and the stored one is
  // strictly better: an equal count replaces the stored order.
  void StoreAsBest(bool onlyIfBetter);
  TMinXPair* GetLowestPair() const { return buckets_.Lowest(); }
  // A new value refiles the pair at the head of its new bucket; an unchanged one keeps
  // its place.
  void SetSwitchDiff(TMinXPair& pair, int64_t value) {
    if (value == pair.SwitchDiff) return;
    buckets_.Unbind(&pair);
    pair.SwitchDiff = value;
    buckets_.Bind(&pair);
  }
  void SwitchPair(TMinXPair& pair);
  // X and Y side by side on a level next to two just-switched nodes: the edge pair to
  // them flips between crossing and not crossing, so their pair's SwitchDiff moves by 2.
  void UpdateNeighbourPair(const TMinXNode& x, const TMinXNode& y);
  void UnbindAllPairs();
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
  void ApplyBestOrder();
  // The stored best order, leaving the graph alone.
  TLevelOrders BestOrders();

private:
  friend class TMinXPair;

  void BuildNeighbours(const TNodeIndex& nodeIndex);
  void Exchange(TMinXLevel& level, int32_t i, int32_t k);
  // UpdateNeighbourPair for every X of xs (outer) and Y of ys (inner), in that order,
  // visiting only the Y that stand next to X.
  void UpdateNeighbourPairs(std::span<TMinXNode* const> xs, std::span<TMinXNode* const> ys);

  // For neighbour lists longer than kIndexedList: node -> place in the list, so that a
  // switch beside a hub visits the few nodes on the other side instead of the hub's whole
  // list. Keyed by the list's first slot; built with the lists, which never change during
  // the search; lists that name a node twice get none.
  using TListIndex = std::unordered_map<const TMinXNode*, int32_t>;
  static constexpr size_t kIndexedList = 64;
  void IndexLongLists();
  const TListIndex* ListIndex(std::span<TMinXNode* const> list) const;
  // UpdateNeighbourPairs where one side is indexed and the other short.
  void UpdateBesideHub(std::span<TMinXNode* const> xs, std::span<TMinXNode* const> ys, const TListIndex* xIndex,
                       const TListIndex* yIndex);

  std::vector<TMinXNode> nodes_;
  std::mt19937* generator_ = nullptr;
  const TWorkWatch* watch_ = nullptr;
  std::unordered_map<TMinXNode* const*, TListIndex> listIndex_;
  TMinXHubPositions hubPositions_;
  std::vector<std::pair<int32_t, int32_t>> besideHub_;  // scratch of UpdateBesideHub
  std::vector<TMinXNode*> neighbours_;  // storage of every InNodes and OutNodes
  TMinXBuckets buckets_;
  TMinXBestOrder bestOrder_;
  uint64_t markStamp_ = 0;
  mutable TBalanceScratch balanceScratch_;
};

}  // namespace gozinto
