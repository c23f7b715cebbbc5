/*
 * Pins how graph, levels, nodes and edges change together: which reports each operation sends, in
 * which order, and what the node, level and edge lists hold afterwards. The tests build a small
 * graph by caption pairs or with the `test` helpers, then attach a `TReportLog`, so that its
 * entries hold just the operation under test, and compare them as whole sequences. Others check
 * state that is derived from edits: caption lookup, the weight sums at both ends of an edge, and
 * two serials that tell a reader whether kept results still hold. Many expected values follow from
 * creation order, so reordering the setup lines changes them.
 */
#include "graph/graph.h"

#include <gtest/gtest.h>

#include <functional>

#include "graph/lvl_graph.h"
#include "test_support.h"

namespace gozinto {
namespace {

using test::TReportLog;
using Log = std::vector<std::string>;

// The log is attached while the graph is still empty, so it also catches the level that the first
// node needs. Source comes before target in the node list, which the index checks below rely on.
TEST(GraphTest, GetEdgeByCaptionsCreatesLevelSourceTargetEdgeInThisOrder) {
  TLvlGraph graph;
  TReportLog log(graph);
  TLvlGraphEdge* edge = graph.GetEdge("x", "y", true);
  ASSERT_NE(edge, nullptr);
  EXPECT_EQ(log.entries, (Log{"insert level 0", "insert node x", "insert node y", "insert edge (x->y)"}));
  EXPECT_EQ(graph.Nodes(0)->Caption(), "x");
  EXPECT_EQ(graph.Nodes(1)->Caption(), "y");
  EXPECT_EQ(graph.LevelCount(), 1);
  EXPECT_EQ(graph.Levels(0)->Count(), 2);
  EXPECT_EQ(graph.Nodes(0)->Level(), graph.Levels(0));
}

// The three lookups stop at different points: no source, a source without its target, and both
// ends present but no edge between them. None may leave a node behind, hence the count of 1 at the
// end.
TEST(GraphTest, GetEdgeWithoutCreationLooksNoFurtherThanAMissingSource) {
  TLvlGraph graph;
  graph.GetNode("y", true);
  TReportLog log(graph);
  EXPECT_EQ(graph.GetEdge("x", "y", false), nullptr);
  EXPECT_EQ(graph.GetEdge("y", "z", false), nullptr);
  EXPECT_EQ(graph.GetEdge("y", "y", false), nullptr);
  EXPECT_TRUE(log.entries.empty());
  EXPECT_EQ(graph.NodeCount(), 1);
}

// An edge is identified by its source and target in that order. Asking again for a->b returns the
// existing pointer without a report, while b->a is a second object. Neither edge is a self-loop,
// so looking for `a` among its own in-edges gives -1.
TEST(GraphTest, RepeatedEdgeIsReportedOnceAndOppositeEdgeIsNew) {
  TLvlGraph graph;
  TLvlGraphNode* a = graph.GetNode("a", true);
  TLvlGraphNode* b = graph.GetNode("b", true);
  TReportLog log(graph);
  TLvlGraphEdge* ab = graph.GetEdge(a, b, true);
  EXPECT_EQ(graph.GetEdge(a, b, true), ab);
  TLvlGraphEdge* ba = graph.GetEdge(b, a, true);
  EXPECT_NE(ba, ab);
  EXPECT_EQ(log.entries, (Log{"insert edge (a->b)", "insert edge (b->a)"}));
  EXPECT_EQ(a->FindOutEdge(b), ab);
  EXPECT_EQ(a->FindInEdge(b), ba);
  EXPECT_EQ(a->IndexOfOutEdge(b), 0);
  EXPECT_EQ(a->IndexOfInEdge(a), -1);
}

// The one edge object sits in the in-list and the out-list of the same node. Destroying it through
// one list must also take it out of the other, or the node's teardown would meet it twice. The
// level stays, empty, after its last node has gone.
TEST(GraphTest, SelfLoopIsInBothListsAndDestroyedOnce) {
  TLvlGraph graph;
  TLvlGraphEdge* loop = graph.GetEdge("a", "a", true);
  TLvlGraphNode* a = graph.Nodes(0);
  EXPECT_EQ(a->InEdgeCount(), 1);
  EXPECT_EQ(a->OutEdgeCount(), 1);
  EXPECT_EQ(loop->Source(), loop->Target());
  TReportLog log(graph);
  delete a;
  EXPECT_EQ(log.entries, (Log{"remove edge (a->a)", "remove node a"}));
  EXPECT_EQ(graph.NodeCount(), 0);
  EXPECT_EQ(graph.Levels(0)->Count(), 0);
}

TEST(GraphTest, CaptionsFoldOnlyAsciiLetters) {
  TLvlGraph graph;
  TLvlGraphNode* upper = graph.GetNode("A", true);
  EXPECT_EQ(graph.GetNode("a", true), upper);
  EXPECT_EQ(graph.NodeCount(), 1);
  // Two-byte characters are compared byte for byte: Ä and ä stay apart.
  TLvlGraphNode* umlautUpper = graph.GetNode("\xC3\x84", true);
  TLvlGraphNode* umlautLower = graph.GetNode("\xC3\xA4", true);
  EXPECT_NE(umlautUpper, umlautLower);
  // '[' is 0x5B and '{' is 0x7B, the same distance of 0x20 as between 'A' and 'a'. A fold that
  // shifts by 0x20 without checking for a letter would make them equal, so the lookup is repeated
  // once '{' exists.
  EXPECT_EQ(graph.GetNode("[", false), nullptr);  // '[' is not a folded '{'
  graph.GetNode("{", true);
  EXPECT_EQ(graph.GetNode("[", false), nullptr);
  EXPECT_EQ(graph.GetNode("a\xC3\x84", false), nullptr);

  // The switch comes after the nodes were made: lookups must follow the new rule for existing
  // captions too, not just for later ones.
  graph.SetCaseSensitive(true);
  EXPECT_EQ(graph.GetNode("a", false), nullptr);
  EXPECT_EQ(graph.GetNode("A", false), upper);
}

// A hidden node has an empty caption and therefore competes with an ordinary node captioned "".
// Deleting the newest match must uncover the older one, so an index that keeps a single node per
// caption has to find the next candidate on removal.
TEST(GraphTest, CaptionLookupFindsTheLastCreatedMatch) {
  TLvlGraph graph;
  graph.GetEdge("a", "b", true);  // level 0 exists now
  TLvlGraphNode* first = graph.GetNode("", true);
  TLvlGraphNode* hidden = graph.CreateHiddenNode(0);
  EXPECT_EQ(graph.GetNode("", false), hidden);
  delete hidden;
  EXPECT_EQ(graph.GetNode("", false), first);
  delete first;
  EXPECT_EQ(graph.GetNode("", false), nullptr);
}

TEST(GraphTest, CreateHiddenNodeAsksForRepaintBeforeItIsReportedInserted) {
  TLvlGraph graph;
  graph.SetLevelCount(3);
  TReportLog log(graph);
  TLvlGraphNode* hidden = graph.CreateHiddenNode(2);
  // The entry ends in a space because the hidden node's caption is empty.
  EXPECT_EQ(log.entries, (Log{"invalidate", "insert node "}));
  EXPECT_FALSE(hidden->Visible());
  EXPECT_EQ(hidden->Level(), graph.Levels(2));
  EXPECT_EQ(graph.Nodes(0), hidden);
  EXPECT_THROW(graph.CreateHiddenNode(3), ELvlGraphError);
}

TEST(GraphTest, NodeInitialValues) {
  TLvlGraph graph;
  TLvlGraphNode* node = graph.GetNode("n", true);
  EXPECT_EQ(node->DrawSize(), 1);
  EXPECT_EQ(node->DrawPosition(), 0);
  EXPECT_EQ(node->ImageIndex(), -1);
  EXPECT_EQ(node->OverlayIndex(), -1);
  EXPECT_EQ(node->ImageEffect(), 0);
  EXPECT_TRUE(node->Visible());
  EXPECT_FALSE(node->Selected());
  EXPECT_EQ(node->Color(), TColor16{});
  EXPECT_EQ(node->CaptionRect(), TRect32{});
  node->SetDrawPosition(7);
  node->SetDrawSize(5);
  // The centre is the position plus half the size, halved on its own: 7 + 5 div 2 = 9. The
  // negative position below tells this apart from halving the sum: -7 + 2 = -5, whereas (-14 + 5)
  // div 2 would give -4.
  EXPECT_EQ(node->DrawCenter(), 9);
  EXPECT_EQ(node->DrawPositionEnd(), 12);
  node->SetDrawPosition(-7);
  EXPECT_EQ(node->DrawCenter(), -5);  // 5 div 2 truncates
}

TEST(GraphTest, ReportingSettersReportOnlyRealChanges) {
  TLvlGraph graph;
  TLvlGraphEdge* edge = graph.GetEdge("a", "b", true);
  TLvlGraphNode* a = graph.Nodes(0);
  TReportLog log(graph);
  a->SetColor(TColor16{});
  a->SetDrawSize(1);
  a->SetVisible(true);
  edge->SetHighlighted(false);
  edge->SetWeight(0);
  // From here the values do change, yet nothing is reported: these four setters are silent by
  // contract, unlike the calls above, which are silent because they write the initial values.
  a->SetDrawPosition(10);
  a->SetCaptionRect({1, 2, 3, 4});
  edge->SetBackEdge(true);
  edge->SetDrawnAt({1, 2, 3, 4});
  EXPECT_TRUE(log.entries.empty());
  a->SetColor(TColor16{0, 0, 0, 1});  // the alpha channel alone is a change
  a->SetDrawSize(3);
  a->SetVisible(false);
  edge->SetHighlighted(true);
  graph.Levels(0)->SetDrawPosition(0);
  graph.Levels(0)->SetDrawPosition(5);
  // Six setters were called for five reports: the level's DrawPosition is already 0, so only the
  // move to 5 counts.
  EXPECT_EQ(log.entries.size(), 5u);
}

TEST(GraphTest, WeightBookkeeping) {
  TLvlGraph graph;
  TLvlGraphEdge* edge = graph.GetEdge("a", "b", true);
  TLvlGraphNode* a = graph.Nodes(0);
  TLvlGraphNode* b = graph.Nodes(1);
  // Negative and NaN weights are stored as 0.
  edge->SetWeight(-5);
  EXPECT_EQ(edge->Weight(), 0);
  edge->SetWeight(2);
  EXPECT_EQ(a->OutWeight(), 2);
  EXPECT_EQ(b->InWeight(), 2);
  graph.GetEdge("c", "b", true)->SetWeight(0.5f);
  EXPECT_EQ(b->InWeight(), 2.5f);
  // The node sums must take in the stored weight, not the argument: b goes from 2.5 to 0.5. A NaN
  // that got into the sum could never be subtracted out again. The weights used are exact in
  // binary, so comparing floats for equality is sound here.
  edge->SetWeight(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(edge->Weight(), 0);
  EXPECT_EQ(b->InWeight(), 0.5f);
  edge->SetWeight(2);
  delete edge;
  EXPECT_EQ(a->OutWeight(), 0);
  EXPECT_EQ(b->InWeight(), 0.5f);
}

// The paint keeps what it stored while the geometry serial holds: whatever the stored edge
// ends follow must move it, and writing what is there already must not.
TEST(GraphTest, GeometrySerialGrowsWithEveryChangeTheDrawingFollows) {
  TLvlGraph graph;
  TLvlGraphEdge* edge = graph.GetEdge("a", "b", true);
  TLvlGraphNode* a = graph.Nodes(0);
  edge->SetDrawnAt({1, 2, 3, 4});
  edge->SetWeight(1);
  struct Case {
    const char* what;
    std::function<void()> change;
    bool grows;
  };
  // The cases share one graph and run in order: each "same" case relies on the value set just
  // before the table or by an earlier case. Writing a node's DrawPosition moves the serial even
  // with an equal value, so the rule about unchanged values is checked for DrawnAt and the weight.
  const Case cases[] = {
      {"the same DrawnAt", [&] { edge->SetDrawnAt({1, 2, 3, 4}); }, false},
      {"another DrawnAt", [&] { edge->SetDrawnAt({1, 2, 3, 5}); }, true},
      {"the same weight", [&] { edge->SetWeight(1); }, false},
      {"another weight", [&] { edge->SetWeight(2); }, true},
      {"a caption rectangle", [&] { a->SetCaptionRect({5, 6, 7, 8}); }, false},
      {"a colour", [&] { a->SetColor(TColor16{1, 2, 3, 4}); }, false},
      {"a node's DrawPosition", [&] { a->SetDrawPosition(a->DrawPosition()); }, true},
      {"a node's DrawSize", [&] { a->SetDrawSize(7); }, true},
      {"a level's DrawPosition", [&] { graph.Levels(0)->SetDrawPosition(40); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint64_t before = graph.GeometrySerial();
    c.change();
    EXPECT_EQ(graph.GeometrySerial() != before, c.grows);
  }
}

// Level assignment walks the edge lists a second time only when this serial moved: every
// way an edge enters or leaves a node's lists must move it, in both ends' graphs.
TEST(GraphTest, EdgeListSerialGrowsWithEveryEdgeThatComesOrGoes) {
  TLvlGraph graph;
  TLvlGraph other;
  graph.GetEdge("a", "b", true);
  graph.GetEdge("b", "c", true);
  graph.GetEdge("a", "c", true);
  other.GetEdge("x", "y", true);
  TLvlGraphNode* a = graph.GetNode("a", false);
  TLvlGraphNode* x = other.GetNode("x", false);
  struct Case {
    const char* what;
    std::function<void()> change;
    bool grows;
    bool otherGrows;
  };
  // Order matters here as well. Assigning levels puts a, b and c on levels 0, 1 and 2, which makes
  // a->c long enough to split in the fourth case. The edge from `a` to `x` is in an out-list of
  // one graph and an in-list of the other, so both serials move when it comes and when it goes.
  // `x` has no other in-edge, so InEdges(0) is that edge. No case may destroy `a` or `x`, whose
  // pointers are captured.
  const Case cases[] = {
      {"an edge that is there", [&] { graph.GetEdge("a", "b", true); }, false, false},
      {"levels assigned", [&] { graph.AssignLevels(false); }, false, false},
      {"a weight", [&] { graph.GetEdge("a", "b", false)->SetWeight(3); }, false, false},
      {"long edges split", [&] { graph.SplitLongEdges(lgesSeparate); }, true, false},
      {"a new edge", [&] { graph.GetEdge("c", "a", true); }, true, false},
      {"an edge destroyed", [&] { delete graph.GetEdge("c", "a", false); }, true, false},
      {"a node and its edges destroyed", [&] { delete graph.GetNode("b", false); }, true, false},
      {"an edge into the other graph", [&] { graph.GetEdge(a, x, true); }, true, true},
      {"that edge destroyed from the other side", [&] { delete x->InEdges(0); }, true, true},
      {"the other graph's own edge", [&] { delete x->OutEdges(0); }, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint64_t before = graph.EdgeListSerial();
    const uint64_t otherBefore = other.EdgeListSerial();
    c.change();
    EXPECT_EQ(graph.EdgeListSerial() != before, c.grows);
    EXPECT_EQ(other.EdgeListSerial() != otherBefore, c.otherGrows);
  }
}

TEST(GraphTest, DestroyingANodeReportsSelectionThenEdgesThenNode) {
  // Each line names the target first: "b;a" makes a->b. The in-edges of b are thus a->b, d->b and
  // b->b, in that order.
  auto graph = test::MakeGraph("b;a\nc;b\nb;d\nb;b");
  TLvlGraphNode* b = graph->GetNode("b", false);
  b->SetSelected(true);
  TReportLog log(*graph);
  delete b;
  // In-edges from the last to the first (the self-loop included), then the out-edges.
  EXPECT_EQ(log.entries, (Log{"invalidate", "selection", "remove edge (b->b)", "remove edge (d->b)",
                              "remove edge (a->b)", "remove edge (b->c)", "remove node b"}));
  EXPECT_EQ(graph->FirstSelected(), nullptr);
  EXPECT_EQ(test::DescribeLevels(*graph), "0: a c d");
  EXPECT_EQ(graph->GetNode("a", false)->OutEdgeCount(), 0);
}

TEST(GraphTest, ClearReportsEdgesBeforeTheirNodesAndNodesBeforeLevels) {
  auto graph = test::MakeGraph("b;a\nc;b");
  graph->SetLevelCount(2);
  TReportLog log(*graph);
  graph->Clear();
  // Nodes go from the back of the list, c, b, a, and each takes its remaining edges along. By the
  // time b goes, b->c has already left with c, so only a->b is reported.
  EXPECT_EQ(log.entries, (Log{"remove edge (b->c)", "remove node c", "remove edge (a->b)", "remove node b",
                              "remove node a", "remove level 1", "remove level 0"}));
  EXPECT_EQ(graph->NodeCount(), 0);
  EXPECT_EQ(graph->LevelCount(), 0);
}

// Levels whose orders differ from the order the nodes were made in, hidden nodes and a
// selection: destroying the graph reports in the node list's order from the back, each node's
// in-edges from the last, then its out-edges, then the levels from the top.
TEST(GraphTest, ClearReportsInNodeOrderWhateverTheLevelOrders) {
  auto graph = test::MakeLayered("a b c d | e f g | h i", "a-e b-e c-f d-g a-h e-h f-i g-i i-a");
  // Only a-h skips a level on its way down, so one hidden node, #9, is added at the end of the
  // node list. It is therefore the first to go below, with its edges a-># and #->h shown with an
  // empty caption. The edge i->a runs upwards and stays whole.
  graph->SplitLongEdges(lgesSeparate);
  graph->Levels(0)->MoveNode(graph->GetNode("d", false), 0);
  graph->Levels(1)->MoveNode(graph->GetNode("e", false), 3);
  graph->Levels(2)->MoveNode(graph->GetNode("i", false), 0);
  graph->GetNode("f", false)->SetSelected(true);
  graph->GetNode("b", false)->SetSelected(true);
  // Guards the setup: if the level orders matched creation order, the test could not tell which of
  // the two Clear follows. Deselection is reported at each selected node's own turn, before its
  // edges.
  ASSERT_EQ(test::DescribeLevels(*graph), "0: d a b c | 1: f g #9 e | 2: i h");
  TReportLog log(*graph);
  graph->Clear();
  EXPECT_EQ(log.entries,
            (Log{
                "remove edge (a->)", "remove edge (->h)", "remove node ", "remove edge (g->i)",
                "remove edge (f->i)", "remove edge (i->a)", "remove node i", "remove edge (e->h)",
                "remove node h", "remove edge (d->g)", "remove node g", "invalidate", "selection",
                "remove edge (c->f)", "remove node f", "remove edge (b->e)", "remove edge (a->e)",
                "remove node e", "remove node d", "remove node c", "invalidate", "selection",
                "remove node b", "remove node a", "remove level 2", "remove level 1", "remove level 0"}));
  EXPECT_EQ(graph->NodeCount(), 0);
  EXPECT_EQ(graph->LevelCount(), 0);
}

TEST(GraphTest, ListIndexErrors) {
  auto graph = test::MakeGraph("b;a");
  EXPECT_EQ(test::ErrorOf([&] { graph->Nodes(2); }), "raised: \"List index (2) out of bounds\"");
  EXPECT_THROW(graph->Nodes(-1), ELvlGraphError);
  // Node 0 is a, with no in-edge and one out-edge, so these two calls cover an empty list and the
  // index just past the last entry.
  EXPECT_THROW(graph->Nodes(0)->InEdges(0), ELvlGraphError);
  EXPECT_THROW(graph->Nodes(0)->OutEdges(1), ELvlGraphError);
  EXPECT_THROW(graph->Levels(1), ELvlGraphError);
  EXPECT_THROW(graph->Levels(0)->Nodes(2), ELvlGraphError);
}

TEST(GraphTest, EdgeAsStringAndIsBackEdge) {
  auto graph = test::MakeGraph("B;A");
  TLvlGraphEdge* edge = graph->Nodes(0)->OutEdges(0);
  EXPECT_EQ(edge->AsString(), "(A->B)");
  // The answer is worked out from the current levels: an edge counts as a back edge unless its
  // target's level is higher than its source's. The pairs tried are 0->0, 0->1 and 1->1, with no
  // call to SetBackEdge in between.
  EXPECT_TRUE(edge->IsBackEdge());  // both on level 0
  graph->SetLevelCount(2);
  graph->Nodes(1)->SetLevel(graph->Levels(1));
  EXPECT_FALSE(edge->IsBackEdge());
  graph->Nodes(0)->SetLevel(graph->Levels(1));
  EXPECT_TRUE(edge->IsBackEdge());
}

}  // namespace
}  // namespace gozinto
