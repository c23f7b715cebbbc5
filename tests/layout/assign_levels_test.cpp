/*
 * Checks how TLvlGraph assigns nodes to levels, flags the edges that close cycles and verifies its
 * own consistency. Small graphs are compared with written-out levels and edges; random graphs are
 * compared with two plain implementations kept here, PlainConsistencyCheck and
 * ReferenceAssignLevels. Tests that damage level lists first install a level class that exposes
 * its node list, and rebuild the lists before the graph is destroyed. Random tests use fixed
 * seeds, so a failing round can be repeated.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>

#include "graph/lvl_graph.h"
#include "test_support.h"

namespace gozinto {
namespace {

using test::DescribeEdges;
using test::DescribeLevels;
using test::ErrorOf;
using test::MakeGraph;
using test::TReportLog;
using Log = std::vector<std::string>;

TEST(AssignLevelsTest, WorkedExamples) {
  struct TCase {
    const char* lines;  // target;source, so "B;A" is the edge A->B with A created first
    bool highLevels;
    const char* levels;
    // A star marks an edge whose back edge flag is set.
    const char* edges;
  };
  // With highLevels false a node's level is its longest path from a start node; with true it is
  // counted up from the bottom. So in "B;A\nC;A\nD;C" B, which has no out-edge, moves from level 1
  // to level 2. The direction also decides which edge of a cycle is flagged: walking backwards
  // from A in "B;A\nA;B" reaches B first and then meets A again through A->B.
  const TCase cases[] = {
      {"", false, "0:", ""},
      {"A;A", false, "0: A", "A->A*"},
      {"A;A", true, "0: A", "A->A*"},
      {"B;A\nC;B", false, "0: A | 1: B | 2: C", "A->B B->C"},
      {"B;A\nC;B", true, "0: A | 1: B | 2: C", "A->B B->C"},
      {"B;A\nC;A\nD;C", false, "0: A | 1: B C | 2: D", "A->B A->C C->D"},
      {"B;A\nC;A\nD;C", true, "0: A | 1: C | 2: B D", "A->B A->C C->D"},
      {"B;A\nA;B", false, "0: B | 1: A", "A->B* B->A"},
      {"B;A\nA;B", true, "0: A | 1: B", "A->B B->A*"},
      // Isolated pair, then a three-cycle closed by its last edge.
      {"Y;X\nB;A\nC;B\nA;C", false, "0: X B | 1: Y C | 2: A", "X->Y A->B* B->C C->A"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.lines) + (c.highLevels ? " (high levels)" : ""));
    auto graph = MakeGraph(c.lines);
    graph->AssignLevels(c.highLevels);
    EXPECT_EQ(DescribeLevels(*graph), c.levels);
    EXPECT_EQ(DescribeEdges(*graph), c.edges);
  }
}

TEST(AssignLevelsTest, StaleBackEdgeIsCleared) {
  auto graph = MakeGraph("B;A\nA;B");
  graph->AssignLevels(false);
  EXPECT_EQ(DescribeEdges(*graph), "A->B* B->A");
  // Removes the cycle, so the flag the first run left on A->B has to be reset, and A and B swap
  // levels.
  delete graph->GetEdge("B", "A", false);
  graph->AssignLevels(false);
  EXPECT_EQ(DescribeEdges(*graph), "A->B");
  EXPECT_EQ(DescribeLevels(*graph), "0: A | 1: B");
}

TEST(AssignLevelsTest, ShrinkingEmptiesTheTopLevelsBeforeDestroyingThem) {
  auto graph = MakeGraph("B;A\nC;B\nD;C\nE;D");
  graph->AssignLevels(false);
  ASSERT_EQ(graph->LevelCount(), 5);
  // Splits the chain into A-B-C and D-E. The longest path now has three nodes, so levels 3 and 4
  // go, the highest first.
  delete graph->GetEdge("C", "D", false);
  TReportLog log(*graph);
  std::vector<int32_t> countsWhenRemoved;
  // The handler in place now is kept and called from the new one, so log.entries still fills while
  // the counts are taken.
  auto report = graph->OnStructureChanged;
  graph->OnStructureChanged = [&](TLvlGraph* sender, TLvlGraphElement* element,
                                  TStructureOperation operation) {
    // Counts at the moment of the report: 0 shows that the nodes had already moved to other
    // levels.
    if (auto* level = dynamic_cast<TLvlGraphLevel*>(element)) countsWhenRemoved.push_back(level->Count());
    report(sender, element, operation);
  };
  graph->AssignLevels(false);
  EXPECT_EQ(log.entries, (Log{"remove level 4", "remove level 3"}));
  EXPECT_EQ(countsWhenRemoved, (std::vector<int32_t>{0, 0}));
  // Nodes that stay keep their place; D and E follow in node index order.
  EXPECT_EQ(DescribeLevels(*graph), "0: A D | 1: B E | 2: C");
}

// A level whose node list a test can corrupt.
class TCorruptibleLevel : public TLvlGraphLevel {
public:
  TCorruptibleLevel(TLvlGraph& graph, int32_t index) : TLvlGraphLevel(graph, index) {}
  using TLvlGraphLevel::MutableNodes;
};

void MakeLevelsCorruptible(TLvlGraph& graph) {
  // Install this before the graph creates levels that NodeListOf will reach. That function casts
  // without a check, so each such level must come from this factory.
  graph.LevelFactory = [](TLvlGraph& g, int32_t index) {
    return std::unique_ptr<TLvlGraphLevel>(new TCorruptibleLevel(g, index));
  };
}

TLvlList<TLvlGraphNode*>& NodeListOf(TLvlGraph& graph, int32_t level) {
  return static_cast<TCorruptibleLevel*>(graph.Levels(level))->MutableNodes();
}

// Rebuilds every level list from the nodes' Level, so that destroying the graph finds every
// node where it is.
void RepairLevels(TLvlGraph& graph) {
  for (int32_t i = 0; i < graph.LevelCount(); ++i) {
    std::vector<TLvlGraphNode*> nodes;
    // The nodes' own Level is taken as the truth. Each node is looked at once per level, so
    // duplicates and strangers vanish and missing nodes return, in node index order.
    for (TLvlGraphNode* node : graph.NodeList())
      if (node->Level() == graph.Levels(i)) nodes.push_back(node);
    NodeListOf(graph, i).Assign(nodes);
  }
}

TEST(AssignLevelsTest, CorruptedLevelListFailsTheFirstCheckAndChangesNothing) {
  struct TCase {
    const char* what;
    std::function<void(TLvlGraph&)> corrupt;
  };
  auto list = NodeListOf;
  // A, B and C stand on levels 0, 1 and 2. The cases make level 0 hold A twice, level 1 hold
  // nothing, and level 1 hold B and A, while each node's own Level stays as it was.
  const TCase cases[] = {
      {"node listed twice", [&](TLvlGraph& g) { list(g, 0).Add(g.Nodes(0)); }},
      {"node missing from its level", [&](TLvlGraph& g) { list(g, 1).Remove(g.Nodes(1)); }},
      {"node listed on a level it is not on", [&](TLvlGraph& g) { list(g, 1).Add(g.Nodes(0)); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TLvlGraph graph;
    MakeLevelsCorruptible(graph);
    graph.GetEdge("A", "B", true);
    graph.GetEdge("B", "C", true);
    graph.AssignLevels(false);
    // A wrong flag on purpose. A run that got as far as resetting flags would clear it, so finding
    // A->B* afterwards shows that the check came before any change. The empty message shows that
    // flags were not compared yet.
    graph.Nodes(0)->OutEdges(0)->SetBackEdge(true);
    c.corrupt(graph);
    const std::string levels = DescribeLevels(graph);
    EXPECT_EQ(ErrorOf([&] { graph.AssignLevels(true); }), "raised: \"\"");
    EXPECT_EQ(DescribeLevels(graph), levels);
    EXPECT_EQ(DescribeEdges(graph), "A->B* B->C");
    RepairLevels(graph);
  }
}

TEST(AssignLevelsTest, BackEdgeMismatchMessage) {
  auto graph = MakeGraph("B;A\nC;B\nB;A");  // A, B, C
  graph->AssignLevels(false);
  TLvlGraphNode* a = graph->Nodes(0);
  TLvlGraphNode* b = graph->Nodes(1);
  // Moves A below B, so A->B now runs from level 2 to level 1 while its flag is still false.
  // SetLevel keeps the level lists in order, so only the check that compares flags objects.
  a->SetLevel(graph->Levels(2));
  b->SetLevel(graph->Levels(1));
  EXPECT_EQ(ErrorOf([&] { graph->ConsistencyCheck(false); }), "nothing raised");
  EXPECT_EQ(ErrorOf([&] { graph->ConsistencyCheck(true); }),
            "raised: \"Edge.BackEdge (A->B) Edge.BackEdge=False Edge.IsBackEdge=True "
            "Source.Index=2 Target.Index=1\"");
}

// The self-test written plainly, with a list search for every membership it checks.
std::string PlainConsistencyCheck(const TLvlGraph& graph, bool withBackEdge) {
  // The first failure found decides the text returned, and the test compares texts exactly. The
  // order of these checks must therefore follow that of ConsistencyCheck.
  const std::string failed = "raised: \"\"";
  for (int32_t i = 0; i < graph.LevelCount(); ++i) {
    const TLvlGraphLevel* level = graph.Levels(i);
    if (level->Index() != i) return failed;
    // IndexOf finds the first occurrence, so a node listed at 0 and again at 1 fails at j = 1.
    for (int32_t j = 0; j < level->Count(); ++j)
      if (level->Nodes(j)->Level() != level || level->IndexOf(level->Nodes(j)) != j) return failed;
  }
  for (const TLvlGraphNode* node : graph.NodeList()) {
    for (TLvlGraphEdge* edge : node->OutEdgeList()) {
      if (edge->Source() != node || edge->Target()->InEdgeList().IndexOf(edge) < 0) return failed;
      // Sits inside the edge loop, so a wrong flag at an early node is reported ahead of a broken
      // list entry of a later one.
      if (withBackEdge && edge->BackEdge() != edge->IsBackEdge())
        return "raised: \"Edge.BackEdge " + edge->AsString() +
               " Edge.BackEdge=" + (edge->BackEdge() ? "True" : "False") +
               " Edge.IsBackEdge=" + (edge->IsBackEdge() ? "True" : "False") +
               " Source.Index=" + std::to_string(edge->Source()->Level()->Index()) +
               " Target.Index=" + std::to_string(edge->Target()->Level()->Index()) + "\"";
    }
    for (TLvlGraphEdge* edge : node->InEdgeList())
      if (edge->Target() != node || edge->Source()->OutEdgeList().IndexOf(edge) < 0) return failed;
    // The first loop visits listed nodes only, so a node missing from its level shows up here.
    if (node->Level()->IndexOf(node) < 0) return failed;
  }
  return "nothing raised";
}

// Random graphs, some with nodes of more than 16 in- or out-edges, levelled and then
// disturbed: flags flipped, nodes moved, level lists given duplicates, strangers and gaps.
TEST(AssignLevelsTest, SelfTestMatchesThePlainListSearches) {
  std::mt19937 random(5);
  // Takes the remainder of the raw generator output, which the standard fixes for a given seed,
  // unlike the results of its distributions. n must be above 0.
  auto below = [&](int32_t n) { return static_cast<int32_t>(random() % static_cast<uint32_t>(n)); };
  int32_t raised[2] = {0, 0};
  for (int32_t round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    TLvlGraph graph;
    MakeLevelsCorruptible(graph);
    const int32_t nodes = 2 + below(30);
    for (int32_t i = 0; i < nodes; ++i) graph.GetNode(std::to_string(i), true);
    for (int32_t e = below(4 * nodes); e > 0; --e) {
      // At 31 nodes up to 123 edges are drawn. About 41 of them go to node 0, split between both
      // directions, which takes it past 16 on each side.
      const int32_t hub = below(3) == 0 ? 0 : below(nodes);  // node 0 collects many edges
      const bool out = below(2) == 0;
      graph.GetEdge(graph.Nodes(out ? hub : below(nodes)), graph.Nodes(out ? below(nodes) : hub), true);
    }
    graph.AssignLevels(below(2) == 1);
    // Zero to two changes; zero leaves the graph consistent, so rounds that raise nothing occur
    // too.
    for (int32_t change = below(3); change > 0; --change) {
      TLvlGraphNode* node = graph.Nodes(below(nodes));
      const int32_t level = below(graph.LevelCount());
      switch (below(5)) {
        case 0:
          if (node->OutEdgeCount() > 0) {
            TLvlGraphEdge* edge = node->OutEdges(below(node->OutEdgeCount()));
            edge->SetBackEdge(!edge->BackEdge());
          }
          break;
        // The lists stay correct here, but edges of the moved node may now disagree with their
        // flags.
        case 1: node->SetLevel(graph.Levels(level)); break;
        case 2: NodeListOf(graph, node->Level()->Index()).Add(node); break;
        case 3: NodeListOf(graph, node->Level()->Index()).Remove(node); break;
        // Level may be the node's own, which makes this a duplicate instead of a stranger.
        case 4: NodeListOf(graph, level).Add(node); break;
      }
    }
    for (bool withBackEdge : {false, true}) {
      const std::string expected = PlainConsistencyCheck(graph, withBackEdge);
      EXPECT_EQ(ErrorOf([&] { graph.ConsistencyCheck(withBackEdge); }), expected);
      raised[withBackEdge] += expected != "nothing raised";
    }
    RepairLevels(graph);
  }
  // Both outcomes occur often enough to mean something.
  EXPECT_GT(raised[0], 50);
  // Whatever fails without the flag comparison also fails with it, so the difference counts the
  // rounds where only a flag was wrong.
  EXPECT_GT(raised[1] - raised[0], 50);
}

// GetEdge does not check that both nodes are of its graph; the layout steps refuse such an
// edge instead of looking up a node they do not know.
TEST(AssignLevelsTest, AnEdgeIntoAnotherGraphIsRefused) {
  TLvlGraph other;
  TLvlGraphNode* b = other.GetNode("B", true);
  other.SetLevelCount(3);
  b->SetLevel(other.Levels(2));
  TLvlGraph graph;
  TLvlGraphNode* a = graph.GetNode("A", true);
  TLvlGraphEdge* edge = graph.GetEdge(a, b, true);
  EXPECT_EQ(ErrorOf([&] { graph.AssignLevels(true); }), "raised: \"wrong graph\"");
  EXPECT_EQ(ErrorOf([&] { graph.SplitLongEdges(lgesSeparate); }), "raised: \"wrong graph\"");
  // The refusal left the graph alone: the edge is still there and no hidden node was added.
  EXPECT_EQ(a->OutEdgeCount(), 1);
  EXPECT_EQ(graph.NodeCount(), 1);
  // The edge joins nodes of two graphs, so it goes while both still exist.
  delete edge;
}

// A chain longer than a recursive walk survives on a small stack (test::RunOnSmallStack).
// (A million runs in the benchmark on the default stack.)
TEST(AssignLevelsTest, DeepChain) {
  constexpr int32_t kCount = 10000;
  TLvlGraph graph;
  TLvlGraphNode* prev = graph.GetNode("0", true);
  for (int32_t i = 1; i < kCount; ++i) {
    TLvlGraphNode* next = graph.GetNode(std::to_string(i), true);
    graph.GetEdge(prev, next, true);
    prev = next;
  }
  graph.GetEdge(prev, graph.Nodes(0), true);  // closes one cycle through every node
  // Both directions run on the same graph, so the second run must also clear the flag the first
  // one set.
  for (bool highLevels : {false, true}) {
    SCOPED_TRACE(highLevels);
    test::RunOnSmallStack([&] { graph.AssignLevels(highLevels); });
    // Breaking one edge of the cycle leaves a path through every node, hence one level per node.
    // Backwards that path starts at node 1: node 1 gets (1 + 9999) % 10000 = 0 and node 0 gets
    // 9999.
    ASSERT_EQ(graph.LevelCount(), kCount);
    // Backwards from node 0 the walk runs down the whole chain and breaks the cycle at
    // 0 -> 1; forwards it breaks it at the closing edge.
    for (int32_t i : {0, 1, kCount / 2, kCount - 1})
      EXPECT_EQ(graph.Nodes(i)->Level()->Index(), highLevels ? i : (i + kCount - 1) % kCount);
    // The first out-edge of node 0 is 0 -> 1, and that of the last node is the closing edge.
    // Exactly one of them is flagged in each direction.
    EXPECT_EQ(graph.Nodes(0)->OutEdges(0)->BackEdge(), !highLevels);
    EXPECT_EQ(graph.Nodes(kCount - 1)->OutEdges(0)->BackEdge(), highLevels);
  }
}

// The plain recursive traversal with one level setter call per node.
void ReferenceAssignLevels(TLvlGraph& graph, bool highLevels) {
  // depth is the longest path found beyond the node in walking direction, back edges left out.
  // visited stays set for good, while inPath holds only as long as the node's own visit is
  // running.
  struct TRecord {
    int32_t depth = 0;
    bool visited = false;
    bool inPath = false;
  };
  std::map<const TLvlGraphNode*, TRecord> records;
  for (TLvlGraphNode* node : graph.NodeList()) {
    records[node];
    for (TLvlGraphEdge* edge : node->OutEdgeList()) edge->SetBackEdge(false);
  }
  int32_t maxDepth = 0;
  std::function<void(TLvlGraphNode*)> visit = [&](TLvlGraphNode* node) {
    // References into a std::map stay valid when entries are added, so r and s survive the
    // recursion.
    TRecord& r = records[node];
    if (r.visited) return;
    r.inPath = r.visited = true;
    const int32_t count = highLevels ? node->OutEdgeCount() : node->InEdgeCount();
    for (int32_t i = 0; i < count; ++i) {
      TLvlGraphEdge* edge = highLevels ? node->OutEdges(i) : node->InEdges(i);
      TLvlGraphNode* other = highLevels ? edge->Target() : edge->Source();
      TRecord& s = records[other];
      // The other node is still being visited, so this edge closes a cycle and that node's depth
      // is not final. A self-loop ends here too, since r and s are then the same record.
      if (s.inPath) {
        edge->SetBackEdge(true);
      } else {
        visit(other);
        // visit returns at once for a finished node, so s.depth is final here in either case.
        r.depth = std::max(r.depth, s.depth + 1);
      }
    }
    maxDepth = std::max(maxDepth, r.depth);
    r.inPath = false;
  };
  for (TLvlGraphNode* node : graph.NodeList()) visit(node);
  // Only grows at this point: levels that still hold nodes must not go before the loop below has
  // moved them. The last call then removes the surplus.
  graph.SetLevelCount(std::max(graph.LevelCount(), maxDepth + 1));
  for (TLvlGraphNode* node : graph.NodeList()) {
    const int32_t depth = records[node].depth;
    // Forwards, the chain A->B->C has depths 2, 1 and 0, which 2 - depth turns into levels 0, 1
    // and 2.
    node->SetLevel(graph.Levels(highLevels ? maxDepth - depth : depth));
  }
  graph.SetLevelCount(maxDepth + 1);
}

// Random graphs with cycles, self-loops, repeated and opposite edges and isolated nodes,
// levelled again after more edges arrive, alternating the direction.
TEST(AssignLevelsTest, MatchesThePlainRecursiveTraversal) {
  std::mt19937 random(7);
  auto below = [&](int32_t n) { return static_cast<int32_t>(random() % static_cast<uint32_t>(n)); };
  for (int32_t round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    TLvlGraph product;
    TLvlGraph reference;
    const int32_t nodes = 1 + below(25);
    for (int32_t i = 0; i < nodes; ++i) {
      product.GetNode(std::to_string(i), true);
      reference.GetNode(std::to_string(i), true);
    }
    bool highLevels = below(2) == 1;
    // Later runs start from the levels and flags of a run in the other direction, so leftovers of
    // that run would show as a difference.
    for (int32_t run = 0; run < 3; ++run) {
      const int32_t edges = below(2 * nodes + 1);
      for (int32_t e = 0; e < edges; ++e) {
        // Mostly forward in node order (deep paths), some backward (cycles).
        int32_t a = below(nodes);
        int32_t b = below(nodes);
        // Three draws in four are turned forward, so about one edge in eight stays backward. Equal
        // numbers remain self-loops.
        if (below(4) != 0 && a > b) std::swap(a, b);
        const std::string source = std::to_string(a);
        const std::string target = std::to_string(b);
        product.GetEdge(source, target, true);
        reference.GetEdge(source, target, true);
      }
      product.AssignLevels(highLevels);
      ReferenceAssignLevels(reference, highLevels);
      ASSERT_EQ(DescribeLevels(product), DescribeLevels(reference));
      ASSERT_EQ(DescribeEdges(product), DescribeEdges(reference));
      highLevels = !highLevels;
    }
  }
}

}  // namespace
}  // namespace gozinto
