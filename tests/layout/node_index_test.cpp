// TNodeIndex against a plain search of the list it indexes, in each of its forms: the
// graph's Nodes without and with gaps in the serials, and lists of some nodes whose serials
// lie close together (a table) or far apart (a hashed map).

#include "layout/node_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "graph/lvl_graph.h"

namespace gozinto {
namespace {

// The place by looking at every entry; -1 when the node is not listed.
int32_t PlainPlace(const std::vector<TLvlGraphNode*>& list, const TLvlGraphNode* node) {
  const auto found = std::find(list.begin(), list.end(), node);
  return found == list.end() ? -1 : static_cast<int32_t>(found - list.begin());
}

std::vector<TLvlGraphNode*> AllNodes(const TLvlGraph& graph) {
  std::vector<TLvlGraphNode*> nodes;
  for (int32_t i = 0; i < graph.NodeCount(); ++i) nodes.push_back(graph.Nodes(i));
  return nodes;
}

TEST(NodeIndexTest, PlacesAgreeWithAPlainSearch) {
  const struct {
    const char* name;
    int destroyEvery;  // 0: none
    int listEvery;     // 0: the graph's Nodes, otherwise every n-th node listed
  } cases[] = {
      {"Nodes without gaps", 0, 0},       {"Nodes after some were destroyed", 7, 0},
      {"every node listed", 0, 1},        {"every second node listed (a table with gaps)", 0, 2},
      {"every fifth node listed (hashed)", 0, 5}, {"every node left after destroying some (a table with gaps)", 4, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TLvlGraph graph, other;
    for (int i = 0; i < 300; ++i) {
      graph.GetNode("n" + std::to_string(i), true);
      other.GetNode("n" + std::to_string(i), true);  // the same serials in another graph
    }
    if (c.destroyEvery)
      for (int i = 0; i < 300; i += c.destroyEvery) delete graph.GetNode("n" + std::to_string(i), false);
    std::vector<TLvlGraphNode*> list;
    if (c.listEvery) {
      std::vector<TLvlGraphNode*> all = AllNodes(graph);
      for (size_t i = 0; i < all.size(); i += static_cast<size_t>(c.listEvery)) list.push_back(all[i]);
      std::shuffle(list.begin(), list.end(), std::mt19937(3));  // places need not follow serials
    } else {
      list = AllNodes(graph);
    }
    const TNodeIndex index = c.listEvery ? TNodeIndex(graph, list) : TNodeIndex(graph);
    for (const TLvlGraphNode* node : AllNodes(graph)) {
      EXPECT_EQ(index.Of(node), PlainPlace(list, node)) << node->Caption();
      if (PlainPlace(list, node) >= 0) {
        EXPECT_EQ(index.OfMember(node), PlainPlace(list, node)) << node->Caption();
      }
    }
    for (const TLvlGraphNode* node : AllNodes(other)) EXPECT_EQ(index.Of(node), -1) << node->Caption();
    // A node the graph gains afterwards has no place in a list made before.
    if (c.listEvery) {
      EXPECT_EQ(index.Of(graph.GetNode("new", true)), -1);
    }
  }
  EXPECT_EQ(TNodeIndex().Of(TLvlGraph().GetNode("a", true)), -1);
}

}  // namespace
}  // namespace gozinto
