/*
 * Checks how levels are added and removed, how nodes change their level or their place within it,
 * and that a refused change leaves the graph as it was. Most tests build a small graph from text,
 * act on it and compare one string that lists each level's captions in order. A report log shows
 * which changes the graph announces. The last test moves all nodes in one batch and expects the
 * result of single setter calls.
 */
#include "graph/level.h"

#include <gtest/gtest.h>

#include "graph/lvl_graph.h"
#include "test_support.h"

namespace gozinto {
namespace {

using test::DescribeLevels;
using test::TReportLog;
using Log = std::vector<std::string>;

TEST(LevelTest, LevelCountGrowsInIndexOrderAndRejectsZero) {
  TLvlGraph graph;
  TReportLog log(graph);
  graph.SetLevelCount(3);
  EXPECT_EQ(log.entries, (Log{"insert level 0", "insert level 1", "insert level 2"}));
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(graph.Levels(i)->Index(), i);
  log.Clear();
  graph.SetLevelCount(3);
  EXPECT_TRUE(log.entries.empty());
  EXPECT_EQ(test::ErrorOf([&] { graph.SetLevelCount(0); }), "raised: \"at least one level\"");
  EXPECT_EQ(graph.LevelCount(), 3);
}

TEST(LevelTest, ShrinkingMovesNodesToLevelZeroInTheirOrder) {
  auto graph = test::MakeGraph("a;c\nb;c");  // nodes c, a, b
  TLvlGraphNode* c = graph->Nodes(0);
  TLvlGraphNode* a = graph->Nodes(1);
  TLvlGraphNode* b = graph->Nodes(2);
  graph->SetLevelCount(3);
  a->SetLevel(graph->Levels(2));
  b->SetLevel(graph->Levels(2));
  EXPECT_EQ(DescribeLevels(*graph), "0: c | 1: | 2: a b");
  TReportLog log(*graph);
  graph->SetLevelCount(1);
  // Levels go from the last to the first. Both nodes of level 2 land behind c, which was on level
  // 0 already, and keep their order; the log holds the two removals and nothing about the nodes.
  EXPECT_EQ(log.entries, (Log{"remove level 2", "remove level 1"}));
  EXPECT_EQ(DescribeLevels(*graph), "0: c a b");
  EXPECT_EQ(a->Level(), graph->Levels(0));
  EXPECT_EQ(c->Level(), graph->Levels(0));
}

TEST(LevelTest, LevelSetterKeepsPositionOnSameLevelAndAppendsElsewhere) {
  auto graph = test::MakeGraph("b;a\nc;a");  // a, b, c on level 0
  graph->SetLevelCount(2);
  TLvlGraphNode* a = graph->Nodes(0);
  // Setting the level a node already has must not append it again, which would give "b c a".
  a->SetLevel(graph->Levels(0));
  EXPECT_EQ(DescribeLevels(*graph), "0: a b c | 1:");
  graph->Nodes(2)->SetLevel(graph->Levels(1));
  a->SetLevel(graph->Levels(1));
  EXPECT_EQ(DescribeLevels(*graph), "0: b | 1: c a");
}

TEST(LevelTest, LevelSetterErrors) {
  auto graph = test::MakeGraph("b;a");
  TLvlGraph other;
  other.SetLevelCount(1);
  TLvlGraphNode* a = graph->Nodes(0);
  struct Case {
    TLvlGraphLevel* level;
    const char* message;
  };
  for (const Case& c : {Case{nullptr, "node needs a level"}, Case{other.Levels(0), "wrong graph"}}) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(test::ErrorOf([&] { a->SetLevel(c.level); }), "raised: \"" + std::string(c.message) + "\"");
    // The level is checked before the node leaves its old one, so a refused call costs it neither
    // its level nor its place.
    EXPECT_EQ(a->Level(), graph->Levels(0));
    EXPECT_EQ(DescribeLevels(*graph), "0: a b");
  }
}

TEST(LevelTest, MoveNodeTable) {
  struct Case {
    const char* node;
    int32_t to;
    const char* expected;
  };
  // The index is the place the node has afterwards: moving a to 2 in "a b c" gives "b c a".
  // Counted before a is taken out, it would give "b a c".
  const Case cases[] = {{"a", 2, "0: b c a"}, {"c", 0, "0: c a b"}, {"b", 1, "0: a b c"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.node);
    auto graph = test::MakeGraph("b;a\nc;a");
    TReportLog log(*graph);
    graph->GetNode(c.node, false)->SetIndexInLevel(c.to);
    EXPECT_EQ(DescribeLevels(*graph), c.expected);
    EXPECT_TRUE(log.entries.empty());
  }
}

TEST(LevelTest, MoveNodeErrors) {
  auto graph = test::MakeGraph("b;a\nc;a");
  graph->SetLevelCount(2);
  TLvlGraphNode* c = graph->Nodes(2);
  c->SetLevel(graph->Levels(1));
  EXPECT_THROW(graph->Levels(0)->MoveNode(c, 0), ELvlGraphError);
  // Level 0 holds two nodes, so 1 is the last index a move may name.
  EXPECT_THROW(graph->Levels(0)->MoveNode(graph->Nodes(0), 2), ELvlGraphError);
  EXPECT_EQ(DescribeLevels(*graph), "0: a b | 1: c");
}

TEST(LevelTest, MoveNodesToLevelsMatchesOneSetterCallPerNode) {
  // Nodes that stay keep their places; nodes that move arrive in node index order. With a
  // node destroyed between others the serials have a gap, and the node indexes come another
  // way than by serial.
  for (const bool gap : {false, true}) {
    SCOPED_TRACE(gap ? "a node destroyed" : "fresh");
    const char* text = gap ? "b;a\nz;z\nc;d\ne;f" : "b;a\nc;d\ne;f";
    auto batch = test::MakeGraph(text);
    auto single = test::MakeGraph(text);
    for (TLvlGraph* graph : {batch.get(), single.get()}) {
      // Removing z, the third node created, leaves a, b, d, c, f, e, the same order as the fresh
      // graph, so one table of targets serves both. It has to go before nodes are addressed by
      // index.
      if (gap) delete graph->GetNode("z", false);
      graph->SetLevelCount(3);
      graph->Nodes(4)->SetLevel(graph->Levels(2));
      graph->Nodes(1)->SetLevel(graph->Levels(1));
    }
    // By node index: a goes to level 2 and e to level 1, while b, d, c and f are already where
    // they belong. So f stays ahead of the arriving a, although a has the lower index.
    const int32_t targets[] = {2, 1, 0, 0, 2, 1};
    std::vector<TLvlGraphLevel*> levels;
    for (int32_t i = 0; i < single->NodeCount(); ++i) {
      single->Nodes(i)->SetLevel(single->Levels(targets[i]));
      // The batch takes one level per node, in node index order, and the levels must be those of
      // its own graph.
      levels.push_back(batch->Levels(targets[i]));
    }
    batch->MoveNodesToLevels(levels);
    EXPECT_EQ(DescribeLevels(*batch), DescribeLevels(*single));
    EXPECT_EQ(DescribeLevels(*batch), "0: d c | 1: b e | 2: f a");
    for (int32_t i = 0; i < batch->NodeCount(); ++i)
      EXPECT_EQ(batch->Nodes(i)->Level()->Index(), targets[i]);
  }
}

}  // namespace
}  // namespace gozinto
