#include "graph/find_nodes.h"

#include <gtest/gtest.h>

#include <functional>

#include "graph/lvl_graph.h"
#include "test_support.h"

namespace gozinto {
namespace {

std::string Found(const TLvlGraph& graph, const std::string& text) {
  std::string names;
  for (const TLvlGraphNode* node : FindNodes(graph, text)) names += (names.empty() ? "" : " ") + test::NodeName(node);
  return names;
}

TEST(FindNodesTest, MatchesInDrawingOrderIgnoringCase) {
  // Levels as given, each from top to bottom; the node list's order (creation) differs.
  auto graph = test::MakeLayered("wheel Axle BOLT | Rad\xC3\xA4x Gear | GEARBOX x", "wheel-Gear BOLT-GEARBOX");
  TLvlGraphNode* hidden = graph->CreateHiddenNode(1);
  graph->GetEdge(hidden, graph->GetNode("x", false), true);
  struct Case {
    const char* text;
    const char* found;
  };
  const Case cases[] = {
      {"e", "wheel Axle Gear GEARBOX"},
      {"GEAR", "Gear GEARBOX"},
      {"bolt", "BOLT"},
      {"\xC3\x84", "Rad\xC3\xA4x"},  // Ä finds ä
      {"X", "Axle Rad\xC3\xA4x GEARBOX x"},
      {"", ""},
      {"nothing", ""},
      {"wheel ", ""},  // spaces are part of a caption
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Found(*graph, c.text), c.found);
  }
  // Hidden nodes have no caption to find; an invisible node is not found either.
  graph->GetNode("Gear", false)->SetVisible(false);
  EXPECT_EQ(Found(*graph, "gear"), "GEARBOX");
}

// Every caption folded and searched on its own, as a find bar would do without keeping anything.
std::string PlainFound(const TLvlGraph& graph, const std::string& text) {
  std::string names;
  if (text.empty()) return names;
  const std::string wanted = FoldCaseForFind(text);
  for (const TLvlGraphLevel* level : graph.LevelList())
    for (const TLvlGraphNode* node : level->NodeList())
      if (node->Visible() && FoldCaseForFind(node->Caption()).find(wanted) != std::string::npos)
        names += (names.empty() ? "" : " ") + test::NodeName(node);
  return names;
}

// The folded captions are kept between searches: every change of which nodes are visible, in
// which level and order, must show in the next search. The texts include ones that would match
// across two neighbouring captions.
TEST(FindNodesTest, FollowsEveryChangeOfTheVisibleNodesAndTheirOrder) {
  struct Case {
    const char* name;
    std::function<void(TLvlGraph&)> change;
  };
  auto node = [](TLvlGraph& g, const char* caption) { return g.GetNode(caption, false); };
  const Case cases[] = {
      {"nothing", [](TLvlGraph&) {}},
      {"hidden", [&](TLvlGraph& g) { node(g, "Gear")->SetVisible(false); }},
      {"hidden and shown", [&](TLvlGraph& g) {
         node(g, "Gear")->SetVisible(false);
         FindNodes(g, "e");
         node(g, "Gear")->SetVisible(true);
       }},
      {"moved in its level", [&](TLvlGraph& g) { node(g, "BOLT")->SetIndexInLevel(0); }},
      {"level reordered", [&](TLvlGraph& g) {
         g.Levels(0)->AssignOrder({node(g, "BOLT"), node(g, "wheel"), node(g, "Axle")});
       }},
      {"to another level", [&](TLvlGraph& g) { node(g, "wheel")->SetLevel(g.Levels(2)); }},
      {"node created", [](TLvlGraph& g) { g.GetNode("BoltGear", true); }},
      {"node destroyed", [&](TLvlGraph& g) { delete node(g, "Axle"); }},
      {"top level destroyed", [](TLvlGraph& g) { g.SetLevelCount(1); }},
      {"cleared", [](TLvlGraph& g) { g.Clear(); }},
  };
  const char* texts[] = {"e", "gear", "lax", "elaxle", "xg", "boltg", "lbo", "x", "\xC3\x84"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto graph = test::MakeLayered("wheel Axle BOLT | Rad\xC3\xA4x Gear | GEARBOX x", "wheel-Gear BOLT-GEARBOX");
    graph->CreateHiddenNode(1);
    for (const char* text : texts) ASSERT_EQ(Found(*graph, text), PlainFound(*graph, text)) << text;
    c.change(*graph);
    for (const char* text : texts) EXPECT_EQ(Found(*graph, text), PlainFound(*graph, text)) << text;
  }
}

TEST(FindNodesTest, FoldsAsciiAndLatinOneLettersOnly) {
  EXPECT_EQ(FoldCaseForFind("AbZ \xC3\x80\xC3\x9E\xC3\x97\xC3\x9F\xC3\xBF \xD0\x96"),
            "abz \xC3\xA0\xC3\xBE\xC3\x97\xC3\x9F\xC3\xBF \xD0\x96");  // × and Cyrillic stay
}

}  // namespace
}  // namespace gozinto
