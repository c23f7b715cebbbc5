#include "layout/visible_ends.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "graph/lvl_graph.h"
#include "graph/neighbours.h"
#include "test_support.h"

namespace gozinto {
namespace {

using test::MakeGraph;

// A node's or an edge's visible ends, once from the shared table and once from the plain
// queries: the same nodes in the same order.
template <class TElement>
void ExpectSameEnds(const TVisibleEnds& ends, const TElement& element) {
  TLvlGraphNodeArray shared, plain;
  ends.Sources(element, shared);
  element.GetVisibleSourceNodes(plain);
  EXPECT_EQ(NodeArrayAsString(shared), NodeArrayAsString(plain)) << "sources";
  ends.Targets(element, shared);
  element.GetVisibleTargetNodes(plain);
  EXPECT_EQ(NodeArrayAsString(shared), NodeArrayAsString(plain)) << "targets";
}

void ExpectSameAsThePlainQueries(const TLvlGraph& graph) {
  const TVisibleEnds ends(graph);
  for (const TLvlGraphNode* node : graph.NodeList()) {
    SCOPED_TRACE("node " + test::NodeName(node));
    ExpectSameEnds(ends, *node);
    for (const TLvlGraphEdge* edge : node->OutEdgeList()) {
      SCOPED_TRACE("edge to " + test::NodeName(edge->Target()));
      ExpectSameEnds(ends, *edge);
    }
  }
}

TEST(VisibleEndsTest, LaidOutGraphsInEverySplitModeAnswerAsThePlainQueries) {
  // Random bills of materials with cycles (back edges), hubs and long edges, so that merged
  // chains fan in and out through shared hidden nodes.
  std::mt19937 random(7);
  for (TLvlGraphEdgeSplitMode mode : {lgesNone, lgesSeparate, lgesMergeSource, lgesMergeTarget, lgesMergeHighest}) {
    for (int round = 0; round < 6; ++round) {
      SCOPED_TRACE("mode " + std::to_string(mode) + " round " + std::to_string(round));
      const int parts = 8 + 6 * round;
      std::uniform_int_distribution<int> part(0, parts - 1);
      std::string lines;
      for (int i = 0; i < parts * 3; ++i) {
        const int a = part(random), b = part(random);
        if (a != b) lines += "P" + std::to_string(a) + ";P" + std::to_string(b) + "\n";
      }
      for (int i = 1; i < parts; i += 3) lines += "P0;P" + std::to_string(i) + "\n";
      auto graph = MakeGraph(lines);
      graph->AssignLevels(false);
      graph->SplitLongEdges(mode);
      ExpectSameAsThePlainQueries(*graph);
    }
  }
}

TEST(VisibleEndsTest, HiddenNodesMadeByHandIncludingACycle) {
  // Chains the layout never makes: a hidden node leading to itself through another, and a
  // hidden node with no visible end at all. The cycle hands every query to the plain walks.
  for (const bool cycle : {false, true}) {
    SCOPED_TRACE(cycle ? "with a cycle" : "without a cycle");
    TLvlGraph graph;
    graph.SetLevelCount(1);
    TLvlGraphNode* a = graph.GetNode("A", true);
    TLvlGraphNode* b = graph.GetNode("B", true);
    TLvlGraphNode* h1 = graph.CreateHiddenNode(0);
    TLvlGraphNode* h2 = graph.CreateHiddenNode(0);
    TLvlGraphNode* lonely = graph.CreateHiddenNode(0);
    graph.GetEdge(a, h1, true);
    graph.GetEdge(h1, h2, true);
    graph.GetEdge(h2, b, true);
    graph.GetEdge(h2, a, true);
    graph.GetEdge(lonely, h2, true);
    if (cycle) graph.GetEdge(h2, h1, true);
    ExpectSameAsThePlainQueries(graph);
    TLvlGraphNodeArray ends;
    TVisibleEnds(graph).Targets(*a, ends);
    EXPECT_EQ(NodeArrayAsString(ends), "A, B");
  }
}

}  // namespace
}  // namespace gozinto
