// A graph that nothing watches drops all its nodes and edges at once when it is cleared or
// destroyed. What must stay as it was: the state the graph is left in, the destructors of
// derived nodes and edges, the reports to whichever handler is set, edges that live in the
// graph's blocks but belong to another graph, and the sanitizer's view of freed elements.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "graph/lvl_graph.h"
#include "test_support.h"

#if defined(__SANITIZE_ADDRESS__)
#define TEARDOWN_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TEARDOWN_TEST_ASAN 1
#endif
#endif
#ifdef TEARDOWN_TEST_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace gozinto {
namespace {

// Everything a node or edge may carry: captions that fold alike (a chain through the nodes'
// extra fields), self-loops, weights, highlights, edge data, a selection, painted captions,
// nodes and edges deleted in between, levels and the hidden nodes of long edges.
void FillBusyGraph(TLvlGraph& graph, uint32_t seed) {
  graph.SetCaseSensitive(true);
  std::mt19937 random(seed);
  for (int i = 0; i < 3000; ++i) {
    const std::string part = "part " + std::to_string(random() % 900);
    const std::string assembly = std::string(i % 5 ? "assembly " : "ASSEMBLY ") + std::to_string(random() % 200);
    TLvlGraphEdge* edge = graph.GetEdge(part, assembly, true);
    edge->SetWeight(static_cast<float>(random() % 4));
    if (i % 17 == 0) edge->SetHighlighted(true);
    if (i % 23 == 0) edge->SetData(&graph);
    if (i % 29 == 0) graph.GetEdge(part, part, true);
    if (i % 31 == 0) delete graph.Nodes(static_cast<int32_t>(random() % graph.NodeCount()));
    if (i % 37 == 0) {
      TLvlGraphNode* node = graph.Nodes(static_cast<int32_t>(random() % graph.NodeCount()));
      if (node->InEdgeCount() > 0) delete node->InEdges(0);
    }
  }
  graph.AssignLevels(false);
  graph.SplitLongEdges(lgesSeparate);
  for (int32_t i = 0; i < graph.NodeCount(); i += 41) graph.Nodes(i)->SetSelected(true);
  for (int32_t i = 0; i < graph.NodeCount(); i += 43) graph.Nodes(i)->SetCaptionRect({1, 2, 3, 4});
}

struct TGraphState {
  int32_t nodes, levels;
  uint64_t nodeOrder, edgeLists, geometry, captionRects;
  int64_t highlighted;
  int64_t firstSelected;  // its serial, -1 for none
  bool operator==(const TGraphState&) const = default;
};

TGraphState StateOf(const TLvlGraph& graph) {
  return {graph.NodeCount(),        graph.LevelCount(),        graph.NodeOrderSerial(),
          graph.EdgeListSerial(),   graph.GeometrySerial(),    graph.CaptionRectSerial(),
          graph.HighlightedEdgeCount(),
          graph.FirstSelected() ? static_cast<int64_t>(graph.FirstSelected()->Serial()) : -1};
}

// The same graph cleared twice: once watched (every element reported as it goes), once with
// nothing watching (dropped at once). Both end alike and serve a second graph alike.
TEST(TeardownTest, ClearWithNothingWatchingEndsAsTheReportedClear) {
  TLvlGraph watched, unwatched;
  for (uint32_t seed : {7u, 8u}) {
    SCOPED_TRACE(seed);
    FillBusyGraph(watched, seed);
    FillBusyGraph(unwatched, seed);
    ASSERT_EQ(StateOf(watched), StateOf(unwatched));
    ASSERT_NE(unwatched.FirstSelected(), nullptr);
    ASSERT_GT(unwatched.HighlightedEdgeCount(), 0);
    int reports = 0;
    watched.OnStructureChanged = [&](TLvlGraph*, TLvlGraphElement*, TStructureOperation) { ++reports; };
    watched.Clear();
    unwatched.Clear();
    watched.OnStructureChanged = nullptr;
    EXPECT_GT(reports, watched.NodeCount());
    EXPECT_EQ(StateOf(watched), StateOf(unwatched));
    EXPECT_EQ(unwatched.NodeCount(), 0);
    EXPECT_EQ(unwatched.LevelCount(), 0);
    EXPECT_EQ(unwatched.LastSelected(), nullptr);
    // The indexes and blocks start afresh: the graph is built again the same way.
    FillBusyGraph(watched, seed + 10);
    FillBusyGraph(unwatched, seed + 10);
    EXPECT_EQ(test::DescribeEdges(unwatched), test::DescribeEdges(watched));
    for (TLvlGraphNode* node : unwatched.NodeList()) {
      if (!node->Caption().empty()) {
        ASSERT_EQ(unwatched.GetNode(node->Caption(), false)->Caption(), node->Caption());
      }
      for (TLvlGraphEdge* edge : node->OutEdgeList()) ASSERT_EQ(unwatched.GetEdge(node, edge->Target(), false), edge);
    }
    watched.Clear();
    unwatched.Clear();
  }
}

// Nodes and edges of derived classes have their destructors run, once each, whether all or
// only some of them are derived, of the base class's size or larger, and whether the graph is
// cleared or destroyed.
TEST(TeardownTest, DerivedNodesAndEdgesAreDestroyedOneByOne) {
  static int nodesMade, nodesDestroyed, edgesMade, edgesDestroyed;
  struct TSameSizeNode : TLvlGraphNode {
    TSameSizeNode(TLvlGraph& graph, const std::string& caption, TLvlGraphLevel* level)
        : TLvlGraphNode(graph, caption, level) {}
    ~TSameSizeNode() override { ++nodesDestroyed; }
  };
  struct TSameSizeEdge : TLvlGraphEdge {
    TSameSizeEdge(TLvlGraphNode* source, TLvlGraphNode* target) : TLvlGraphEdge(source, target) {}
    ~TSameSizeEdge() override { ++edgesDestroyed; }
  };
  struct TLargerEdge : TLvlGraphEdge {
    TLargerEdge(TLvlGraphNode* source, TLvlGraphNode* target)
        : TLvlGraphEdge(source, target), name(source->Caption() + " to " + target->Caption()) {}
    ~TLargerEdge() override { ++edgesDestroyed; }
    std::string name;
  };
  struct TCase {
    const char* what;
    bool derivedNodes;
    bool largerEdges;  // otherwise derived edges of the base class's size
    bool derivedEdges;
    int plainLinesFirst;
    bool destroy;  // otherwise Clear
  };
  const TCase cases[] = {
      {"derived nodes", true, false, false, 0, false},
      {"derived edges", false, false, true, 0, false},
      {"larger derived edges, destroyed", false, true, true, 0, true},
      {"both, after plain ones", true, true, true, 300, false},
      {"derived nodes after plain ones, destroyed", true, false, false, 300, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    nodesMade = nodesDestroyed = edgesMade = edgesDestroyed = 0;
    auto graph = std::make_unique<TLvlGraph>();
    for (int i = 0; i < 1000; ++i) {
      if (i == c.plainLinesFirst) {
        const TLvlGraph::TNodeFactory plainNodes = graph->NodeFactory;
        if (c.derivedNodes)
          graph->NodeFactory = [](TLvlGraph& owner, const std::string& caption, TLvlGraphLevel* level) {
            ++nodesMade;
            return std::unique_ptr<TLvlGraphNode>(new TSameSizeNode(owner, caption, level));
          };
        if (c.derivedEdges)
          graph->EdgeFactory = [larger = c.largerEdges](TLvlGraphNode* source, TLvlGraphNode* target) {
            ++edgesMade;
            if (larger) return std::unique_ptr<TLvlGraphEdge>(new TLargerEdge(source, target));
            return std::unique_ptr<TLvlGraphEdge>(new TSameSizeEdge(source, target));
          };
      }
      graph->GetEdge("part " + std::to_string(i % 400), "assembly " + std::to_string(i % 70), true);
    }
    ASSERT_GT(nodesMade + edgesMade, 0);
    if (c.destroy)
      graph.reset();
    else
      graph->Clear();
    EXPECT_EQ(nodesDestroyed, nodesMade);
    EXPECT_EQ(edgesDestroyed, edgesMade);
  }
}

// A graph given another graph's standard edge factory makes its edges in that graph's blocks.
// Destroying the lender must leave them alone until the borrower is done with them.
TEST(TeardownTest, EdgesMadeWithAnotherGraphsFactoryOutliveIt) {
  auto lender = std::make_unique<TLvlGraph>();
  for (int i = 0; i < 500; ++i) lender->GetEdge("a" + std::to_string(i), "b" + std::to_string(i % 9), true);
  TLvlGraph borrower;
  borrower.EdgeFactory = lender->EdgeFactory;
  for (int i = 0; i < 2000; ++i)
    borrower.GetEdge("p" + std::to_string(i), "q" + std::to_string(i % 13), true)->SetWeight(static_cast<float>(i));
  lender.reset();
  double sum = 0;
  for (const TLvlGraphNode* node : borrower.NodeList())
    for (const TLvlGraphEdge* edge : node->OutEdgeList()) sum += edge->Weight();
  EXPECT_EQ(sum, 1999.0 * 2000.0 / 2.0);
  borrower.Clear();
  EXPECT_EQ(borrower.NodeCount(), 0);
}

// A handler of the selection (or of repaints) alone still hears of every selected node going,
// from the newest node to the oldest, as when nodes are destroyed one by one.
TEST(TeardownTest, SelectionHandlersStillHearEverySelectedNodeGo) {
  for (const bool repaints : {false, true}) {
    SCOPED_TRACE(repaints ? "OnInvalidate" : "OnSelectionChanged");
    TLvlGraph graph;
    FillBusyGraph(graph, 5);
    int selected = 0;
    int32_t newestSelected = -1;
    for (int32_t i = 0; i < graph.NodeCount(); ++i)
      if (graph.Nodes(i)->Selected()) {
        ++selected;
        newestSelected = i;
      }
    ASSERT_GT(selected, 3);
    int reports = 0;
    int32_t nodesAtFirstReport = -1;
    TLvlGraph::TNotifyEvent handler = [&](TLvlGraph* sender) {
      if (reports++ == 0) nodesAtFirstReport = sender->NodeCount();
    };
    (repaints ? graph.OnInvalidate : graph.OnSelectionChanged) = handler;
    graph.Clear();
    EXPECT_EQ(reports, selected);
    // The first report comes from the newest selected node, the nodes after it gone already.
    EXPECT_EQ(nodesAtFirstReport, newestSelected + 1);
  }
}

TEST(TeardownTest, DroppedNodesAndEdgesArePoisonedForTheAddressSanitizer) {
#ifndef TEARDOWN_TEST_ASAN
  GTEST_SKIP() << "built without the address sanitizer";
#else
  for (const bool destroy : {false, true}) {
    auto graph = std::make_unique<TLvlGraph>();
    FillBusyGraph(*graph, 3);
    std::vector<const void*> elements;
    for (int32_t i = 0; i < graph->NodeCount(); i += 97) {
      elements.push_back(graph->Nodes(i));
      if (graph->Nodes(i)->OutEdgeCount() > 0) elements.push_back(graph->Nodes(i)->OutEdges(0));
    }
    if (destroy)
      graph.reset();
    else
      graph->Clear();
    for (const void* element : elements) EXPECT_TRUE(__asan_address_is_poisoned(element));
  }
#endif
}

}  // namespace
}  // namespace gozinto
