#include "layout/hit_index.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "graph/lvl_graph.h"

namespace gozinto {
namespace {

// What a geometry's chords look like.
enum class TChords {
  dense,      // small coordinates: many equal distances, crossings, shared ends
  copies,     // a few chords repeated on many edges, and shifted copies (parallels)
  steep,      // tall chords at coordinates in the millions, few pixels wide
  vertical,   // chords at most one pixel wide among ordinary ones
};

struct TGeometry {
  std::unique_ptr<TLvlGraph> graph = std::make_unique<TLvlGraph>();
  int64_t width = 0, height = 0;  // where the chords lie
};

// A random graph: levels with overlapping columns, nodes overlapping, empty, hidden, and
// edges with chords of the given kind (set directly, as a paint would store them).
TGeometry RandomGeometry(uint32_t seed, TChords kind) {
  std::mt19937 random(seed);
  auto uniform = [&](int64_t low, int64_t high) { return std::uniform_int_distribution<int64_t>(low, high)(random); };
  TGeometry g;
  TLvlGraph& graph = *g.graph;
  const auto levels = static_cast<int32_t>(uniform(1, 5));
  const int32_t nodes = static_cast<int32_t>(uniform(2, 60));
  for (int32_t i = 0; i < nodes; ++i) graph.GetNode("n" + std::to_string(i), true);
  graph.SetLevelCount(levels);
  for (int32_t l = 0; l < levels; ++l) graph.Levels(l)->SetDrawPosition(static_cast<int32_t>(uniform(0, 60)));
  for (TLvlGraphNode* node : graph.NodeList()) {
    node->SetLevel(graph.Levels(static_cast<int32_t>(uniform(0, levels - 1))));
    node->SetDrawPosition(static_cast<int32_t>(uniform(-10, 200)));
    node->SetDrawSize(static_cast<int32_t>(uniform(0, 40)));
    node->SetVisible(uniform(0, 5) > 0);
  }
  const bool big = kind == TChords::steep;
  g.width = big ? 3000 : 200;
  g.height = big ? 16000000 : 200;
  std::vector<TRect32> pool;
  for (int i = 0; i < 4 && kind == TChords::copies; ++i)
    pool.push_back({static_cast<int32_t>(uniform(0, 200)), static_cast<int32_t>(uniform(0, 200)),
                    static_cast<int32_t>(uniform(0, 200)), static_cast<int32_t>(uniform(0, 200))});
  const int32_t edges = static_cast<int32_t>(uniform(0, 150));
  for (int32_t i = 0; i < edges; ++i) {
    TLvlGraphNode* source = graph.Nodes(static_cast<int32_t>(uniform(0, nodes - 1)));
    TLvlGraphNode* target = graph.Nodes(static_cast<int32_t>(uniform(0, nodes - 1)));
    if (source == target) continue;
    TLvlGraphEdge* edge = graph.GetEdge(source, target, true);
    TRect32 at;
    switch (kind) {
      case TChords::dense:
        at = {static_cast<int32_t>(uniform(0, 200)), static_cast<int32_t>(uniform(0, 200)),
              static_cast<int32_t>(uniform(0, 200)), static_cast<int32_t>(uniform(0, 200))};
        break;
      case TChords::copies: {
        at = pool[uniform(0, 3)];
        if (uniform(0, 1)) {
          const auto dx = static_cast<int32_t>(uniform(-6, 6)), dy = static_cast<int32_t>(uniform(-6, 6));
          at = {at.left + dx, at.top + dy, at.right + dx, at.bottom + dy};
        }
        break;
      }
      case TChords::steep: {
        // Beside the end of a steep chord, where its float foot strays most, a short chord
        // that only a pruning too tight would prefer.
        if (!pool.empty() && uniform(0, 1)) {
          const TRect32 steep = pool[uniform(0, static_cast<int64_t>(pool.size()) - 1)];
          const auto x = static_cast<int32_t>(steep.left + uniform(-25, 25));
          const auto y = static_cast<int32_t>(steep.top + uniform(-25, 25));
          at = {x, y, static_cast<int32_t>(x + uniform(2, 5)), static_cast<int32_t>(y + uniform(2, 5))};
          break;
        }
        const auto x1 = static_cast<int32_t>(uniform(0, 3000));
        const auto x2 = static_cast<int32_t>(x1 + uniform(-300, 300));
        at = {x1, static_cast<int32_t>(uniform(0, 16000000)), x2, static_cast<int32_t>(uniform(0, 16000000))};
        pool.push_back(at);
        break;
      }
      case TChords::vertical: {
        const auto x1 = static_cast<int32_t>(uniform(0, 200));
        const auto x2 = uniform(0, 2) ? static_cast<int32_t>(x1 + uniform(-1, 1)) : static_cast<int32_t>(uniform(0, 200));
        at = {x1, static_cast<int32_t>(uniform(0, 200)), x2, static_cast<int32_t>(uniform(0, 200))};
        break;
      }
    }
    edge->SetDrawnAt(at);
  }
  return g;
}

// Points around the chords: anywhere, on and right beside chords (where the float foot of
// a steep chord is least exact), at whole distances from chord ends, and outside.
std::vector<std::pair<int32_t, int32_t>> QueryPoints(const TGeometry& g, uint32_t seed) {
  std::mt19937 random(seed ^ 0x9e3779b9u);
  auto uniform = [&](int64_t low, int64_t high) { return std::uniform_int_distribution<int64_t>(low, high)(random); };
  std::vector<std::pair<int32_t, int32_t>> points;
  const int64_t marginX = g.width / 4 + 20, marginY = g.height / 4 + 20;
  for (int i = 0; i < 150; ++i)
    points.emplace_back(static_cast<int32_t>(uniform(-marginX, g.width + marginX)),
                        static_cast<int32_t>(uniform(-marginY, g.height + marginY)));
  for (const TLvlGraphNode* node : g.graph->NodeList())
    for (const TLvlGraphEdge* edge : node->OutEdgeList()) {
      const TRect32 at = edge->DrawnAt();
      const double t = std::uniform_real_distribution<double>(-0.1, 1.1)(random);
      const auto x = static_cast<int32_t>(std::lround(at.left + t * (at.right - at.left)));
      const auto y = static_cast<int32_t>(std::lround(at.top + t * (at.bottom - at.top)));
      points.emplace_back(x + static_cast<int32_t>(uniform(-8, 8)), y + static_cast<int32_t>(uniform(-8, 8)));
      points.emplace_back(at.left + static_cast<int32_t>(uniform(-20, 20)), at.top + static_cast<int32_t>(uniform(-20, 20)));
      // Exactly 3, 4 and 5 pixels from an end: the mouse's usual reach.
      points.emplace_back(at.left + 3, at.top + 4);
      points.emplace_back(at.right, at.bottom - 5);
    }
  return points;
}

TEST(HitIndexTest, AnswersAsThePlainScanOnRandomGeometries) {
  const struct {
    const char* name;
    TChords kind;
  } kinds[] = {{"dense", TChords::dense}, {"copies", TChords::copies}, {"steep", TChords::steep},
               {"vertical", TChords::vertical}};
  for (const auto& kind : kinds) {
    for (uint32_t seed = 1; seed <= 60; ++seed) {
      SCOPED_TRACE(std::string(kind.name) + ", seed " + std::to_string(seed));
      const TGeometry g = RandomGeometry(seed, kind.kind);
      const TLvlGraph& graph = *g.graph;
      THitIndex index;
      index.BuildNodes(graph);
      index.BuildEdges(graph, 0, 0);
      ASSERT_TRUE(index.NodesMatch(graph));
      ASSERT_TRUE(index.EdgesMatch(graph, 0, 0));
      int mismatches = 0;
      for (const auto& [x, y] : QueryPoints(g, seed)) {
        for (const int32_t width : {1, 20}) {
          if (index.NodeAt(graph, x, y, width) != ScanNodeAt(graph, x, y, width)) ++mismatches;
        }
        int32_t scanned = 0, indexed = 0;
        const TLvlGraphEdge* expected = ScanEdgeAt(graph, x, y, scanned);
        const TLvlGraphEdge* found = index.EdgeAt(graph, x, y, 0, 0, indexed);
        if (found != expected || indexed != scanned) {
          ++mismatches;
          ADD_FAILURE() << "edge at (" << x << ", " << y << "): distance " << indexed << ", the scan's " << scanned;
        }
      }
      ASSERT_EQ(mismatches, 0);
    }
  }
}

TEST(HitIndexTest, NodesOverlappingAndEdgesAtEqualDistanceGoAsTheScanVisits) {
  // Two levels on the same column, nodes overlapping on both: the last level's last node
  // holding the point wins; three equal chords, the last edge's wins.
  TLvlGraph graph;
  for (const char* caption : {"a", "b", "c", "d"}) graph.GetNode(caption, true);
  graph.SetLevelCount(2);
  graph.GetNode("c", false)->SetLevel(graph.Levels(1));
  graph.GetNode("d", false)->SetLevel(graph.Levels(1));
  const struct {
    const char* caption;
    int32_t top, size;
  } spans[] = {{"a", 0, 50}, {"b", 10, 20}, {"c", 25, 10}, {"d", 20, 30}};
  for (const auto& s : spans) {
    graph.GetNode(s.caption, false)->SetDrawPosition(s.top);
    graph.GetNode(s.caption, false)->SetDrawSize(s.size);
  }
  TLvlGraphEdge* first = graph.GetEdge("a", "b", true);
  TLvlGraphEdge* second = graph.GetEdge("a", "c", true);
  TLvlGraphEdge* third = graph.GetEdge("c", "d", true);
  for (TLvlGraphEdge* edge : {first, second, third}) edge->SetDrawnAt({0, 100, 100, 100});
  THitIndex index;
  index.BuildNodes(graph);
  index.BuildEdges(graph, 0, 0);
  const struct {
    int32_t y;
    const char* node;
  } cases[] = {{5, "a"}, {15, "b"}, {22, "d"}, {27, "d"}, {49, "d"}, {50, nullptr}, {-1, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.y);
    const TLvlGraphNode* expected = c.node ? graph.GetNode(c.node, false) : nullptr;
    EXPECT_EQ(ScanNodeAt(graph, 3, c.y, 10), expected);
    EXPECT_EQ(index.NodeAt(graph, 3, c.y, 10), expected);
  }
  int32_t distance = 0;
  EXPECT_EQ(index.EdgeAt(graph, 50, 104, 0, 0, distance), third);  // level 1 comes first
  EXPECT_EQ(distance, 4);
  third->SetDrawnAt({0, 200, 100, 200});
  index.BuildEdges(graph, 0, 0);
  EXPECT_EQ(index.EdgeAt(graph, 50, 104, 0, 0, distance), second);  // then a's edges from the last
  EXPECT_EQ(ScanEdgeAt(graph, 50, 104, distance), second);
}

TEST(HitIndexTest, FollowsAScrolledPaintAndNoticesChanges) {
  const TGeometry g = RandomGeometry(7, TChords::dense);
  TLvlGraph& graph = *g.graph;
  THitIndex index;
  index.BuildNodes(graph);
  index.BuildEdges(graph, 0, 0);
  // A paint scrolled by (30, 70) stores every chord moved by the opposite.
  for (TLvlGraphNode* node : graph.NodeList())
    for (TLvlGraphEdge* edge : node->OutEdgeList()) {
      const TRect32 at = edge->DrawnAt();
      edge->SetDrawnAt({at.left - 30, at.top - 70, at.right - 30, at.bottom - 70});
    }
  ASSERT_TRUE(index.EdgesMatch(graph, 30, 70));
  EXPECT_FALSE(index.EdgesMatch(graph, 30, 71));
  for (const auto& [x, y] : QueryPoints(g, 7)) {
    int32_t scanned = 0, indexed = 0;
    const TLvlGraphEdge* expected = ScanEdgeAt(graph, x - 30, y - 70, scanned);
    EXPECT_EQ(index.EdgeAt(graph, x - 30, y - 70, 30, 70, indexed), expected);
    EXPECT_EQ(indexed, scanned);
  }
  // One chord moved by itself, one node moved or hidden: no longer a match.
  TLvlGraphEdge* edge = nullptr;
  for (TLvlGraphNode* node : graph.NodeList())
    if (node->OutEdgeCount() > 0) edge = node->OutEdges(0);
  ASSERT_NE(edge, nullptr);
  const TRect32 at = edge->DrawnAt();
  edge->SetDrawnAt({at.left + 1, at.top, at.right, at.bottom});
  EXPECT_FALSE(index.EdgesMatch(graph, 30, 70));
  ASSERT_TRUE(index.NodesMatch(graph));
  TLvlGraphNode* node = graph.Nodes(0);
  node->SetDrawPosition(node->DrawPosition() + 1);
  EXPECT_FALSE(index.NodesMatch(graph));
  node->SetDrawPosition(node->DrawPosition() - 1);
  node->SetVisible(!node->Visible());
  EXPECT_FALSE(index.NodesMatch(graph));
}

// A paint hands over the edges in visiting order with the chords it just stored: the index
// follows those instead of visiting the edges, through a scroll (every chord moved alike) and
// a single chord moved, and answers as the scan does throughout.
TEST(HitIndexTest, FollowingThePaintsChordsAnswersAsTheScan) {
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const TGeometry g = RandomGeometry(seed, TChords::dense);
    TLvlGraph& graph = *g.graph;
    std::vector<TLvlGraphEdge*> edges;
    for (const TLvlGraphLevel* level : graph.LevelList())
      for (const TLvlGraphNode* node : level->NodeList())
        for (TLvlGraphEdge* edge : node->OutEdgeList()) edges.push_back(edge);
    if (edges.empty()) continue;
    std::vector<TRect32> chords;
    auto move = [&](size_t first, size_t last, int32_t dx, int32_t dy) {
      chords.clear();
      for (size_t i = 0; i < edges.size(); ++i) {
        const TRect32 at = edges[i]->DrawnAt();
        if (i >= first && i < last) edges[i]->SetDrawnAt({at.left + dx, at.top + dy, at.right + dx, at.bottom + dy});
        chords.push_back(edges[i]->DrawnAt());
      }
    };
    THitIndex index;
    const struct {
      const char* what;
      size_t first, last;
      int32_t dx, dy;
      int64_t offsetX, offsetY;
    } steps[] = {{"as built", 0, 0, 0, 0, 0, 0},
                 {"scrolled", 0, edges.size(), -30, -70, 30, 70},
                 {"one chord moved", edges.size() / 2, edges.size() / 2 + 1, 5, -3, 30, 70}};
    for (const auto& step : steps) {
      SCOPED_TRACE(step.what);
      move(step.first, step.last, step.dx, step.dy);
      index.Follow(graph, step.offsetX, step.offsetY, edges, chords);
      for (const auto& [x, y] : QueryPoints(g, seed)) {
        const auto px = static_cast<int32_t>(x - step.offsetX), py = static_cast<int32_t>(y - step.offsetY);
        int32_t scanned = 0, indexed = 0;
        const TLvlGraphEdge* expected = ScanEdgeAt(graph, px, py, scanned);
        ASSERT_EQ(index.EdgeAt(graph, px, py, step.offsetX, step.offsetY, indexed), expected);
        ASSERT_EQ(indexed, scanned);
      }
    }
  }
}

TEST(HitIndexTest, WithoutEdgesOrNodesNothingIsFound) {
  TLvlGraph graph;
  THitIndex index;
  index.BuildNodes(graph);
  index.BuildEdges(graph, 0, 0);
  int32_t distance = 0;
  EXPECT_EQ(index.EdgeAt(graph, 5, 5, 0, 0, distance), nullptr);
  EXPECT_EQ(distance, std::numeric_limits<int32_t>::max());
  EXPECT_EQ(index.NodeAt(graph, 5, 5, 20), nullptr);
}

}  // namespace
}  // namespace gozinto
