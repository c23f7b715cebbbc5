#include "graph/find_nodes.h"

#include <gtest/gtest.h>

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

TEST(FindNodesTest, FoldsAsciiAndLatinOneLettersOnly) {
  EXPECT_EQ(FoldCaseForFind("AbZ \xC3\x80\xC3\x9E\xC3\x97\xC3\x9F\xC3\xBF \xD0\x96"),
            "abz \xC3\xA0\xC3\xBE\xC3\x97\xC3\x9F\xC3\xBF \xD0\x96");  // × and Cyrillic stay
}

}  // namespace
}  // namespace gozinto
