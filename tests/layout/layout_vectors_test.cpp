// Every layout of the vectors in tests/data/vectors, reproduced by the GUI-free pipeline: read, role
// colours, levels, splitting, crossing minimisation, node sizes, both overlap passes and,
// where the settings ask for it, RGB colouring.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unordered_map>

#include "graph/input_file.h"
#include "graph/lvl_graph.h"
#include "graph/rounding.h"
#include "layout/crossings/minimize_crossings.h"
#include "layout/node_colors.h"
#include "layout/crossings/crossing_count.h"
#include "layout/random.h"
#include "test_data.h"

namespace gozinto {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::VectorsDir;

// The defaults are the settings that every named variant starts from. All fields but weights steer
// RunLayout; weights acts earlier, when the input is read.
struct TVariant {
  bool highLevels = true;
  TLvlGraphEdgeSplitMode splitMode = lgesMergeHighest;
  float captionScale = 1;
  int32_t gapTop = 2, gapBottom = 2;
  bool rgb = false;
  bool weights = false;
};

// The variant called "default" is not the plain TVariant: it changes five fields, while the others
// change one each. A name not listed here raises no error and yields the plain TVariant, that is
// high levels with lgesMergeHighest, so a new variant needs its own branch.
TVariant VariantSettings(const std::string& name) {
  TVariant v;
  if (name == "default") {
    v.highLevels = false;
    v.captionScale = 0.7f;
    v.gapTop = v.gapBottom = 1;
    v.rgb = true;
  } else if (name == "separate") {
    v.splitMode = lgesSeparate;
  } else if (name == "merge-source") {
    v.splitMode = lgesMergeSource;
  } else if (name == "merge-target") {
    v.splitMode = lgesMergeTarget;
  } else if (name == "none") {
    v.splitMode = lgesNone;
  } else if (name == "weights") {
    v.weights = true;
  }
  return v;
}

// Holds what the run reports besides the graph itself, so that CompareLayout can check the scale
// and the search statistics too.
struct TLayoutResult {
  float pixelPerWeight = 0;
  TMinimizeCrossingsStats stats;
};

// The steps of one auto-layout run that need no GUI, with the viewer's screen and client
// size and an empty control caption (header height 0).
TLayoutResult RunLayout(TLvlGraph& graph, const TVariant& v) {
  constexpr int32_t kTextHeight = 13;
  constexpr int32_t kHeaderHeight = 0;
  TLayoutResult result;
  graph.AssignLevels(v.highLevels);
  graph.SplitLongEdges(v.splitMode);
  MinimizeCrossings(graph, &result.stats);
  // The text height is added in front only, so a plain variant gets 2 + 13 = 15 in front and 2
  // behind, and "default" gets 14 and 1.
  const int32_t gapInFront = v.gapTop + kTextHeight;  // captions on top
  const int32_t gapBehind = v.gapBottom;
  // The half is added before rounding, which pushes sizes up: scale 1 gives 13.5 and so 14, scale
  // 0.7 gives about 9.6 and so 10.
  const int32_t minNodeSize = RoundHalfEven(static_cast<float>(kTextHeight) * v.captionScale + 0.5f);
  graph.ScaleNodeSizes(gapInFront, gapBehind, 2 * 1080, 1, 606 - kHeaderHeight, minNodeSize,
                       result.pixelPerWeight);
  // The first pass uses no header and gaps of 1, the second the real header and gaps. Both work on
  // the same graph, the second on what the first left, so their order is part of the expected
  // result.
  graph.MinimizeOverlappings(0, 1, 1, -1);
  graph.MinimizeOverlappings(kHeaderHeight, gapInFront, gapBehind, -1);
  // NodeCount is read after SplitLongEdges, so the palette also has room for nodes added by the
  // splitting. These colours come after the role colours the test set before the run.
  if (v.rgb) graph.SetNodeColors(BuildPalette(graph.NodeCount()));
  return result;
}

// Collects differences instead of stopping at the first, so that one run shows where a
// layout first went another way.
class TDiff {
public:
  // The two sides may differ in type as long as == accepts them. PrintToString also renders
  // vectors, so whole lists can be passed in one check.
  template <class A, class E>
  void Check(const std::string& what, const A& actual, const E& expected) {
    if (actual == expected) return;
    std::ostringstream text;
    text << what << ": got " << ::testing::PrintToString(actual) << ", expected "
         << ::testing::PrintToString(expected);
    lines_.push_back(text.str());
  }
  // The JSON number arrives as a double and is narrowed to float first; then the comparison is
  // exact, without tolerance. A stored 0.1 would never equal the float 0.1 if it stayed a double.
  void CheckWeight(const std::string& what, float actual, double expected) {
    Check(what, actual, static_cast<float>(expected));
  }
  // Shows the first 25 differences in the order they were checked: 40 differences give 25 lines
  // and "... 15 more".
  std::string Report() const {
    std::string text;
    for (size_t i = 0; i < lines_.size() && i < 25; ++i) text += lines_[i] + "\n";
    if (lines_.size() > 25) text += "... " + std::to_string(lines_.size() - 25) + " more\n";
    return text;
  }
  bool Empty() const { return lines_.empty(); }

private:
  std::vector<std::string> lines_;
};

// Turns node pointers into positions in the graph's node list, which mean the same in every run.
// Sorting removes the set's own order from the comparison, so the stored lists must be ascending.
std::vector<int64_t> Indexes(const TLvlGraph& graph, const TLvlGraphNodeSet& set) {
  std::vector<int64_t> indexes;
  for (TLvlGraphNode* node : set) indexes.push_back(graph.NodeList().IndexOf(node));
  std::sort(indexes.begin(), indexes.end());
  return indexes;
}

void CompareLayout(const TLvlGraph& graph, const TLayoutResult& result, const json& expected, TDiff& diff) {
  // Filled for every node before the levels and edges are compared, because operator[] would
  // quietly give index 0 to a node it does not know.
  std::unordered_map<const TLvlGraphNode*, int64_t> indexOf;
  for (int32_t i = 0; i < graph.NodeCount(); ++i) indexOf[graph.Nodes(i)] = i;

  const json& nodes = expected["nodes"];
  diff.Check("node count", static_cast<size_t>(graph.NodeCount()), nodes.size());
  // Nodes are paired by position, and the loop stops at the shorter side, so a wrong node count is
  // reported above without reading past either list.
  for (size_t i = 0; i < nodes.size() && i < static_cast<size_t>(graph.NodeCount()); ++i) {
    const TLvlGraphNode* node = graph.Nodes(static_cast<int32_t>(i));
    const json& e = nodes[i];
    const std::string at = "node " + std::to_string(i) + " ";
    diff.Check(at + "caption", node->Caption(), e["caption"].get<std::string>());
    diff.Check(at + "visible", node->Visible(), e["visible"].get<bool>());
    diff.Check(at + "level", node->Level()->Index(), e["level"].get<int32_t>());
    diff.Check(at + "index_in_level", node->Level()->IndexOf(node), e["index_in_level"].get<int32_t>());
    diff.Check(at + "draw_position", node->DrawPosition(), e["draw_position"].get<int32_t>());
    diff.Check(at + "draw_size", node->DrawSize(), e["draw_size"].get<int32_t>());
    const TColor16 c = node->Color();
    diff.Check(at + "color", std::vector<int32_t>{c.red, c.green, c.blue, c.alpha},
               e["color"].get<std::vector<int32_t>>());
    diff.CheckWeight(at + "in_weight", node->InWeight(), e["in_weight"].get<double>());
    diff.CheckWeight(at + "out_weight", node->OutWeight(), e["out_weight"].get<double>());
    diff.Check(at + "visible_sources", Indexes(graph, node->GetVisibleSourceNodeSet()),
               e["visible_sources"].get<std::vector<int64_t>>());
    diff.Check(at + "visible_targets", Indexes(graph, node->GetVisibleTargetNodeSet()),
               e["visible_targets"].get<std::vector<int64_t>>());
  }

  // The same order as index_in_level, but seen from the levels' own lists, so a node and its level
  // that disagree show up here.
  std::vector<std::vector<int64_t>> levels;
  for (const TLvlGraphLevel* level : graph.LevelList()) {
    levels.emplace_back();
    for (const TLvlGraphNode* node : level->NodeList()) levels.back().push_back(indexOf[node]);
  }
  diff.Check("levels", levels, expected["levels"].get<std::vector<std::vector<int64_t>>>());

  // Each edge becomes text such as "3->7 back 1.500000", so one check covers ends, direction flag,
  // weight and order. Edges run by source node and then by its out-edge list, and the stored list
  // must follow that order. Stored weights are narrowed to float before printing, as the graph's
  // are.
  std::vector<std::string> edges;
  std::vector<std::string> expectedEdges;
  for (const TLvlGraphNode* node : graph.NodeList())
    for (const TLvlGraphEdge* edge : node->OutEdgeList())
      edges.push_back(std::to_string(indexOf[edge->Source()]) + "->" + std::to_string(indexOf[edge->Target()]) +
                      (edge->BackEdge() ? " back " : " ") + std::to_string(edge->Weight()));
  for (const json& e : expected["edges"])
    expectedEdges.push_back(std::to_string(e["source"].get<int64_t>()) + "->" +
                            std::to_string(e["target"].get<int64_t>()) + (e["back_edge"].get<bool>() ? " back " : " ") +
                            std::to_string(static_cast<float>(e["weight"].get<double>())));
  diff.Check("edges", edges, expectedEdges);

  // Counted afresh from the final order instead of taken from the statistics.
  diff.Check("crossings", CountLevelCrossings(graph), expected["crossings"].get<int64_t>());
  diff.CheckWeight("pixel_per_weight", result.pixelPerWeight, expected["pixel_per_weight"].get<double>());

  // RunLayout minimises crossings once, so the first entry is the one to compare.
  const json& stats = expected["stats"][0];
  const TMinimizeCrossingsStats& s = result.stats;
  diff.Check("stats.searched", s.searched, stats["searched"].get<bool>());
  diff.Check("stats.steps", s.steps, stats["steps"].get<int64_t>());
  diff.Check("stats.switches", s.switches, stats["switches"].get<int64_t>());
  diff.Check("stats.shuffles", s.shuffles, stats["shuffles"].get<int64_t>());
  diff.Check("stats.passes", s.passes, stats["passes"].get<int64_t>());
  // The two counts are compared only after a search. Should one be absent then, -1 stands in,
  // which no real count can equal, and the check reports it.
  if (s.searched) {
    diff.Check("stats.start_crossings", s.startCrossings.value_or(-1), stats["start_crossings"].get<int64_t>());
    diff.Check("stats.best_crossings", s.bestCrossings.value_or(-1), stats["best_crossings"].get<int64_t>());
  }
}

struct TVectorCase {
  fs::path input;
  fs::path layout;
  std::string variant;
};

// Runs while the tests are being registered, before any of them starts. With the error code, a
// folder that cannot be opened yields no entries instead of an exception; HoldsEveryLayout then
// notices the shortfall.
std::vector<TVectorCase> FindVectors() {
  std::vector<TVectorCase> cases;
  std::error_code error;
  for (const char* folder : {"north", "synthetic"}) {
    for (const auto& entry : fs::directory_iterator(VectorsDir() / folder, error)) {
      const fs::path path = entry.path();
      if (path.extension() != ".json") continue;
      std::string stem = path.stem().string();  // <name>.<variant>
      // Split at the last dot, so a name may contain dots itself: "a.b.separate" gives the input
      // a.b.csv and the variant "separate". Variants of one name share that input.
      const size_t dot = stem.rfind('.');
      const std::string name = stem.substr(0, dot);
      cases.push_back({path.parent_path() / (name + ".csv"), path, stem.substr(dot + 1)});
    }
  }
  // Directory order is unspecified; sorting by path keeps the order of the tests stable.
  std::sort(cases.begin(), cases.end(), [](const auto& a, const auto& b) { return a.layout < b.layout; });
  return cases;
}

class VectorsTest : public ::testing::TestWithParam<TVectorCase> {};

TEST_P(VectorsTest, LayoutMatches) {
  const TVectorCase& c = GetParam();
  std::ifstream file(c.layout);
  ASSERT_TRUE(file) << c.layout;
  const json expected = json::parse(file);

  const TVariant variant = VariantSettings(c.variant);
  TLvlGraph graph;
  ReadGraphFile(graph, c.input.string(), TReadOptions{.weights = variant.weights, .fileName = {}});
  ColorNodesByRole(graph);
  // The crossing search draws from the process-wide generator. Without a fresh seed here the
  // layout would depend on the tests that ran before.
  ReseedRandom();
  const TLayoutResult result = RunLayout(graph, variant);

  TDiff diff;
  CompareLayout(graph, result, expected, diff);
  EXPECT_TRUE(diff.Empty()) << c.layout.filename() << "\n" << diff.Report();
}

// A vector file that goes missing takes its test with it, so no LayoutMatches case would fail for
// it. This count does, and it must be changed whenever vectors are added or removed.
TEST(VectorsFolderTest, HoldsEveryLayout) {
  EXPECT_EQ(FindVectors().size(), 220u);
}

INSTANTIATE_TEST_SUITE_P(Shared, VectorsTest, ::testing::ValuesIn(FindVectors()),
                         [](const ::testing::TestParamInfo<TVectorCase>& info) {
                           // Test names may hold only letters, digits and underscores, so
                           // "a.merge-source" becomes "a_merge_source". They must also be unique,
                           // so stems may not repeat across the two folders or differ in
                           // punctuation alone.
                           std::string name = info.param.layout.stem().string();
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

}  // namespace
}  // namespace gozinto
