// The caption and edge indexes must answer exactly what the plain list scans answer.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "graph/lvl_graph.h"

namespace gozinto {
namespace {

struct TItem {
  uint64_t hash;
};
struct TItemHash {
  uint64_t operator()(const TItem* item) const { return item->hash; }
};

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
      switch (pick(7)) {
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
        case 6: {
          // Dropped, and an edge or a node goes before the next lookup builds it again.
          graph.DropEdgeIndex();
          if (graph.NodeCount() == 0) break;
          TLvlGraphNode* node = graph.Nodes(static_cast<int32_t>(pick(graph.NodeCount())));
          if (node->OutEdgeCount() > 0 && pick(2) == 0)
            delete node->OutEdges(static_cast<int32_t>(pick(node->OutEdgeCount())));
          else
            delete node;
          break;
        }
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

// Long-edge splitting drops the edge index and makes its chains without it: afterwards every
// lookup finds what the lists hold, the long edges are gone, and edges made or destroyed
// later are found or not as before.
TEST(IndexTest, EdgeLookupsAfterSplittingAgreeWithScans) {
  for (const TLvlGraphEdgeSplitMode mode : {lgesSeparate, lgesMergeSource, lgesMergeTarget, lgesMergeHighest}) {
    SCOPED_TRACE(static_cast<int>(mode));
    TLvlGraph graph;
    graph.SetLevelCount(4);
    TLvlGraphNode* product = graph.GetNode("product", true);
    for (int i = 0; i < 6; ++i) {
      TLvlGraphNode* part = graph.GetNode("part " + std::to_string(i), true);
      part->SetLevel(graph.Levels(1 + i % 3));
      graph.GetEdge(product, part, true);
      if (i % 3 != 0) graph.GetEdge(graph.GetNode("part " + std::to_string(i - 1), false), part, true);
    }
    graph.SplitLongEdges(mode);
    auto agree = [&] {
      for (TLvlGraphNode* source : graph.NodeList())
        for (TLvlGraphNode* target : graph.NodeList()) {
          ASSERT_EQ(source->FindOutEdge(target), ScanOutEdges(source, target));
          ASSERT_EQ(target->FindInEdge(source), ScanOutEdges(source, target));
        }
    };
    agree();
    EXPECT_EQ(graph.GetEdge(product, graph.GetNode("part 2", false), false), nullptr);  // split
    TLvlGraphEdge* added = graph.GetEdge(graph.GetNode("part 5", false), product, true);
    EXPECT_EQ(graph.GetEdge(graph.GetNode("part 5", false), product, false), added);
    graph.DropEdgeIndex();
    delete added;
    agree();
  }
}

// Probe runs that wrap around the end of the table and entries whose home slot lies before,
// at and after a freed slot: the erasure must move exactly the entries that a lookup would
// otherwise no longer reach, whatever the order of insertion and removal.
TEST(IndexTest, PointerIndexFindsEveryEntryAfterErasingInsideCollidingRuns) {
  // Homes crowd the last slots of the first 16-slot table and its first slots, so runs wrap.
  const std::vector<uint64_t> homes = {15, 15, 14, 0, 15, 1, 0, 14, 13, 2, 15, 0};
  std::mt19937 random(11);
  for (int round = 0; round < 200; ++round) {
    std::vector<TItem> items;
    for (size_t i = 0; i < homes.size(); ++i) items.push_back({homes[i] + (uint64_t{i} << 32)});
    std::vector<size_t> order(items.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), random);
    TPointerIndex<TItem, TItemHash> index;
    for (size_t i : order) index.Insert(&items[i], items[i].hash);
    std::shuffle(order.begin(), order.end(), random);
    std::vector<bool> present(items.size(), true);
    for (size_t erased : order) {
      ASSERT_TRUE(index.Erase(&items[erased], items[erased].hash));
      ASSERT_FALSE(index.Erase(&items[erased], items[erased].hash));
      present[erased] = false;
      for (size_t i = 0; i < items.size(); ++i) {
        const TItem* found = index.Find(items[i].hash, [&](const TItem* item) { return item == &items[i]; });
        ASSERT_EQ(found, present[i] ? &items[i] : nullptr) << "round " << round << ", item " << i;
      }
    }
    EXPECT_EQ(index.Size(), 0u);
  }
}

// Reserving room rehashes the entries into a larger table at once; reserving less than the
// index holds changes nothing. Every entry stays found, before and after more come and go.
TEST(IndexTest, PointerIndexKeepsItsEntriesWhenRoomIsReserved) {
  std::mt19937_64 random(3);
  std::vector<TItem> items(300);
  // Few distinct low bits: long probe runs in every table size.
  for (TItem& item : items) item.hash = (random() << 8) | (random() % 5);
  TPointerIndex<TItem, TItemHash> index;
  index.Reserve(0);
  EXPECT_EQ(index.Size(), 0u);
  auto check = [&](size_t present) {
    for (size_t i = 0; i < items.size(); ++i) {
      const TItem* hit = index.Find(items[i].hash, [&](const TItem* item) { return item == &items[i]; });
      ASSERT_EQ(hit, i < present ? &items[i] : nullptr) << i;
    }
  };
  for (size_t i = 0; i < 100; ++i) index.Insert(&items[i], items[i].hash);
  index.Reserve(50);
  check(100);
  index.Reserve(1000);
  check(100);
  for (size_t i = 100; i < items.size(); ++i) index.Insert(&items[i], items[i].hash);
  check(items.size());
  for (size_t i = items.size(); i-- > 150;) ASSERT_TRUE(index.Erase(&items[i], items[i].hash));
  check(150);
  EXPECT_EQ(index.Size(), 150u);
}

}  // namespace
}  // namespace gozinto
