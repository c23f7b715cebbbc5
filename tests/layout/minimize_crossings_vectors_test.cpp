// Every stored layout of the shared input vectors: the graph rebuilt up to crossing
// minimisation, then one run from a freshly seeded generator must give the stored level
// orders, crossing count and search counters.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "graph/lvl_graph.h"
#include "layout/crossing_count.h"
#include "layout/minimize_crossings.h"
#include "layout/random.h"
#include "vector_file.h"

namespace gozinto::test {
namespace {

// Paths are returned relative to the vector directory, which the test joins back on. The
// error_code forms of the iterator make an unreadable or missing directory end the walk instead of
// throwing, so the result may be empty. Sorting is needed because directory iteration has no
// specified order.
std::vector<std::string> LayoutFiles() {
  std::vector<std::string> files;
  const std::filesystem::path root(GOZINTO_VECTORS_DIR);
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(root, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
    if (it->path().extension() == ".json") files.push_back(std::filesystem::relative(it->path(), root).string());
  std::sort(files.begin(), files.end());
  return files;
}

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Null becomes nullopt rather than 0, so a counter that was never set stays distinct from one that
// reached zero.
std::optional<int64_t> OptionalInteger(const TJson& value) {
  if (value.kind == TJson::kNull) return std::nullopt;
  return value.integer;
}

class MinimizeCrossingsVectorTest : public testing::TestWithParam<std::string> {};

TEST_P(MinimizeCrossingsVectorTest, ReproducesTheStoredLayout) {
  const std::filesystem::path jsonPath = std::filesystem::path(GOZINTO_VECTORS_DIR) / GetParam();
  // "<name>.<variant>.json" belongs to "<name>.csv".
  const std::string stem = jsonPath.stem().string();
  // The split is at the last dot, so the base name may hold dots itself: "a.b.wide.json" gives
  // variant "wide" and "a.b.csv".
  const std::string variant = stem.substr(stem.rfind('.') + 1);
  const std::filesystem::path csvPath = jsonPath.parent_path() / (stem.substr(0, stem.rfind('.')) + ".csv");
  const TJson layout = ParseJson(ReadText(jsonPath));

  auto graph = RebuildBeforeMinimizing(csvPath.string(), variant, layout);

  // The rebuilt graph is the stored one up to the order inside the levels: nodes, hidden
  // nodes, levels, back edges and edge lists.
  const TJson& nodes = layout["nodes"];
  // The size is asserted first because the loop indexes the stored array by node number.
  ASSERT_EQ(static_cast<size_t>(graph->NodeCount()), nodes.items.size());
  for (int32_t i = 0; i < graph->NodeCount(); ++i) {
    const TLvlGraphNode* node = graph->Nodes(i);
    const TJson& stored = nodes[static_cast<size_t>(i)];
    ASSERT_EQ(node->Caption(), stored["caption"].text) << "node " << i;
    ASSERT_EQ(node->Visible(), stored["visible"].boolean) << "node " << i;
    ASSERT_EQ(node->Level()->Index(), stored["level"].integer) << "node " << i;
  }
  // One running index covers the out-edges of all nodes, so the stored edges must be listed by
  // source node and then in out-list order. The bound is checked before each read, and the final
  // comparison catches stored edges left over. Messages subtract 1 because the index has already
  // advanced.
  size_t edgeIndex = 0;
  const TJson& edges = layout["edges"];
  for (const TLvlGraphNode* node : graph->NodeList())
    for (const TLvlGraphEdge* edge : node->OutEdgeList()) {
      ASSERT_LT(edgeIndex, edges.items.size());
      const TJson& stored = edges[edgeIndex++];
      ASSERT_EQ(graph->NodeList().IndexOf(edge->Source()), stored["source"].integer) << "edge " << edgeIndex - 1;
      ASSERT_EQ(graph->NodeList().IndexOf(edge->Target()), stored["target"].integer) << "edge " << edgeIndex - 1;
      ASSERT_EQ(edge->BackEdge(), stored["back_edge"].boolean) << "edge " << edgeIndex - 1;
    }
  ASSERT_EQ(edgeIndex, edges.items.size());

  // The generator is shared state, so it is reset directly before the run; earlier draws in the
  // same process would otherwise change the shuffles and with them the orders and counters.
  ReseedRandom();
  TMinimizeCrossingsStats stats;
  MinimizeCrossings(*graph, &stats);

  const TJson& levels = layout["levels"];
  ASSERT_EQ(static_cast<size_t>(graph->LevelCount()), levels.items.size());
  for (int32_t i = 0; i < graph->LevelCount(); ++i) {
    // Levels are compared as positions in the graph's node list, which also tell apart nodes with
    // equal captions.
    std::vector<int64_t> expected, actual;
    for (const TJson& index : levels[static_cast<size_t>(i)].items) expected.push_back(index.integer);
    for (TLvlGraphNode* node : graph->Levels(i)->NodeList()) actual.push_back(graph->NodeList().IndexOf(node));
    EXPECT_EQ(actual, expected) << "level " << i;
  }
  // Counted anew from the final orders, independently of the counters the search reports.
  EXPECT_EQ(CountLevelCrossings(*graph), layout["crossings"].integer);
  const TJson& stored = layout["stats"][0];
  EXPECT_EQ(stats, (TMinimizeCrossingsStats{.searched = stored["searched"].boolean,
                                            .steps = stored["steps"].integer,
                                            .switches = stored["switches"].integer,
                                            .shuffles = stored["shuffles"].integer,
                                            .passes = stored["passes"].integer,
                                            .startCrossings = OptionalInteger(stored["start_crossings"]),
                                            .bestCrossings = OptionalInteger(stored["best_crossings"])}));
}

std::string TestName(const testing::TestParamInfo<std::string>& info) {
  std::string name;
  // Drops the five characters of ".json", which LayoutFiles guarantees. GoogleTest accepts only
  // letters, digits and underscores, so "sub/a-b.wide.json" becomes "sub_a_b_wide"; names must
  // stay distinct after this replacement.
  for (char c : info.param.substr(0, info.param.size() - 5))
    name += (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(Vectors, MinimizeCrossingsVectorTest, testing::ValuesIn(LayoutFiles()), TestName);
// Without this, GoogleTest reports a failure when LayoutFiles finds nothing and the suite has no
// instances.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(MinimizeCrossingsVectorTest);

}  // namespace
}  // namespace gozinto::test
