/*
 * Checks the graph's selection, a list linked through the nodes in the order they were selected,
 * and the reports sent when it changes.
 */
#include <gtest/gtest.h>

#include "graph/lvl_graph.h"
#include "test_support.h"

namespace gozinto {
namespace {

using test::TReportLog;
using Log = std::vector<std::string>;

// Prepending on the way back makes both strings equal only if the next and previous links agree,
// so every use also checks the links.
std::string SelectionList(const TLvlGraph& graph) {
  std::string forward;
  for (TLvlGraphNode* n = graph.FirstSelected(); n; n = n->NextSelected()) forward += n->Caption();
  std::string backward;
  for (TLvlGraphNode* n = graph.LastSelected(); n; n = n->PrevSelected()) backward = n->Caption() + backward;
  EXPECT_EQ(forward, backward);
  return forward;
}

TEST(SelectionTest, ReselectingMovesToTheEndAndReports) {
  auto graph = test::MakeGraph("b;a\nc;a");
  TLvlGraphNode* a = graph->GetNode("a", false);
  TLvlGraphNode* b = graph->GetNode("b", false);
  TReportLog log(*graph);
  a->SetSelected(true);
  b->SetSelected(true);
  EXPECT_EQ(SelectionList(*graph), "ab");
  log.Clear();
  // Selecting a again takes it from the front and appends it, "ab" becoming "ba", with one report
  // of each kind.
  a->SetSelected(true);
  EXPECT_EQ(SelectionList(*graph), "ba");
  EXPECT_EQ(log.entries, (Log{"invalidate", "selection"}));
  log.Clear();
  a->SetSelected(true);  // already the last selected
  EXPECT_TRUE(log.entries.empty());
  b->SetSelected(false);
  EXPECT_EQ(SelectionList(*graph), "a");
  EXPECT_FALSE(b->Selected());
}

TEST(SelectionTest, UnlinkingFromTheMiddleKeepsBothDirections) {
  auto graph = test::MakeGraph("b;a\nc;a");
  for (const char* name : {"a", "b", "c"}) graph->GetNode(name, false)->SetSelected(true);
  graph->GetNode("b", false)->SetSelected(false);
  EXPECT_EQ(SelectionList(*graph), "ac");
}

TEST(SelectionTest, ClearSelectionReportsOncePerNodeEarliestFirst) {
  auto graph = test::MakeGraph("b;a\nc;a");
  // Selected in an order unlike the alphabet, so the result can only come from the selection
  // order.
  for (const char* name : {"c", "a", "b"}) graph->GetNode(name, false)->SetSelected(true);
  std::vector<std::string> firstAtReport;
  graph->OnSelectionChanged = [&](TLvlGraph* g) {
    // Runs after the node is unlinked: with c, a, b selected, the first report already sees a in
    // front, and the last sees an empty list.
    firstAtReport.push_back(g->FirstSelected() ? g->FirstSelected()->Caption() : "-");
  };
  graph->ClearSelection();
  EXPECT_EQ(firstAtReport, (Log{"a", "b", "-"}));
  EXPECT_EQ(SelectionList(*graph), "");
}

}  // namespace
}  // namespace gozinto
