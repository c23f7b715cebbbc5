/*
 * Cuts the surroundings of one part out of a small bill of materials: FocusParts picks the set
 * above or below the part, FillFocusGraph makes a graph of it, and its edges, weights and nodes
 * are compared.
 */
#include "bom/focus.h"

#include <gtest/gtest.h>

#include "bom/bom_fixture.h"
#include "graph/error.h"
#include "test_support.h"

namespace gozinto {
namespace {

using test::TBomFixture;

TEST(FocusTest, AFocusedGraphHoldsThePartItsSetAndTheLinksBetweenThem) {
  TBomFixture f("Car;Wheel;4\nCar;Axle;2\nAxle;Wheel;0.5\nWheel;Spoke;36\nCart;Wheel;2\nCart;Handle\n");
  const struct {
    const char* part;
    TFocusDirection direction;
    const char* edges;
  } cases[] = {
      {"Wheel", TFocusDirection::whereUsed, "Wheel->Car Wheel->Axle Wheel->Cart Axle->Car"},
      {"Car", TFocusDirection::explosion, "Wheel->Car Wheel->Axle Axle->Car Spoke->Wheel"},
      {"Handle", TFocusDirection::explosion, ""},
      {"Spoke", TFocusDirection::whereUsed, "Wheel->Car Wheel->Axle Wheel->Cart Axle->Car Spoke->Wheel"},
  };
  // Axle->Car belongs to the Wheel case although it does not touch Wheel: both its ends are in the
  // set.
  for (const auto& c : cases) {
    TLvlGraph graph;
    FillFocusGraph(f.bom, FocusParts(f.bom, f.Part(c.part), c.direction), true, graph);
    EXPECT_EQ(test::DescribeEdges(graph), c.edges) << c.part;
    // Handle has no parts, so its edge text is empty and only this check shows that its node
    // exists.
    ASSERT_NE(graph.GetNode(c.part, false), nullptr) << c.part;
  }
  TLvlGraph graph;
  FillFocusGraph(f.bom, FocusParts(f.bom, f.Part("Car"), TFocusDirection::explosion), true, graph);
  EXPECT_EQ(graph.GetEdge("Wheel", "Axle", false)->Weight(), 0.5f);
  EXPECT_EQ(graph.GetEdge("Spoke", "Wheel", false)->Weight(), 36.0f);
  EXPECT_EQ(graph.GetNode("Cart", false), nullptr);
  // The graph still holds Car's explosion; a second fill on top of it has to raise.
  EXPECT_THROW(FillFocusGraph(f.bom, {0}, true, graph), ELvlGraphError);
}

}  // namespace
}  // namespace gozinto
