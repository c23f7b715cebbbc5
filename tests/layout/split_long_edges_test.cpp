#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <sstream>

#include "graph/lvl_graph.h"
#include "test_support.h"

namespace gozinto {
namespace {

using test::DescribeLevels;
using test::MakeGraph;
using test::NodeName;
using test::TReportLog;
using Log = std::vector<std::string>;

const TLvlGraphEdgeSplitMode kAllModes[] = {lgesNone, lgesSeparate, lgesMergeSource,
                                            lgesMergeTarget, lgesMergeHighest};

// Data pointers the tests hand to edges: each names itself.
const char* Tag(std::string_view name) {
  static std::map<std::string, std::string, std::less<>> tags;
  return tags.try_emplace(std::string(name), name).first->second.c_str();
}

// "A->#4:3@ad" over all out-edges in node order: weight, and the Data tag when set.
std::string DescribeChains(const TLvlGraph& graph) {
  std::ostringstream text;
  for (const TLvlGraphNode* node : graph.NodeList())
    for (const TLvlGraphEdge* edge : node->OutEdgeList()) {
      if (text.tellp() > 0) text << ' ';
      text << NodeName(edge->Source()) << "->" << NodeName(edge->Target()) << ':' << edge->Weight();
      if (edge->Data()) text << '@' << static_cast<const char*>(edge->Data());
    }
  return text.str();
}

// "A>C=1" sets the edge A->C to weight 1 and tags it "ac".
void SetWeights(TLvlGraph& graph, const std::vector<std::string>& weights) {
  for (const std::string& item : weights) {
    const size_t arrow = item.find('>');
    const size_t equals = item.find('=');
    const std::string source = item.substr(0, arrow);
    const std::string target = item.substr(arrow + 1, equals - arrow - 1);
    TLvlGraphEdge* edge = graph.GetEdge(source, target, false);
    ASSERT_NE(edge, nullptr) << item;
    edge->SetWeight(std::stof(item.substr(equals + 1)));
    std::string tag = source + target;
    for (char& c : tag) c = static_cast<char>(std::tolower(c));
    edge->SetData(const_cast<char*>(Tag(tag)));
  }
}

TEST(SplitLongEdgesTest, ResultingShapes) {
  // A reaches C and D directly (two levels up) and through X.
  const char* fan = "X;A\nC;X\nD;X\nC;A\nD;A";
  // A and B both reach D two levels up.
  const char* sink = "X;A\nD;X\nD;A\nD;B\nX;B";
  // S has two long out-edges, T two long in-edges (S->T is a tie, the source's side wins),
  // U one: U's edge merges at T, so level 1 holds S's hidden node and T's.
  const char* both = "M;S\nT;M\nV;M\nT;S\nV;S\nT;U";
  struct TCase {
    const char* lines;
    std::vector<std::string> weights;
    TLvlGraphEdgeSplitMode mode;
    const char* levels;
    const char* chains;
  };
  const TCase cases[] = {
      {fan, {"A>C=1", "A>D=2"}, lgesNone, "0: A | 1: X | 2: C D",
       "A->X:0 A->C:1@ac A->D:2@ad X->C:0 X->D:0"},
      // The last out-edge first: D's chain gets the first hidden node.
      {fan, {"A>C=1", "A>D=2"}, lgesSeparate, "0: A | 1: X #4 #5 | 2: C D",
       "A->X:0 A->#4:2@ad A->#5:1@ac X->C:0 X->D:0 #4->D:2@ad #5->C:1@ac"},
      // The shared first segment carries both weights and keeps the first edge's Data.
      {fan, {"A>C=1", "A>D=2"}, lgesMergeSource, "0: A | 1: X #4 | 2: C D",
       "A->X:0 A->#4:3@ad X->C:0 X->D:0 #4->D:2@ad #4->C:1@ac"},
      {fan, {"A>C=1", "A>D=2"}, lgesMergeTarget, "0: A | 1: X #4 #5 | 2: C D",
       "A->X:0 A->#4:2@ad A->#5:1@ac X->C:0 X->D:0 #4->D:2@ad #5->C:1@ac"},
      {fan, {"A>C=1", "A>D=2"}, lgesMergeHighest, "0: A | 1: X #4 | 2: C D",
       "A->X:0 A->#4:3@ad X->C:0 X->D:0 #4->D:2@ad #4->C:1@ac"},
      {sink, {"A>D=1", "B>D=2"}, lgesMergeSource, "0: A B | 1: X #4 #5 | 2: D",
       "A->X:0 A->#4:1@ad X->D:0 B->X:0 B->#5:2@bd #4->D:1@ad #5->D:2@bd"},
      {sink, {"A>D=1", "B>D=2"}, lgesMergeTarget, "0: A B | 1: X #4 | 2: D",
       "A->X:0 A->#4:1@ad X->D:0 B->X:0 B->#4:2@bd #4->D:3@ad"},
      {both, {"S>T=1", "S>V=2", "U>T=4"}, lgesMergeHighest, "0: S U | 1: M #5 #6 | 2: T V",
       "S->M:0 S->#5:3@sv M->T:0 M->V:0 U->#6:4@ut #5->V:2@sv #5->T:1@st #6->T:4@ut"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.lines) + " mode " + std::to_string(c.mode));
    auto graph = MakeGraph(c.lines);
    graph->AssignLevels(false);
    SetWeights(*graph, c.weights);
    graph->SplitLongEdges(c.mode);
    EXPECT_EQ(DescribeLevels(*graph), c.levels);
    EXPECT_EQ(DescribeChains(*graph), c.chains);
  }
}

TEST(SplitLongEdgesTest, BackEdgesAndShortEdgesAreLeftAlone) {
  for (TLvlGraphEdgeSplitMode mode : kAllModes) {
    SCOPED_TRACE(mode);
    auto graph = MakeGraph("B;A\nC;B\nD;C\nA;D\nD;D");  // D->A runs from level 3 to 0
    graph->AssignLevels(false);
    const std::string before = DescribeChains(*graph);
    TReportLog log(*graph);
    graph->SplitLongEdges(mode);
    EXPECT_EQ(DescribeChains(*graph), before);
    EXPECT_TRUE(log.entries.empty());
  }
}

TEST(SplitLongEdgesTest, ASecondRunCreatesNothing) {
  for (TLvlGraphEdgeSplitMode mode : kAllModes)
    for (bool highLevels : {false, true}) {
      SCOPED_TRACE(std::to_string(mode) + (highLevels ? " high" : ""));
      // Spans of two and three levels from A, into D from A and B, and a side branch.
      auto graph = MakeGraph("B;A\nC;B\nD;C\nD;A\nC;A\nD;B\nY;X\nD;X");
      graph->AssignLevels(highLevels);
      graph->SplitLongEdges(mode);
      const std::string levels = DescribeLevels(*graph);
      TReportLog log(*graph);
      graph->AssignLevels(highLevels);
      graph->SplitLongEdges(mode);
      EXPECT_TRUE(log.entries.empty());
      EXPECT_EQ(DescribeLevels(*graph), levels);
    }
}

TEST(SplitLongEdgesTest, HiddenNodesOfASpanComeBeforeItsEdgesWhenMerging) {
  struct TCase {
    TLvlGraphEdgeSplitMode mode;
    Log reports;
  };
  const TCase cases[] = {
      {lgesSeparate,
       {"remove edge (A->D)", "invalidate", "insert node ", "insert edge (A->)", "invalidate",
        "insert node ", "insert edge (->)", "insert edge (->D)"}},
      {lgesMergeHighest,
       {"remove edge (A->D)", "invalidate", "insert node ", "invalidate", "insert node ",
        "insert edge (A->)", "insert edge (->)", "insert edge (->D)"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.mode);
    auto graph = MakeGraph("B;A\nC;B\nD;C\nD;A");
    graph->AssignLevels(false);
    TReportLog log(*graph);
    graph->SplitLongEdges(c.mode);
    EXPECT_EQ(log.entries, c.reports);
    EXPECT_EQ(DescribeLevels(*graph), "0: A | 1: B #4 | 2: C #5 | 3: D");
  }
}

// A node with many long out-edges and a target with many long in-edges, short edges in
// between: at every report the hub's out-list and the target's in-list are written down, so
// the order of the reports and the lists each report sees are both pinned.
TEST(SplitLongEdgesTest, HubListsAtEveryReport) {
  struct TCase {
    TLvlGraphEdgeSplitMode mode;
    Log reports;
  };
  const TCase cases[] = {
      {lgesSeparate,
       {
           "-h>c | a s b m | h g", "+#7 | a s b m | h g", "+h>#7 | a s b m #7 | h g",
           "+#7>c | a s b m #7 | h g", "-h>b | a s m #7 | g", "+#8 | a s m #7 | g",
           "+h>#8 | a s m #7 #8 | g", "+#8>b | a s m #7 #8 | g #8", "-h>a | s m #7 #8 | g #8",
           "+#9 | s m #7 #8 | g #8", "+h>#9 | s m #7 #8 #9 | g #8", "+#9>a | s m #7 #8 #9 | g #8",
           "-g>c | s m #7 #8 #9 | g #8", "+#10 | s m #7 #8 #9 | g #8", "+g>#10 | s m #7 #8 #9 | g #8",
           "+#10>c | s m #7 #8 #9 | g #8", "-g>b | s m #7 #8 #9 | #8", "+#11 | s m #7 #8 #9 | #8",
           "+g>#11 | s m #7 #8 #9 | #8", "+#11>b | s m #7 #8 #9 | #8 #11"}},
      {lgesMergeTarget,
       {
           "-h>c | a s b m | h g", "+#7 | a s b m | h g", "+h>#7 | a s b m #7 | h g",
           "+#7>c | a s b m #7 | h g", "-h>b | a s m #7 | g", "+#8 | a s m #7 | g",
           "+h>#8 | a s m #7 #8 | g", "+#8>b | a s m #7 #8 | g #8", "-h>a | s m #7 #8 | g #8",
           "+#9 | s m #7 #8 | g #8", "+h>#9 | s m #7 #8 #9 | g #8", "+#9>a | s m #7 #8 #9 | g #8",
           "-g>c | s m #7 #8 #9 | g #8", "+g>#7 | s m #7 #8 #9 | g #8", "-g>b | s m #7 #8 #9 | #8",
           "+g>#8 | s m #7 #8 #9 | #8"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.mode);
    auto graph = test::MakeLayered("h g | s m | a b c", "h-a h-s h-b g-b h-m h-c g-c g-s");
    TLvlGraphNode* h = graph->GetNode("h", false);
    TLvlGraphNode* b = graph->GetNode("b", false);
    std::map<const TLvlGraphElement*, std::string> names;
    for (const TLvlGraphNode* node : graph->NodeList())
      for (const TLvlGraphEdge* edge : node->OutEdgeList())
        names[edge] = NodeName(edge->Source()) + ">" + NodeName(edge->Target());
    auto ends = [](const TLvlList<TLvlGraphEdge*>& list, bool sources) {
      std::string text;
      for (const TLvlGraphEdge* edge : list) text += " " + NodeName(sources ? edge->Source() : edge->Target());
      return text;
    };
    Log reports;
    graph->OnStructureChanged = [&](TLvlGraph*, TLvlGraphElement* element, TStructureOperation operation) {
      std::string text = operation == soInsert ? "+" : "-";
      if (auto* node = dynamic_cast<TLvlGraphNode*>(element))
        text += NodeName(node);
      else if (auto* edge = dynamic_cast<TLvlGraphEdge*>(element)) {
        if (edge->Source()) names[edge] = NodeName(edge->Source()) + ">" + NodeName(edge->Target());
        text += names[edge];
      }
      reports.push_back(text + " |" + ends(h->OutEdgeList(), false) + " |" + ends(b->InEdgeList(), true));
    };
    graph->SplitLongEdges(c.mode);
    graph->OnStructureChanged = nullptr;
    EXPECT_EQ(reports, c.reports);
  }
}

// Every sum moves by new - old in single precision, in the order of the steps: with weights
// that single precision cannot hold exactly, a node's sum can end one unit in the last place
// away from where it started.
TEST(SplitLongEdgesTest, WeightSumsFollowSinglePrecisionSteps) {
  struct TCase {
    float toC;
    float toD;
    int32_t ulpsMoved;
  };
  const TCase cases[] = {{1.0f, 2.5f, 0}, {0.2f, 0.35f, 1}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.toC);
    auto graph = MakeGraph("X;A\nC;X\nD;X\nC;A\nD;A");
    graph->AssignLevels(false);
    TLvlGraphNode* a = graph->Nodes(0);
    graph->GetEdge("A", "C", false)->SetWeight(c.toC);
    graph->GetEdge("A", "D", false)->SetWeight(c.toD);
    const float before = a->OutWeight();
    graph->SplitLongEdges(lgesMergeSource);
    float expected = before;
    for (int32_t i = 0; i < c.ulpsMoved; ++i) expected = std::nextafter(expected, 100.0f);
    EXPECT_EQ(a->OutWeight(), expected);
    EXPECT_EQ(graph->GetNode("C", false)->InWeight(), c.toC);
    EXPECT_EQ(graph->GetNode("D", false)->InWeight(), c.toD);
    TLvlGraphNode* hidden = graph->Nodes(4);
    EXPECT_EQ(hidden->InWeight(), graph->GetEdge(a, hidden, false)->Weight());
  }
}

// The plain form: a map of records, each with an entry for every level.
void ReferenceSplitLongEdges(TLvlGraph& graph, TLvlGraphEdgeSplitMode mode) {
  if (mode == lgesNone) return;
  struct TInfo {
    std::vector<TLvlGraphNode*> hidden;
    int32_t longIn = 0;
    int32_t longOut = 0;
  };
  auto isLong = [](const TLvlGraphEdge* edge) {
    return edge->Target()->Level()->Index() - edge->Source()->Level()->Index() > 1;
  };
  std::map<const TLvlGraphNode*, TInfo> infos;
  for (const TLvlGraphNode* node : graph.NodeList()) {
    TInfo& info = infos[node];
    info.hidden.assign(static_cast<size_t>(graph.LevelCount()), nullptr);
    for (int32_t i = 0; i < node->OutEdgeCount(); ++i) info.longOut += isLong(node->OutEdges(i));
    for (int32_t i = 0; i < node->InEdgeCount(); ++i) info.longIn += isLong(node->InEdges(i));
  }
  const int32_t count = graph.NodeCount();
  for (int32_t n = 0; n < count; ++n) {
    TLvlGraphNode* source = graph.Nodes(n);
    for (int32_t j = source->OutEdgeCount() - 1; j >= 0; --j) {
      TLvlGraphEdge* edge = source->OutEdges(j);
      if (!isLong(edge)) continue;
      TLvlGraphNode* target = edge->Target();
      const float weight = edge->Weight();
      void* data = edge->Data();
      delete edge;
      const int32_t from = source->Level()->Index();
      const int32_t to = target->Level()->Index();
      std::vector<TLvlGraphNode*>* shared = nullptr;
      if (mode == lgesMergeSource ||
          (mode == lgesMergeHighest && infos[source].longOut >= infos[target].longIn))
        shared = &infos[source].hidden;
      else if (mode != lgesSeparate)
        shared = &infos[target].hidden;
      if (shared)
        for (int32_t l = from + 1; l < to; ++l)
          if (!(*shared)[l]) (*shared)[l] = graph.CreateHiddenNode(l);
      TLvlGraphNode* prev = source;
      for (int32_t l = from + 1; l <= to; ++l) {
        TLvlGraphNode* next = l == to ? target : shared ? (*shared)[l] : graph.CreateHiddenNode(l);
        TLvlGraphEdge* segment = graph.GetEdge(prev, next, true);
        segment->SetWeight(segment->Weight() + weight);
        if (!segment->Data()) segment->SetData(data);
        prev = next;
      }
    }
  }
}

std::vector<std::string> VisibleNeighbours(const TLvlGraph& graph, int32_t count) {
  std::vector<std::string> result;
  TLvlGraphNodeArray nodes;
  for (int32_t i = 0; i < count; ++i) {
    graph.Nodes(i)->GetVisibleSourceNodes(nodes);
    std::string text = NodeArrayAsString(nodes) + " > " + graph.Nodes(i)->Caption() + " > ";
    graph.Nodes(i)->GetVisibleTargetNodes(nodes);
    result.push_back(text + NodeArrayAsString(nodes));
  }
  return result;
}

// Random graphs with cycles, self-loops and long edges, whole-number weights (exact in single
// precision) and Data on some edges; levelled and split twice, the second time in the other
// direction, so that chain edges of the first split become long and are split again.
TEST(SplitLongEdgesTest, MatchesThePlainFormAndKeepsWhatTheGraphMeans) {
  std::mt19937 random(11);
  auto below = [&](int32_t n) { return static_cast<int32_t>(random() % static_cast<uint32_t>(n)); };
  for (int32_t round = 0; round < 100; ++round) {
    for (TLvlGraphEdgeSplitMode mode : kAllModes) {
      SCOPED_TRACE("round " + std::to_string(round) + " mode " + std::to_string(mode));
      TLvlGraph product;
      TLvlGraph reference;
      const int32_t nodes = 2 + below(20);
      for (int32_t i = 0; i < nodes; ++i) {
        product.GetNode(std::to_string(i), true);
        reference.GetNode(std::to_string(i), true);
      }
      for (int32_t e = below(3 * nodes); e > 0; --e) {
        int32_t a = below(nodes);
        int32_t b = below(nodes);
        if (below(5) != 0 && a > b) std::swap(a, b);
        const float weight = static_cast<float>(below(4));
        const char* data = below(3) == 0 ? Tag("d" + std::to_string(e)) : nullptr;
        for (TLvlGraph* graph : {&product, &reference}) {
          TLvlGraphEdge* edge = graph->GetEdge(std::to_string(a), std::to_string(b), true);
          edge->SetWeight(weight);
          if (data) edge->SetData(const_cast<char*>(data));
        }
      }
      const bool highLevels = below(2) == 1;
      product.AssignLevels(highLevels);
      reference.AssignLevels(highLevels);
      std::vector<float> inWeights;
      std::vector<float> outWeights;
      for (const TLvlGraphNode* node : product.NodeList()) {
        inWeights.push_back(node->InWeight());
        outWeights.push_back(node->OutWeight());
      }
      const std::vector<std::string> neighbours = VisibleNeighbours(product, nodes);

      const int64_t counted = product.HiddenNodesToSplit(mode);
      {
        // The chain edges are made without looking them up: the same edges, reported in the
        // same order, as when each is asked for.
        TReportLog productLog(product);
        TReportLog referenceLog(reference);
        product.SplitLongEdges(mode);
        ReferenceSplitLongEdges(reference, mode);
        ASSERT_EQ(productLog.entries, referenceLog.entries);
      }
      ASSERT_EQ(DescribeLevels(product), DescribeLevels(reference));
      ASSERT_EQ(DescribeChains(product), DescribeChains(reference));
      EXPECT_EQ(product.NodeCount() - nodes, counted);

      EXPECT_EQ(VisibleNeighbours(product, nodes), neighbours);
      for (int32_t i = 0; i < product.NodeCount(); ++i) {
        const TLvlGraphNode* node = product.Nodes(i);
        if (i < nodes) {
          EXPECT_EQ(node->InWeight(), inWeights[i]);
          EXPECT_EQ(node->OutWeight(), outWeights[i]);
        } else {
          EXPECT_EQ(node->InWeight(), node->OutWeight());
        }
        for (const TLvlGraphEdge* edge : node->OutEdgeList())
          if (mode != lgesNone && !edge->BackEdge()) {
            EXPECT_EQ(edge->Target()->Level()->Index() - node->Level()->Index(), 1);
          }
      }

      // Without cycles the same levels come again and there is nothing left to split. (A cycle
      // may be broken elsewhere next time: the chains changed the order of edge lists.)
      bool acyclic = true;
      for (const TLvlGraphNode* node : reference.NodeList())
        for (const TLvlGraphEdge* edge : node->OutEdgeList()) acyclic = acyclic && !edge->BackEdge();
      if (acyclic) {
        TReportLog log(product);
        product.AssignLevels(highLevels);
        product.SplitLongEdges(mode);
        EXPECT_TRUE(log.entries.empty());
      }

      product.AssignLevels(!highLevels);
      reference.AssignLevels(!highLevels);
      const int64_t before = product.NodeCount();
      const int64_t countedAgain = product.HiddenNodesToSplit(mode);
      product.SplitLongEdges(mode);
      EXPECT_EQ(product.NodeCount() - before, countedAgain);
      ReferenceSplitLongEdges(reference, mode);
      ASSERT_EQ(DescribeLevels(product), DescribeLevels(reference));
      ASSERT_EQ(DescribeChains(product), DescribeChains(reference));
    }
  }
}

// N long edges with distinct ends, s_i on level 0 to t_i on level i + 2: separate chains need
// 1 + 2 + ... + N hidden nodes, and no end is shared, so merging saves nothing.
std::unique_ptr<TLvlGraph> Staircase(int32_t n) {
  auto graph = std::make_unique<TLvlGraph>();
  graph->SetLevelCount(n + 2);
  for (int32_t i = 0; i < n; ++i) {
    TLvlGraphNode* source = graph->GetNode("s" + std::to_string(i), true);
    TLvlGraphNode* target = graph->GetNode("t" + std::to_string(i), true);
    source->SetLevel(graph->Levels(0));
    target->SetLevel(graph->Levels(i + 2));
    graph->GetEdge(source, target, true);
  }
  return graph;
}

TEST(SplitLongEdgesTest, ASplitOverTheBudgetIsRefusedBeforeAnythingChanges) {
  auto graph = Staircase(40);
  struct Case {
    TLvlGraphEdgeSplitMode mode;
    int64_t budget;
    bool refused;
  };
  const Case cases[] = {{lgesSeparate, 10, true}, {lgesMergeHighest, 10, true}, {lgesNone, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    const int64_t needed = graph->HiddenNodesToSplit(c.mode);
    const int32_t nodes = graph->NodeCount();
    TReportLog log(*graph);
    if (!c.refused) {
      graph->SplitLongEdges(c.mode, c.budget);
      continue;
    }
    const std::string name = c.mode == lgesSeparate ? "lgesSeparate" : "lgesMergeHighest";
    try {
      graph->SplitLongEdges(c.mode, c.budget);
      FAIL() << "not refused";
    } catch (const ELvlGraphError& error) {
      EXPECT_EQ(error.what(), "Splitting the long edges with " + name + " needs " + std::to_string(needed) +
                                  " hidden nodes, more than the 10 allowed: choose lgesNone or a split mode that "
                                  "merges long edges (lgesMergeSource, lgesMergeTarget, lgesMergeHighest), or allow "
                                  "more hidden nodes");
    }
    EXPECT_EQ(graph->NodeCount(), nodes);
    EXPECT_TRUE(log.entries.empty());
  }
  // Exactly at the budget it splits, with the count it named.
  const int64_t needed = graph->HiddenNodesToSplit(lgesSeparate);
  EXPECT_EQ(needed, 40 * 41 / 2);
  EXPECT_EQ(graph->HiddenNodesToSplit(lgesMergeSource), needed);
  const int32_t nodes = graph->NodeCount();
  graph->SplitLongEdges(lgesSeparate, needed);
  EXPECT_EQ(graph->NodeCount() - nodes, needed);
}

TEST(SplitLongEdgesTest, RunningOutOfMemoryNamesTheStepAndTheCount) {
  auto graph = Staircase(10);
  const int64_t needed = graph->HiddenNodesToSplit(lgesSeparate);
  int32_t made = 0;
  // The allocation of the 30th hidden node fails.
  graph->OnStructureChanged = [&](TLvlGraph*, TLvlGraphElement* element, TStructureOperation operation) {
    const auto* node = dynamic_cast<TLvlGraphNode*>(element);
    if (node && !node->Visible() && operation == soInsert && ++made == 30) throw std::bad_alloc();
  };
  try {
    graph->SplitLongEdges(lgesSeparate);
    FAIL() << "no error";
  } catch (const ELvlGraphError& error) {
    EXPECT_EQ(error.what(), "Out of memory while splitting the long edges with lgesSeparate: they need " +
                                std::to_string(needed) + " hidden nodes");
  }
}

}  // namespace
}  // namespace gozinto
