/*
 * Reduces edge crossings in a layered graph by switching neighbouring nodes, on a mirror built
 * from plain vectors and pointers. Each pair of neighbours on a level carries the change in
 * crossings its switch would bring and is filed in a bucket by that value. A pass keeps switching
 * the pair with the lowest value; between passes the levels are shuffled and the pairs filed anew.
 * The best order seen is kept aside and written to the graph at the end. Among equal pairs the
 * last filed goes first, so the order of updates shapes the result.
 */
#include "plain_min_crossings.h"

#include <map>
#include <memory>
#include <vector>

#include "layout/random.h"

namespace gozinto::test {
namespace {

struct TPlainLevel;
struct TPlainGraph;

struct TPlainNode {
  TLvlGraphNode* GraphNode = nullptr;
  std::vector<TPlainNode*> InNodes;
  std::vector<TPlainNode*> OutNodes;
  TPlainLevel* Level = nullptr;
  int32_t IndexInLevel = 0;
};

// Pairs of equal SwitchDiff form a doubly linked list headed by the graph's bucket for that value.
// SwitchDiff is also the key to that bucket, so a filed pair may change it only through
// SetSwitchDiff.
struct TPlainPair {
  int32_t SwitchDiff = 0;
  TPlainLevel* Level = nullptr;
  TPlainGraph* Graph = nullptr;
  int32_t Index = 0;
  TPlainPair* PrevSameSwitchDiff = nullptr;
  TPlainPair* NextSameSwitchDiff = nullptr;

  int32_t ComputeSwitchDiff() const;
  void SetSwitchDiff(int32_t value);
  void BindPairDiff();
  void UnbindPairDiff();
};

struct TPlainLevel {
  int32_t Index = 0;
  TPlainGraph* Graph = nullptr;
  TLvlGraphLevel* GraphLevel = nullptr;
  std::vector<std::unique_ptr<TPlainNode>> OwnedNodes;
  std::vector<TPlainNode*> Nodes;
  std::vector<TPlainPair*> Pairs;
  std::vector<TLvlGraphNode*> BestOrder;

  void CountPairCrossings(const TPlainNode* nodeA, const TPlainNode* nodeB, int32_t& crossings,
                          int32_t& switchCrossings) const {
    crossings = 0;
    switchCrossings = 0;
    // Neighbours lying in the same order as A and B do not cross now but would after a switch; the
    // others cross now. With u v over a b and edges u-b and v-a, crossings is 1 and
    // switchCrossings 0, a SwitchDiff of -1.
    const bool aFirst = nodeA->IndexInLevel < nodeB->IndexInLevel;
    auto count = [&](const std::vector<TPlainNode*>& as, const std::vector<TPlainNode*>& bs) {
      for (const TPlainNode* a : as)
        for (const TPlainNode* b : bs) {
          if (a == b) continue;
          if ((a->IndexInLevel < b->IndexInLevel) == aFirst)
            ++switchCrossings;
          else
            ++crossings;
        }
    };
    count(nodeA->OutNodes, nodeB->OutNodes);
    count(nodeA->InNodes, nodeB->InNodes);
  }
};

struct TPlainGraph {
  std::map<TLvlGraphNode*, TPlainNode*> GraphNodeToNode;
  TLvlGraph* Graph = nullptr;
  std::vector<std::unique_ptr<TPlainLevel>> Levels;
  std::vector<std::unique_ptr<TPlainPair>> Pairs;
  std::vector<TPlainPair*> SameSwitchDiffPairs;
  // Offset that maps values from -n*n to n*n onto slots from 0, n being the node count. With 4
  // nodes it is 16: there are 33 slots, value -16 has slot 0, and -17 stands for none.
  int32_t SameSwitchDiffPair0 = 0;
  int32_t LowestSwitchDiff = 0;
  int64_t CrossingCount = 0;
  int64_t BestCrossingCount = -1;
  TMinimizeCrossingsStats Stats;

  explicit TPlainGraph(TLvlGraph& graph) : Graph(&graph) {
    for (TLvlGraphNode* graphNode : graph.NodeList()) {
      auto node = std::make_unique<TPlainNode>();
      node->GraphNode = graphNode;
      GraphNodeToNode[graphNode] = node.release();  // owned by its level below
    }
    for (int32_t i = 0; i < graph.LevelCount(); ++i) {
      auto level = std::make_unique<TPlainLevel>();
      level->Index = i;
      level->Graph = this;
      level->GraphLevel = graph.Levels(i);
      for (int32_t k = 0; k < level->GraphLevel->Count(); ++k) {
        TPlainNode* node = GraphNodeToNode[level->GraphLevel->Nodes(k)];
        node->Level = level.get();
        node->IndexInLevel = k;
        level->OwnedNodes.emplace_back(node);
        level->Nodes.push_back(node);
        level->BestOrder.push_back(node->GraphNode);
      }
      Levels.push_back(std::move(level));
    }
    // The lists keep edge list order; SwitchPair walks them, so it decides the order of refiling.
    for (size_t i = 0; i + 1 < Levels.size(); ++i)
      for (TPlainNode* node : Levels[i]->Nodes)
        for (TLvlGraphEdge* edge : node->GraphNode->OutEdgeList())
          if (edge->Target()->Level()->Index() == static_cast<int32_t>(i) + 1)
            node->OutNodes.push_back(GraphNodeToNode[edge->Target()]);
    for (size_t i = 1; i < Levels.size(); ++i)
      for (TPlainNode* node : Levels[i]->Nodes)
        for (TLvlGraphEdge* edge : node->GraphNode->InEdgeList())
          if (edge->Source()->Level()->Index() == static_cast<int32_t>(i) - 1)
            node->InNodes.push_back(GraphNodeToNode[edge->Source()]);
    InitPairs();
  }

  int32_t None() const { return -SameSwitchDiffPair0 - 1; }
  bool IsNone(int32_t value) const { return value + SameSwitchDiffPair0 < 0; }
  TPlainPair*& Bucket(int32_t value) { return SameSwitchDiffPairs[value + SameSwitchDiffPair0]; }
  bool Filed(TPlainPair* pair) { return pair->PrevSameSwitchDiff || Bucket(pair->SwitchDiff) == pair; }

  // The first call creates the pairs, later ones reuse them by slot, as levels keep their sizes.
  // No pair may be filed on entry, since SwitchDiff is overwritten directly.
  void InitPairs() {
    const bool first = SameSwitchDiffPairs.empty();
    size_t slot = 0;
    for (auto& level : Levels)
      for (int32_t j = 0; j + 1 < static_cast<int32_t>(level->Nodes.size()); ++j) {
        TPlainPair* pair;
        if (first) {
          Pairs.push_back(std::make_unique<TPlainPair>());
          pair = Pairs.back().get();
          pair->Level = level.get();
          pair->Graph = this;
          pair->Index = j;
          level->Pairs.push_back(pair);
        } else {
          pair = Pairs[slot].get();
        }
        ++slot;
        pair->SwitchDiff = pair->ComputeSwitchDiff();
      }
    if (first) {
      SameSwitchDiffPair0 = Graph->NodeCount() * Graph->NodeCount();
      LowestSwitchDiff = -SameSwitchDiffPair0 - 1;
      SameSwitchDiffPairs.assign(2 * static_cast<size_t>(SameSwitchDiffPair0) + 1, nullptr);
    }
    for (auto& pair : Pairs) pair->BindPairDiff();
    CrossingCount = CountCrossings();
  }

  int64_t CountCrossings() const {
    int64_t crossings = 0;
    for (size_t i = 0; i + 1 < Levels.size(); ++i) {
      const std::vector<TPlainNode*>& nodes = Levels[i]->Nodes;
      for (size_t j = 0; j < nodes.size(); ++j)
        for (size_t k = j + 1; k < nodes.size(); ++k)
          for (const TPlainNode* a : nodes[j]->OutNodes)
            for (const TPlainNode* b : nodes[k]->OutNodes)
              if (a->IndexInLevel > b->IndexInLevel) ++crossings;
    }
    return crossings;
  }

  void StoreAsBest(bool onlyIfBetter) {
    // An equal count replaces the stored order too: with 2 stored, another 2 overwrites it and 3
    // does not.
    if (onlyIfBetter && BestCrossingCount >= 0 && BestCrossingCount < CrossingCount) return;
    BestCrossingCount = CrossingCount;
    for (auto& level : Levels)
      for (size_t k = 0; k < level->Nodes.size(); ++k) level->BestOrder[k] = level->Nodes[k]->GraphNode;
  }

  TPlainPair* GetLowestPair() { return IsNone(LowestSwitchDiff) ? nullptr : Bucket(LowestSwitchDiff); }

  // Called when the lowest bucket has just run empty, so nothing filed lies below LowestSwitchDiff
  // and the scan can start there. Values from the node count upwards are found by going through
  // the pairs instead.
  int32_t FindLowestSwitchDiff(TPlainPair* ignore) {
    for (int32_t value = LowestSwitchDiff; value <= Graph->NodeCount() - 1; ++value)
      if (Bucket(value)) return value;
    int32_t lowest = None();
    for (auto& pair : Pairs)
      if (pair.get() != ignore && Filed(pair.get()) && (IsNone(lowest) || pair->SwitchDiff < lowest))
        lowest = pair->SwitchDiff;
    return lowest;
  }

  void SwitchPair(TPlainPair* pair) {
    ++Stats.switches;
    TPlainLevel* level = pair->Level;
    const int32_t i = pair->Index;
    std::swap(level->Nodes[i], level->Nodes[i + 1]);
    TPlainNode* a = level->Nodes[i];
    TPlainNode* b = level->Nodes[i + 1];
    a->IndexInLevel = i;
    b->IndexInLevel = i + 1;
    // Must come before the next line, which negates the value.
    CrossingCount += pair->SwitchDiff;
    pair->SetSwitchDiff(-pair->SwitchDiff);
    if (i > 0) level->Pairs[i - 1]->SetSwitchDiff(level->Pairs[i - 1]->ComputeSwitchDiff());
    if (i + 1 < static_cast<int32_t>(level->Pairs.size()))
      level->Pairs[i + 1]->SetSwitchDiff(level->Pairs[i + 1]->ComputeSwitchDiff());
    for (TPlainNode* x : a->OutNodes)
      for (TPlainNode* y : b->OutNodes) UpdateNeighbourPair(x, y);
    for (TPlainNode* x : a->InNodes)
      for (TPlainNode* y : b->InNodes) UpdateNeighbourPair(x, y);
    StoreAsBest(true);
  }

  // x is tied to the node now on the left, y to the one now on the right. If x is just left of y,
  // their edges crossed before the switch and no longer do: their share in the pair's value goes
  // from -1 to +1, hence +2. With x just right of y it is the reverse. Ends further apart form no
  // pair.
  void UpdateNeighbourPair(TPlainNode* x, TPlainNode* y) {
    if (x->IndexInLevel + 1 == y->IndexInLevel) {
      TPlainPair* pair = x->Level->Pairs[x->IndexInLevel];
      pair->SetSwitchDiff(pair->SwitchDiff + 2);
    } else if (x->IndexInLevel - 1 == y->IndexInLevel) {
      TPlainPair* pair = x->Level->Pairs[y->IndexInLevel];
      pair->SetSwitchDiff(pair->SwitchDiff - 2);
    }
  }

  void UnbindAllPairs() {
    for (auto& pair : Pairs) pair->UnbindPairDiff();
  }

  void Shuffle() {
    ++Stats.shuffles;
    UnbindAllPairs();
    for (auto& level : Levels) {
      const int32_t n = static_cast<int32_t>(level->Nodes.size());
      for (int32_t j = 0; j < n; ++j) {
        // Drawn for every position, even on a level of one node or when the draw hits j itself;
        // skipping a call would shift all later draws.
        const int32_t k = RandomBelow(n);
        if (k == j) continue;
        std::swap(level->Nodes[j], level->Nodes[k]);
        level->Nodes[j]->IndexInLevel = j;
        level->Nodes[k]->IndexInLevel = k;
      }
    }
    InitPairs();
    StoreAsBest(true);
  }

  void SearchPass(int64_t maxSteps, int64_t& steps) {
    ++Stats.passes;
    while (maxSteps > 0 && BestCrossingCount != 0) {
      TPlainPair* pair = GetLowestPair();
      steps += 1;
      // A lowest value of 0 ends the pass, while a positive one is switched although it adds
      // crossings. The look that ends the pass counts as a step too.
      if (!pair || pair->SwitchDiff == 0) break;
      SwitchPair(pair);
      maxSteps -= 1;
    }
  }

  void Minimize(int64_t maxPassSteps, int64_t stepLimit) {
    int64_t steps = 1;
    while (BestCrossingCount != 0) {
      SearchPass(maxPassSteps, steps);
      // Tested before the loop looks at BestCrossingCount again, so a pass that reaches 0
      // crossings within the limit is still followed by one shuffle. Each pass adds at least one
      // step, so the loop ends.
      if (steps > stepLimit) break;
      Shuffle();
    }
    Stats.steps = steps;
  }

  // Until this call only the mirror is reordered, never the graph.
  void ApplyBestOrder() {
    for (auto& level : Levels)
      for (size_t j = 0; j < level->BestOrder.size(); ++j)
        level->BestOrder[j]->SetIndexInLevel(static_cast<int32_t>(j));
  }
};

int32_t TPlainPair::ComputeSwitchDiff() const {
  int32_t crossings = 0;
  int32_t switchCrossings = 0;
  Level->CountPairCrossings(Level->Nodes[Index], Level->Nodes[Index + 1], crossings, switchCrossings);
  return switchCrossings - crossings;
}

void TPlainPair::SetSwitchDiff(int32_t value) {
  // An unchanged value keeps its place in the list; refiling would move the pair to the front and
  // change which equal pair is switched next.
  if (value == SwitchDiff) return;
  UnbindPairDiff();
  SwitchDiff = value;
  BindPairDiff();
}

void TPlainPair::BindPairDiff() {
  TPlainPair*& head = Graph->Bucket(SwitchDiff);
  NextSameSwitchDiff = head;
  head = this;
  if (NextSameSwitchDiff) NextSameSwitchDiff->PrevSameSwitchDiff = this;
  if (Graph->IsNone(Graph->LowestSwitchDiff) || Graph->LowestSwitchDiff > SwitchDiff)
    Graph->LowestSwitchDiff = SwitchDiff;
}

void TPlainPair::UnbindPairDiff() {
  if (PrevSameSwitchDiff) {
    PrevSameSwitchDiff->NextSameSwitchDiff = NextSameSwitchDiff;
  } else if (Graph->Bucket(SwitchDiff) == this) {
    Graph->Bucket(SwitchDiff) = NextSameSwitchDiff;
    // The minimum can rise only when its own bucket runs empty.
    if (!NextSameSwitchDiff && Graph->LowestSwitchDiff == SwitchDiff)
      Graph->LowestSwitchDiff = Graph->FindLowestSwitchDiff(this);
  }
  if (NextSameSwitchDiff) NextSameSwitchDiff->PrevSameSwitchDiff = PrevSameSwitchDiff;
  PrevSameSwitchDiff = nullptr;
  NextSameSwitchDiff = nullptr;
}

}  // namespace

TMinimizeCrossingsStats PlainMinimizeCrossings(TLvlGraph& graph) {
  if (graph.LevelCount() < 2 || graph.NodeCount() < 3) return {};
  TPlainGraph mirror(graph);
  if (mirror.Pairs.empty()) return {};
  mirror.Stats.searched = true;
  mirror.Stats.startCrossings = mirror.CrossingCount;
  mirror.StoreAsBest(false);
  const int64_t nodeCount = graph.NodeCount();
  // With 10 nodes a pass may take 1000 steps against a limit of 100; from 317 nodes on the limit
  // stays at 100000.
  mirror.Minimize(nodeCount * 100, std::min<int64_t>(nodeCount * nodeCount, 100000));
  mirror.ApplyBestOrder();
  mirror.Stats.bestCrossings = mirror.BestCrossingCount;
  return mirror.Stats;
}

}  // namespace gozinto::test
