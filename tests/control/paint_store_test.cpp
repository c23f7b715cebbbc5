#include <gtest/gtest.h>

#include <QPainter>
#include <cmath>
#include <functional>
#include <random>
#include <string>

#include "control/line_coverage.h"
#include "control/paint_store.h"
#include "control_fixture.h"
#include "graph/read_options.h"
#include "layout/edge_ends.h"

namespace gozinto {
namespace {

class TTestControl : public TLvlGraphControl {
public:
  using TCustomLvlGraphControl::SetPixelPerWeight;
};

// Weighted edges, a cycle (Seat -> Car is a back edge), edges that skip levels (hidden nodes)
// and a part whose out-edges weigh nothing (Spoke's ends can be spread).
constexpr const char* kLines =
    "Car;Wheel;4\nCar;Axle;2\nBike;Wheel;2\nCar;Seat;1\nBike;Seat;1\nWheel;Spoke;0\nWheel;Rim;1\n"
    "Axle;Spoke;0\nRim;Spoke;0\nSeat;Car;1\nCar;Screw;3\nBike;Screw;1\nTrailer;Car;1\n";

// A laid-out control whose layout then stays as it is: later paints draw what a change left.
std::unique_ptr<TTestControl> FrozenControl() {
  auto control = std::make_unique<TTestControl>();
  control->resize(90, 40);
  TReadOptions options;
  options.weights = true;
  ReadEdges(*control->Graph(), kLines, options);
  control->show();
  QApplication::processEvents();
  control->AutoLayout();
  control->SetOptions(control->Options() & ~TLvlGraphCtrlOptions(lgoAutoLayout));
  return control;
}

std::string Describe(const TRect32& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + " ";
}

// What the paints leave in the model: every edge's DrawnAt and every node's CaptionRect.
std::string Stored(const TLvlGraph& graph) {
  std::string edges = "edges ", captions = "captions ";
  for (const TLvlGraphNode* node : graph.NodeList()) {
    captions += Describe(node->CaptionRect());
    for (const TLvlGraphEdge* edge : node->OutEdgeList()) edges += Describe(edge->DrawnAt());
  }
  return edges + "| " + captions;
}

struct TPaintMode {
  const char* what;
  std::function<QImage(TTestControl&)> paint;
};

QImage RenderTenth(TTestControl& control) {
  const QPoint size = control.GetGraphSize();
  QImage picture(static_cast<int>(std::ceil(size.x() * 0.1)), static_cast<int>(std::ceil(size.y() * 0.1)),
                 QImage::Format_RGB32);
  // The background covers the pixels whose middle it covers: the last column may stay.
  picture.fill(Qt::white);
  QPainter painter(&picture);
  control.RenderScaled(painter, 0.1f);
  return picture;
}

const TPaintMode kModes[] = {
    {"the window at 100 %", [](TTestControl& c) { return test::Paint(c); }},
    {"the window at 50 %",
     [](TTestControl& c) {
       c.SetZoom(0.5f);
       return test::Paint(c);
     }},
    // Far out: edges and nodes collapse onto device pixels.
    {"the drawing at a tenth", RenderTenth},
};

// A paint after nothing but a write that moves the geometry serial: it can keep nothing it
// stored, so it gives what storing afresh gives.
std::pair<std::string, QImage> PaintAfresh(TTestControl& control, const TPaintMode& mode) {
  TLvlGraph& graph = *control.Graph();
  TLvlGraphNode* node = graph.Nodes(0);
  const uint64_t serial = graph.GeometrySerial();
  node->SetDrawPosition(node->DrawPosition());
  EXPECT_NE(graph.GeometrySerial(), serial);
  QImage image = mode.paint(control);
  return {Stored(graph), image};
}

TEST(PaintStoreTest, APaintAfterAnyChangeStoresAndDrawsWhatStoringAfreshDoes) {
  struct Case {
    const char* what;
    std::function<void(TTestControl&)> change;
    // At 100 %: whether the stored ends or rectangles move.
    bool moves;
  };
  auto node = [](TTestControl& c, const char* caption) { return c.Graph()->GetNode(caption, false); };
  const Case cases[] = {
      {"nothing", [](TTestControl&) {}, false},
      {"a scroll",
       [](TTestControl& c) {
         c.SetScrollLeft(30);
         c.SetScrollTop(20);
       },
       true},
      {"an edge's weight", [&](TTestControl& c) { node(c, "Axle")->OutEdges(0)->SetWeight(5); }, true},
      {"the pixels per weight", [](TTestControl& c) { c.SetPixelPerWeight(c.PixelPerWeight() * 2); }, true},
      {"the node width", [](TTestControl& c) { c.NodeStyle()->SetWidth(31); }, true},
      {"spread edge ends", [](TTestControl& c) { c.SetOptions(c.Options() | lgoSpreadEdgeEnds); }, true},
      {"a level's place",
       [&](TTestControl& c) {
         TLvlGraphLevel* level = node(c, "Wheel")->Level();
         level->SetDrawPosition(level->DrawPosition() + 15);
       },
       true},
      {"a node's place",
       [&](TTestControl& c) { node(c, "Axle")->SetDrawPosition(node(c, "Axle")->DrawPosition() + 7); }, true},
      {"a node's size", [&](TTestControl& c) { node(c, "Seat")->SetDrawSize(node(c, "Seat")->DrawSize() + 6); }, true},
      {"a node hidden", [&](TTestControl& c) { node(c, "Rim")->SetVisible(false); }, true},
      {"the caption scale", [](TTestControl& c) { c.NodeStyle()->SetCaptionScale(1.5f); }, true},
      {"the caption side", [](TTestControl& c) { c.NodeStyle()->SetCaptionPosition(lgncLeft); }, true},
      {"the gap above nodes", [](TTestControl& c) { c.NodeStyle()->SetGapTop(9); }, true},
      {"the font",
       [](TTestControl& c) {
         QFont font = c.font();
         font.setPixelSize(17);
         c.setFont(font);
       },
       true},
      // Written from outside: the paint puts back what it draws.
      {"an edge's DrawnAt", [&](TTestControl& c) { node(c, "Wheel")->OutEdges(0)->SetDrawnAt({1, 2, 3, 4}); }, false},
      {"a caption's rectangle", [&](TTestControl& c) { node(c, "Car")->SetCaptionRect({1, 2, 3, 4}); }, false},
      {"an edge added", [](TTestControl& c) { c.Graph()->GetEdge("Screw", "Axle", true); }, true},
      {"an edge removed", [&](TTestControl& c) { delete node(c, "Car")->OutEdges(0); }, true},
  };
  for (const TPaintMode& mode : kModes) {
    SCOPED_TRACE(mode.what);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      auto control = FrozenControl();
      ASSERT_GT(control->ScrollLeftMax(), 30);
      ASSERT_GT(control->ScrollTopMax(), 20);
      mode.paint(*control);
      const std::string before = Stored(*control->Graph());
      c.change(*control);
      mode.paint(*control);
      const std::string stored = Stored(*control->Graph());
      if (&mode == &kModes[0]) {
        EXPECT_EQ(stored != before, c.moves);
      }
      // Once more with nothing changed: what the paint kept. (The first picture's size may
      // still follow the captions of the paint before.)
      const QImage image = mode.paint(*control);
      EXPECT_EQ(Stored(*control->Graph()), stored);
      const auto [afresh, afreshImage] = PaintAfresh(*control, mode);
      EXPECT_EQ(stored, afresh);
      EXPECT_TRUE(image == afreshImage);
    }
  }
}

// The edge ends as the plain walk sets them: levels, nodes and their out- and in-edges in
// list order, each edge's ends written on the element as they are found. Returns every
// edge's DrawnAt in visiting order.
std::vector<TRect32> PlainEdgeEnds(TLvlGraph& graph, const TEdgeEndsInputs& inputs) {
  const int32_t scrollLeft = inputs.basis.scrollLeft, scrollTop = inputs.basis.scrollTop;
  const int32_t width = inputs.nodeWidth;
  for (const TLvlGraphLevel* level : graph.LevelList())
    for (const TLvlGraphNode* node : level->NodeList()) {
      const int32_t center = static_cast<int32_t>(node->DrawCenter()) - scrollTop;
      TBandSlices outSlices(center, node->OutWeight(), inputs.pixelPerWeight);
      for (TLvlGraphEdge* edge : node->OutEdgeList()) {
        const TLvlGraphNode* target = edge->Target();
        int32_t x1 = level->DrawPosition() - scrollLeft;
        int32_t x2 = target->Level()->DrawPosition() - scrollLeft;
        if (target->Level()->Index() > level->Index()) {
          x1 += node->Visible() ? width : width / 2;
          if (!target->Visible()) x2 += width / 2;
        } else {
          if (!node->Visible()) x1 += width / 2;
          x2 += target->Visible() ? width : width / 2;
        }
        edge->SetDrawnAt(TRect32{x1, outSlices.Next(edge->Weight()), x2, edge->DrawnAt().bottom});
      }
      TBandSlices inSlices(center, node->InWeight(), inputs.pixelPerWeight);
      for (TLvlGraphEdge* edge : node->InEdgeList()) {
        TRect32 at = edge->DrawnAt();
        at.bottom = inSlices.Next(edge->Weight());
        edge->SetDrawnAt(at);
      }
      if (inputs.spreadEdgeEnds) SpreadEdgeEnds(*node, scrollTop);
    }
  std::vector<TRect32> ends;
  for (const TLvlGraphLevel* level : graph.LevelList())
    for (const TLvlGraphNode* node : level->NodeList())
      for (const TLvlGraphEdge* edge : node->OutEdgeList()) ends.push_back(edge->DrawnAt());
  return ends;
}

std::vector<TRect32> DrawnAts(const TLvlGraph& graph) {
  std::vector<TRect32> ends;
  for (const TLvlGraphLevel* level : graph.LevelList())
    for (const TLvlGraphNode* node : level->NodeList())
      for (const TLvlGraphEdge* edge : node->OutEdgeList()) ends.push_back(edge->DrawnAt());
  return ends;
}

// The store keeps who is linked to whom while only places, sizes and weights change, and
// reads the elements in its own order: every round of random changes to a random graph
// (weights with fractions and of 0, hidden nodes, back edges and edges within a level,
// nodes without edges, spread ends, scroll offsets) must leave the DrawnAt the plain walk
// sets, and the store's arrays must describe them.
TEST(PaintStoreTest, StoredEdgeEndsAreThoseOfThePlainWalkOnRandomGraphs) {
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    auto uniform = [&](int64_t low, int64_t high) { return std::uniform_int_distribution<int64_t>(low, high)(random); };
    TLvlGraph graph;
    const auto nodeCount = static_cast<int32_t>(uniform(1, 40));
    for (int32_t i = 0; i < nodeCount; ++i) graph.GetNode("n" + std::to_string(i), true);
    const auto levels = static_cast<int32_t>(uniform(1, 6));
    graph.SetLevelCount(levels);
    for (TLvlGraphNode* node : graph.NodeList())
      node->SetLevel(graph.Levels(static_cast<int32_t>(uniform(0, levels - 1))));
    auto addEdge = [&] {
      TLvlGraphNode* source = graph.Nodes(static_cast<int32_t>(uniform(0, graph.NodeCount() - 1)));
      TLvlGraphNode* target = graph.Nodes(static_cast<int32_t>(uniform(0, graph.NodeCount() - 1)));
      graph.GetEdge(source, target, true);
    };
    for (int64_t i = uniform(0, 120); i > 0; --i) addEdge();
    const float weights[] = {0, 0, 0.5f, 1, 1.25f, 3, 7.75f};
    auto changeGeometry = [&] {
      for (TLvlGraphLevel* level : graph.LevelList()) level->SetDrawPosition(static_cast<int32_t>(uniform(0, 400)));
      for (TLvlGraphNode* node : graph.NodeList()) {
        node->SetDrawPosition(static_cast<int32_t>(uniform(-20, 600)));
        node->SetDrawSize(static_cast<int32_t>(uniform(0, 60)));
        for (TLvlGraphEdge* edge : node->OutEdgeList()) edge->SetWeight(weights[uniform(0, 6)]);
      }
    };
    changeGeometry();
    TStoredEdgeEnds store;
    for (int round = 0; round < 8; ++round) {
      SCOPED_TRACE("round " + std::to_string(round));
      switch (uniform(0, 5)) {
        case 0: graph.Nodes(static_cast<int32_t>(uniform(0, graph.NodeCount() - 1)))->SetVisible(uniform(0, 1) == 1); break;
        case 1: addEdge(); break;
        case 2: {
          TLvlGraphLevel* level = graph.Levels(static_cast<int32_t>(uniform(0, levels - 1)));
          if (level->Count() > 1) level->MoveNode(level->Nodes(0), level->Count() - 1);
          break;
        }
        default: changeGeometry();
      }
      // The first store after a change of the elements walks them; the second of the same
      // elements, after a change of places and weights, links them; later ones reuse the links.
      for (const bool moved : {false, true}) {
        SCOPED_TRACE(moved ? "moved" : "as changed");
        if (moved) changeGeometry();
        TEdgeEndsInputs inputs{TStoreBasis{&graph, graph.NodeOrderSerial(), graph.GeometrySerial(),
                                           static_cast<int32_t>(uniform(0, 50)), static_cast<int32_t>(uniform(0, 50))},
                               static_cast<int32_t>(uniform(1, 30)), uniform(0, 1) ? 1.0f : 2.5f, uniform(0, 1) == 1};
        const std::vector<TRect32> expected = PlainEdgeEnds(graph, inputs);
        // Every end written elsewhere first: the store must put all of them back.
        for (TLvlGraphNode* node : graph.NodeList())
          for (TLvlGraphEdge* edge : node->OutEdgeList()) edge->SetDrawnAt({-1, -2, -3, -4});
        inputs.basis.geometry = graph.GeometrySerial();
        StoreEdgeEnds(graph, inputs, store);
        ASSERT_TRUE(DrawnAts(graph) == expected);
        ASSERT_TRUE(store.at == expected);
        ASSERT_EQ(store.inputs.basis.geometry, graph.GeometrySerial());
        size_t slot = 0, visible = 0;
        for (int32_t l = 0; l < graph.LevelCount(); ++l) {
          ASSERT_EQ(store.levelStarts[l], visible);
          for (const TLvlGraphNode* node : graph.Levels(l)->NodeList()) {
            if (node->Visible()) {
              ASSERT_EQ(store.nodes[visible], node);
              ASSERT_EQ(store.nodeTops[visible], node->DrawPosition());
              ASSERT_EQ(store.nodeSizes[visible++], node->DrawSize());
            }
            for (const TLvlGraphEdge* edge : node->OutEdgeList()) {
              ASSERT_EQ(store.edges[slot], edge);
              ASSERT_EQ(store.forward[slot] == 1, edge->Target()->Level()->Index() > l);
              ASSERT_EQ(store.thickness[slot++],
                        static_cast<uint32_t>(RoundHalfEven(edge->Weight() * inputs.pixelPerWeight) + 1));
            }
          }
        }
        ASSERT_EQ(slot, store.edges.size());
        ASSERT_EQ(store.levelStarts.back(), visible);
      }
    }
  }
}

TEST(PaintStoreTest, HandlersSeeAndChangeTheStoredGeometryAsEver) {
  // A handler moves a level after the edges were stored: the captions follow in the same
  // paint, the edges in the next.
  auto control = FrozenControl();
  test::Paint(*control);
  TLvlGraphNode* wheel = control->Graph()->GetNode("Wheel", false);
  const TRect32 caption = wheel->CaptionRect();
  const TRect32 edge = wheel->OutEdges(0)->DrawnAt();
  control->OnDrawStep = [&](TCustomLvlGraphControl*, TLvlGraphDrawStep step, bool&) {
    if (step == lgdsNormalEdges) wheel->Level()->SetDrawPosition(wheel->Level()->DrawPosition() + 10);
  };
  test::Paint(*control);
  control->OnDrawStep = nullptr;
  EXPECT_EQ(wheel->CaptionRect().left, caption.left + 10);
  EXPECT_EQ(wheel->OutEdges(0)->DrawnAt().left, edge.left);
  test::Paint(*control);
  EXPECT_EQ(wheel->OutEdges(0)->DrawnAt().left, edge.left + 10);
  EXPECT_EQ(wheel->CaptionRect().left, caption.left + 10);

  // A paint whose handler skips the captions stores none; the next one stores them for its
  // own offsets.
  control->SetScrollTop(20);
  control->OnDrawStep = [](TCustomLvlGraphControl*, TLvlGraphDrawStep step, bool& skip) {
    skip = step == lgdsNodeCaptions;
  };
  test::Paint(*control);
  EXPECT_EQ(wheel->CaptionRect().top, caption.top);
  control->OnDrawStep = nullptr;
  test::Paint(*control);
  EXPECT_EQ(wheel->CaptionRect().top, caption.top - 20);
}

// The look far out: every edge the line between the device pixels of its ends (as the line
// coverage steps it), in its colour, back edges over forward ones; an edge a handler moved is
// drawn where it went; nodes without a shape are not drawn.
TEST(PaintStoreTest, FarOutEdgesAreTheLinesBetweenTheirEndPixels) {
  auto control = FrozenControl();
  control->NodeStyle()->SetShape(lgnsNone);
  control->EdgeStyle()->SetColor(0x0000C0);      // red
  control->EdgeStyle()->SetBackColor(0xC00000);  // blue
  TLvlGraphEdge* moved = control->Graph()->GetNode("Wheel", false)->OutEdges(0);
  const TRect32 far{100, 10, 100, 300};
  control->OnDrawStep = [&](TCustomLvlGraphControl*, TLvlGraphDrawStep step, bool&) {
    if (step == lgdsNormalEdges) moved->SetDrawnAt(far);
  };
  const QImage picture = RenderTenth(*control);
  ASSERT_EQ(moved->DrawnAt(), far);
  auto pixel = [](int32_t v) { return static_cast<int>(std::floor((v + 0.5) * static_cast<double>(0.1f))); };
  const QRect area(QPoint(0, 0), picture.size());
  TLineCoverage lines[2];  // forward, back
  for (TLineCoverage& kind : lines) kind.Reset(area);
  int backEdges = 0;
  for (const TLvlGraphNode* node : control->Graph()->NodeList())
    for (const TLvlGraphEdge* edge : node->OutEdgeList()) {
      const bool back = edge->Source()->Level()->Index() >= edge->Target()->Level()->Index();
      backEdges += back ? 1 : 0;
      const TRect32 at = edge->DrawnAt();
      lines[back ? 1 : 0].AddLine(pixel(at.left), pixel(at.top), pixel(at.right), pixel(at.bottom));
    }
  ASSERT_GT(backEdges, 0);
  QImage expected(picture.size(), QImage::Format_RGB32);
  expected.fill(Qt::white);
  lines[0].Paint(expected, qRgb(0xC0, 0, 0));
  lines[1].Paint(expected, qRgb(0, 0, 0xC0));
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      ASSERT_EQ(picture.pixel(x, y) & 0xFFFFFF, expected.pixel(x, y) & 0xFFFFFF) << x << "," << y;
  // The moved edge runs down the column of x = 100.
  ASSERT_GT(picture.width(), pixel(far.left));
  for (int y = pixel(far.top); y <= pixel(far.bottom) && y < picture.height(); ++y)
    EXPECT_NE(picture.pixel(pixel(far.left), y), qRgb(255, 255, 255)) << y;
}

}  // namespace
}  // namespace gozinto
