/*
 * Checks which visible nodes are found from a node or an edge when the paths lead through hidden
 * ones. Each case is a short edge list that a sketch turns into a graph, remembering nodes by name
 * so that hidden ones can be found again. The query that returns a set and the one that fills an
 * array must give the same text. Sets go through NodeSetToArray first, which lists nodes in order
 * of creation.
 */
#include "graph/neighbours.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "graph/lvl_graph.h"
#include "test_support.h"

namespace gozinto {
namespace {

// A graph from "A>H1 H1>B": names starting with H are hidden nodes, the others visible
// nodes captioned by their name; nodes are created in order of first mention.
class TSketch {
public:
  explicit TSketch(const std::string& edges) {
    std::istringstream words(edges);
    std::string edge;
    while (words >> edge) {
      const size_t arrow = edge.find('>');
      TLvlGraphNode* source = Node(edge.substr(0, arrow));
      TLvlGraphNode* target = Node(edge.substr(arrow + 1));
      graph.GetEdge(source, target, true);
    }
  }

  // Creates the node if the name is new, so merely asking for one can change the graph. Without
  // the map a second mention of H would make another hidden node, and "A>H H>B" would fall into
  // two unconnected edges.
  TLvlGraphNode* Node(const std::string& name) {
    auto found = nodes_.find(name);
    if (found != nodes_.end()) return found->second;
    if (graph.LevelCount() == 0) graph.SetLevelCount(1);
    TLvlGraphNode* node = name[0] == 'H' ? graph.CreateHiddenNode(0) : graph.GetNode(name, true);
    nodes_[name] = node;
    return node;
  }

  // Null if the two nodes have no such edge, as the final false asks for a lookup only; end nodes
  // not yet mentioned are still created by Node.
  TLvlGraphEdge* Edge(const std::string& source, const std::string& target) {
    return graph.GetEdge(Node(source), Node(target), false);
  }

  TLvlGraph graph;

private:
  std::map<std::string, TLvlGraphNode*> nodes_;
};

std::string Text(const TLvlGraphNodeSet& set) {
  TLvlGraphNodeArray nodes;
  NodeSetToArray(nodes, &set, true);
  return NodeArrayAsString(nodes);
}

TEST(NeighboursTest, WalksThroughHiddenNodes) {
  struct TCase {
    const char* graph;
    const char* what;  // "node X" or "edge X>Y"
    const char* sources;
    const char* targets;
  };
  // In the first graph the walk back from B passes H2 and H1 and ends at A. An edge looks outwards
  // from both its ends: for A>H1 the source A is visible already, while the target side goes on
  // through H1 and H2 to B.
  const TCase cases[] = {
      {"A>H1 H1>H2 H2>B", "node B", "A", ""},
      {"A>H1 H1>H2 H2>B", "node A", "", "B"},
      {"A>H1 H1>H2 H2>B", "edge H1>H2", "A", "B"},
      {"A>H1 H1>H2 H2>B", "edge A>H1", "A", "B"},
      // One shared hidden node; every node listed once.
      {"A>H C>H H>B H>D A>B", "node B", "A, C", ""},
      {"A>H C>H H>B H>D A>B", "edge A>H", "A", "B, D"},
      {"A>H C>H H>B H>D A>B", "node A", "", "B, D"},
      // A hidden node without in-edges adds nothing.
      {"H>X A>X", "node X", "A", ""},
      // Hidden nodes in a cycle are each entered once.
      {"A>H1 H1>H2 H2>H1 H2>B", "node B", "A", ""},
      {"A>H1 H1>H2 H2>H1 H2>B", "node A", "", "B"},
      {"A>H1 H1>H1 H1>B", "edge H1>H1", "A", "B"},
      // The node itself is not visited first: its self-loop finds it.
      {"X>X A>X X>B", "node X", "X, A", "X, B"},
      {"X>X A>X X>B", "edge A>X", "A", "X"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.graph) + " / " + c.what);
    TSketch sketch(c.graph);
    const std::string what = c.what;
    TLvlGraphNodeSet sources;
    TLvlGraphNodeSet targets;
    TLvlGraphNodeArray sourceArray;
    TLvlGraphNodeArray targetArray;
    if (what.starts_with("node ")) {
      TLvlGraphNode* node = sketch.Node(what.substr(5));
      sources = node->GetVisibleSourceNodeSet();
      targets = node->GetVisibleTargetNodeSet();
      node->GetVisibleSourceNodes(sourceArray);
      node->GetVisibleTargetNodes(targetArray);
    } else {
      // Both prefixes are five characters long. In "edge H1>H2" the arrow is at 7, so substr(5, 2)
      // gives H1 and substr(8) gives H2.
      const size_t arrow = what.find('>');
      TLvlGraphEdge* edge = sketch.Edge(what.substr(5, arrow - 5), what.substr(arrow + 1));
      ASSERT_NE(edge, nullptr);
      sources = edge->GetVisibleSourceNodeSet();
      targets = edge->GetVisibleTargetNodeSet();
      edge->GetVisibleSourceNodes(sourceArray);
      edge->GetVisibleTargetNodes(targetArray);
    }
    EXPECT_EQ(Text(sources), c.sources);
    EXPECT_EQ(Text(targets), c.targets);
    EXPECT_EQ(NodeArrayAsString(sourceArray), c.sources);
    EXPECT_EQ(NodeArrayAsString(targetArray), c.targets);
  }
}

TEST(NeighboursTest, SetToArrayAndText) {
  TSketch sketch("A>H B>H");
  TLvlGraphNodeSet set{sketch.Node("H"), sketch.Node("B"), sketch.Node("A")};
  // Starts with an entry to show that earlier contents are replaced, not appended to.
  TLvlGraphNodeArray nodes{sketch.Node("B")};
  NodeSetToArray(nodes, &set, false);
  // H comes between A and B because "A>H B>H" mentions it second; the order in the set's
  // initialiser plays no part.
  EXPECT_EQ(nodes, (TLvlGraphNodeArray{sketch.Node("A"), sketch.Node("H"), sketch.Node("B")}));
  NodeSetToArray(nodes, &set, true);
  EXPECT_EQ(nodes, (TLvlGraphNodeArray{sketch.Node("A"), sketch.Node("B")}));
  EXPECT_EQ(NodeArrayAsString(nodes), "A, B");
  NodeSetToArray(nodes, nullptr, true);
  EXPECT_TRUE(nodes.empty());
  EXPECT_EQ(NodeArrayAsString(nodes), "");
}

// More hidden nodes in a row than a recursive walk has stack for on a small stack.
TEST(NeighboursTest, DeepHiddenChain) {
  constexpr int32_t kCount = 10000;
  TSketch sketch("");
  // Has to precede the loop: on an empty graph this call also sets up the level that
  // CreateHiddenNode(0) refers to.
  TLvlGraphNode* prev = sketch.Node("A");
  TLvlGraphNode* first = nullptr;
  for (int32_t i = 0; i < kCount; ++i) {
    TLvlGraphNode* next = sketch.graph.CreateHiddenNode(0);
    sketch.graph.GetEdge(prev, next, true);
    if (!first) first = next;
    prev = next;
  }
  sketch.graph.GetEdge(prev, sketch.Node("B"), true);
  TLvlGraphNode* a = sketch.Node("A");
  TLvlGraphNode* b = sketch.Node("B");
  // A walk that called itself for each hidden node would go 10000 calls deep here.
  test::RunOnSmallStack([&] {
    EXPECT_EQ(Text(b->GetVisibleSourceNodeSet()), "A");
    EXPECT_EQ(Text(a->GetVisibleTargetNodeSet()), "B");
    EXPECT_EQ(Text(first->OutEdges(0)->GetVisibleSourceNodeSet()), "A");
  });
}

}  // namespace
}  // namespace gozinto
