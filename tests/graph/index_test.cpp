// The caption and edge indexes must answer exactly what the plain list scans answer.

#include <gtest/gtest.h>

#include <random>

#include "graph/lvl_graph.h"

namespace gozinto {
namespace {

TLvlGraphNode* ScanNodes(const TLvlGraph& graph, std::string_view caption) {
  for (int32_t i = graph.NodeCount() - 1; i >= 0; --i)
    if (SameCaption(graph.Nodes(i)->Caption(), caption, graph.CaseSensitive())) return graph.Nodes(i);
  return nullptr;
}

TLvlGraphEdge* ScanOutEdges(const TLvlGraphNode* source, const TLvlGraphNode* target) {
  for (TLvlGraphEdge* edge : source->OutEdgeList())
    if (edge->Target() == target) return edge;
  return nullptr;
}

TEST(IndexTest, IndexesAgreeWithScansOverRandomCreateAndDestroy) {
  const std::vector<std::string> captions = {"a", "A", "b", "B", "ab", "aB", "", "\xC3\xA4", "\xC3\x84", "z"};
  std::mt19937 random(7);
  auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
  for (int round = 0; round < 40; ++round) {
    TLvlGraph graph;
    graph.SetLevelCount(2);
    for (int step = 0; step < 300; ++step) {
      switch (pick(6)) {
        case 0:
        case 1:
          graph.GetEdge(captions[pick(captions.size())], captions[pick(captions.size())], true);
          break;
        case 2:
          graph.CreateHiddenNode(static_cast<int32_t>(pick(2)));
          break;
        case 3:
          if (graph.NodeCount() > 0) delete graph.Nodes(static_cast<int32_t>(pick(graph.NodeCount())));
          break;
        case 4: {
          if (graph.NodeCount() == 0) break;
          TLvlGraphNode* node = graph.Nodes(static_cast<int32_t>(pick(graph.NodeCount())));
          if (node->OutEdgeCount() > 0) delete node->OutEdges(static_cast<int32_t>(pick(node->OutEdgeCount())));
          break;
        }
        case 5:
          graph.SetCaseSensitive(!graph.CaseSensitive());
          break;
      }
      for (const std::string& caption : captions)
        ASSERT_EQ(graph.GetNode(caption, false), ScanNodes(graph, caption)) << caption;
      for (TLvlGraphNode* source : graph.NodeList())
        for (TLvlGraphNode* target : graph.NodeList()) {
          ASSERT_EQ(source->FindOutEdge(target), ScanOutEdges(source, target));
          ASSERT_EQ(target->FindInEdge(source), ScanOutEdges(source, target));
        }
    }
  }
}

}  // namespace
}  // namespace gozinto
