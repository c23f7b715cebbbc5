// The layout dump handed on in pieces, as the export writes it to its file.

#include "tools/layout_dump.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <string>
#include <vector>

#include "graph/lvl_graph.h"
#include "test_support.h"

namespace {

using namespace gozinto;

// A graph whose dump is a few megabytes, levelled, split and with a node removed, so the
// node indexes are not the creation order.
std::unique_ptr<TLvlGraph> LargeGraph() {
  std::string lines;
  for (int i = 0; i < 15000; ++i)
    lines += "Assembly " + std::to_string(i % 900) + ";Part \"" + std::to_string((i * 7919) % 9000) + "\"\n" +
             (i % 50 == 0 ? "Product;Assembly " + std::to_string(i % 900) + "\n" : "");
  std::unique_ptr<TLvlGraph> graph = test::MakeGraph(lines);
  delete graph->Nodes(3);
  graph->AssignLevels(false);
  graph->SplitLongEdges(lgesSeparate);
  return graph;
}

TEST(LayoutDump, PiecesMakeTheWholeDump) {
  const std::unique_ptr<TLvlGraph> graph = LargeGraph();
  const TLayoutDumpHeader header{.textHeight = 13, .headerHeight = 20, .clientHeight = 600, .screenHeight = 1080,
                                 .pixelPerWeight = 2.5f};
  std::vector<std::string> pieces;
  WriteLayoutDumpJson(*graph, header, [&](std::string_view piece) { pieces.emplace_back(piece); });
  const std::string whole = LayoutDumpJson(*graph, header);

  std::string joined;
  for (const std::string& piece : pieces) joined += piece;
  EXPECT_EQ(joined, whole);
  ASSERT_GT(pieces.size(), 2u) << "a dump of " << whole.size() << " bytes came in one piece";
  for (const std::string& piece : pieces) {
    EXPECT_FALSE(piece.empty());
    EXPECT_LT(piece.size(), (size_t{1} << 20) + 4096);
  }

  // What the pieces make is the graph: every node, level place and edge, targets by index.
  const QJsonObject dump = QJsonDocument::fromJson(QByteArray::fromStdString(joined)).object();
  const QJsonArray nodes = dump[QStringLiteral("nodes")].toArray();
  ASSERT_EQ(nodes.size(), graph->NodeCount());
  const QJsonObject last = nodes.last().toObject();
  const TLvlGraphNode* lastNode = graph->Nodes(graph->NodeCount() - 1);
  EXPECT_EQ(last[QStringLiteral("caption")].toString().toStdString(), lastNode->Caption());
  EXPECT_EQ(last[QStringLiteral("level")].toInt(), lastNode->Level()->Index());
  EXPECT_EQ(last[QStringLiteral("index_in_level")].toInt(), lastNode->Level()->IndexOf(lastNode));
  int64_t edges = 0;
  for (const TLvlGraphNode* node : graph->NodeList()) edges += node->OutEdgeCount();
  const QJsonArray edgeList = dump[QStringLiteral("edges")].toArray();
  ASSERT_EQ(edgeList.size(), edges);
  const TLvlGraphEdge* lastEdge = nullptr;
  for (const TLvlGraphNode* node : graph->NodeList())
    if (node->OutEdgeCount() > 0) lastEdge = node->OutEdges(node->OutEdgeCount() - 1);
  const QJsonObject lastEdgeDump = edgeList.last().toObject();
  EXPECT_EQ(graph->Nodes(lastEdgeDump[QStringLiteral("target")].toInt()), lastEdge->Target());
  EXPECT_EQ(graph->Nodes(lastEdgeDump[QStringLiteral("source")].toInt()), lastEdge->Source());
}

// Weights are written in the shortest form that reads back exactly, whole numbers included.
TEST(LayoutDump, WeightsInTheirShortestExactForm) {
  const std::vector<std::pair<float, std::string>> cases = {
      {0.0f, "0"},          {1.0f, "1"},       {9999.0f, "9999"},   {10000.0f, "10000"},
      {123456.0f, "123456"}, {1e6f, "1e+06"},   {2.5f, "2.5"},       {0.1f, "0.10000000149011612"},
      {1e9f, "1e+09"},      {9999.5f, "9999.5"},
  };
  for (const auto& [weight, text] : cases) {
    std::unique_ptr<TLvlGraph> graph = test::MakeGraph("A;B");
    TLvlGraphNode* source = graph->Nodes(0)->OutEdgeCount() > 0 ? graph->Nodes(0) : graph->Nodes(1);
    source->OutEdges(0)->SetWeight(weight);
    const std::string dump = LayoutDumpJson(*graph, {});
    EXPECT_NE(dump.find("\"weight\":" + text + "}"), std::string::npos) << text << " in " << dump;
  }
}

}  // namespace
