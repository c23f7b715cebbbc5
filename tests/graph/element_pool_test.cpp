// Nodes and edges come from blocks their graph owns; a graph that is cleared or destroyed
// must free each exactly once (the sanitizers watch), reuse freed slots, and keep answering
// lookups while it tears itself down.

#include "graph/element_pool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <thread>
#include <utility>

#include "graph/lvl_graph.h"

#if defined(__SANITIZE_ADDRESS__)
#define POOL_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define POOL_TEST_ASAN 1
#endif
#endif
#ifdef POOL_TEST_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace gozinto {
namespace {

TEST(ElementPoolTest, SlotsAreReusedAndOtherSizesLiveOnTheHeap) {
  TElementPool* pool = TElementPool::Create(40);
  std::vector<void*> objects;
  for (int i = 0; i < 1000; ++i) {
    void* object = TElementPool::Allocate(pool, 40);
    std::memset(object, 0xAB, 40);  // the whole object is writable, the header untouched
    objects.push_back(object);
  }
  EXPECT_EQ(pool->Live(), 1000u);
  EXPECT_EQ(std::set<void*>(objects.begin(), objects.end()).size(), 1000u);
  std::set<void*> freed;
  for (size_t i = 0; i < objects.size(); i += 3) {
    TElementPool::Free(objects[i]);
    freed.insert(objects[i]);
  }
  // A graph whose nodes come and go (hidden nodes at every layout) does not grow.
  for (size_t i = 0; i < objects.size(); i += 3) {
    objects[i] = TElementPool::Allocate(pool, 40);
    EXPECT_TRUE(freed.contains(objects[i]));
  }
  void* larger = TElementPool::Allocate(pool, 48);
  EXPECT_EQ(pool->Live(), 1000u);
  TElementPool::Free(larger);
  EXPECT_EQ(pool->Live(), 1000u);
  TElementPool::Free(TElementPool::Allocate(nullptr, 40));
  for (void* object : objects) TElementPool::Free(object);
  EXPECT_EQ(pool->Live(), 0u);
  TElementPool::Release(pool);
}

// Objects are found back from their address alone (the header at the start of their chunk):
// every size must keep clear of the headers and of the chunks' ends, whether a chunk holds
// hundreds of objects, a few, or (larger than a chunk) none, when they go to the heap.
TEST(ElementPoolTest, ObjectsOfEverySizeStayInsideTheirChunksAndFindTheirWayBack) {
  const size_t sizes[] = {8, 40, 120, 168, 2040, 2048, TElementPool::kChunkBytes - 8, TElementPool::kChunkBytes,
                          3 * TElementPool::kChunkBytes};
  for (size_t bytes : sizes) {
    SCOPED_TRACE(bytes);
    TElementPool* pool = TElementPool::Create(bytes);
    std::vector<unsigned char*> objects;
    for (int i = 0; i < 300; ++i) {
      auto* object = static_cast<unsigned char*>(TElementPool::Allocate(pool, bytes));
      ASSERT_EQ(reinterpret_cast<uintptr_t>(object) % 8, 0u);
      std::memset(object, i & 0xFF, bytes);
      objects.push_back(object);
    }
    // Writing every byte of every object disturbed no other object.
    for (size_t i = 0; i < objects.size(); ++i) {
      ASSERT_EQ(objects[i][0], i & 0xFF);
      ASSERT_EQ(objects[i][bytes - 1], i & 0xFF);
    }
    const bool pooled = bytes + 8 <= TElementPool::kChunkBytes;
    EXPECT_EQ(pool->Live(), pooled ? objects.size() : 0u);
    for (size_t i = 0; i < objects.size(); i += 2) TElementPool::Free(objects[i]);
    EXPECT_EQ(pool->Live(), pooled ? objects.size() / 2 : 0u);
    for (size_t i = 1; i < objects.size(); i += 2) TElementPool::Free(objects[i]);
    EXPECT_EQ(pool->Live(), 0u);
    TElementPool::Release(pool);
  }
}

// A graph whose factories create nodes and edges of derived classes (larger ones, on the
// general heap) deletes and clears them like its own.
TEST(ElementPoolTest, DerivedNodesAndEdgesOfOtherSizesAreFreedLikeTheGraphsOwn) {
  struct TTaggedNode : TLvlGraphNode {
    TTaggedNode(TLvlGraph& graph, const std::string& caption, TLvlGraphLevel* level)
        : TLvlGraphNode(graph, caption, level), tag(caption + " tag") {}
    std::string tag;
  };
  struct TTaggedEdge : TLvlGraphEdge {
    TTaggedEdge(TLvlGraphNode* source, TLvlGraphNode* target) : TLvlGraphEdge(source, target) {}
    char payload[100] = {};
  };
  TLvlGraph graph;
  graph.NodeFactory = [](TLvlGraph& owner, const std::string& caption, TLvlGraphLevel* level) {
    return std::unique_ptr<TLvlGraphNode>(new TTaggedNode(owner, caption, level));
  };
  graph.EdgeFactory = [](TLvlGraphNode* source, TLvlGraphNode* target) {
    return std::unique_ptr<TLvlGraphEdge>(new TTaggedEdge(source, target));
  };
  for (int i = 0; i < 2000; ++i) graph.GetEdge("part " + std::to_string(i % 700), "assembly " + std::to_string(i % 90), true);
  graph.SetLevelCount(2);
  graph.CreateHiddenNode(1);
  for (TLvlGraphNode* node : graph.NodeList()) {
    if (!node->Caption().empty()) {
      ASSERT_EQ(static_cast<TTaggedNode*>(node)->tag, node->Caption() + " tag");
    }
  }
  delete graph.GetNode("part 3", false);
  delete graph.GetNode("assembly 5", false)->InEdges(0);
  EXPECT_EQ(graph.GetNode("part 3", false), nullptr);
  graph.Clear();
  EXPECT_EQ(graph.NodeCount(), 0);
}

// A derived class's objects made with a plain `new` (what a derived graph's factory does)
// share chunks like the graph's own: one chunk each would make every such node cost a page.
// Graphs on two threads make and free them at the same time.
TEST(ElementPoolTest, ObjectsOfOtherSizesShareChunksAcrossThreads) {
  constexpr size_t kBytes = 200;
  constexpr int kObjects = 2000;
  auto churn = [](std::vector<void*>& objects, int rounds) {
    for (int round = 0; round < rounds; ++round) {
      for (int i = 0; i < kObjects; ++i) {
        objects.push_back(TElementPool::Allocate(nullptr, kBytes));
        std::memset(objects.back(), i & 0xFF, kBytes);
      }
      for (size_t i = round % 2; i < objects.size(); i += 2) TElementPool::Free(std::exchange(objects[i], nullptr));
      std::erase(objects, nullptr);
    }
  };
  std::vector<void*> mine, theirs;
  std::thread other(churn, std::ref(theirs), 20);
  churn(mine, 20);
  other.join();
  // A chunk holds twenty such objects; after the churn, at least four a chunk on average.
  std::set<uintptr_t> chunks;
  for (const auto* objects : {&mine, &theirs})
    for (void* object : *objects) chunks.insert(reinterpret_cast<uintptr_t>(object) / TElementPool::kChunkBytes);
  EXPECT_LE(chunks.size(), (mine.size() + theirs.size()) / 4);
  for (void* object : mine) TElementPool::Free(object);
  for (void* object : theirs) TElementPool::Free(object);
}

TEST(ElementPoolTest, APoolReleasedWithLiveObjectsLastsUntilTheLastIsFreed) {
  TElementPool* pool = TElementPool::Create(24);
  void* first = TElementPool::Allocate(pool, 24);
  void* second = TElementPool::Allocate(pool, 24);
  TElementPool::Release(pool);
  std::memset(first, 1, 24);
  std::memset(second, 2, 24);
  TElementPool::Free(first);
  EXPECT_EQ(static_cast<unsigned char*>(second)[23], 2);
  TElementPool::Free(second);  // the pool goes with it; the leak checker sees nothing left
}

TEST(ElementPoolTest, FreedSlotsArePoisonedForTheAddressSanitizer) {
#ifndef POOL_TEST_ASAN
  GTEST_SKIP() << "built without the address sanitizer";
#else
  TElementPool* pool = TElementPool::Create(64);
  void* kept = TElementPool::Allocate(pool, 64);
  void* freed = TElementPool::Allocate(pool, 64);
  EXPECT_FALSE(__asan_address_is_poisoned(static_cast<char*>(freed) + 63));
  TElementPool::Free(freed);
  EXPECT_TRUE(__asan_address_is_poisoned(freed));
  EXPECT_TRUE(__asan_address_is_poisoned(static_cast<char*>(freed) + 63));
  // The block's unused rest is poisoned too.
  EXPECT_TRUE(__asan_address_is_poisoned(static_cast<char*>(kept) + 200));
  EXPECT_FALSE(__asan_address_is_poisoned(kept));
  TElementPool::Free(kept);
  TElementPool::Release(pool);
#endif
}

// Enough nodes and edges for every block size up to the huge-page blocks, hidden nodes and
// deleted edges in between, then a second round in the same graph after Clear.
TEST(ElementPoolTest, GraphFreesHiddenNodesRemovedEdgesAndEverythingAtClear) {
  TLvlGraph graph;
  std::mt19937 random(3);
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 30000; ++i) {
      const std::string part = "part " + std::to_string(random() % 12000);
      const std::string assembly = "assembly " + std::to_string(random() % 3000);
      graph.GetEdge(part, assembly, true)->SetWeight(1);
      if (i % 7 == 0) graph.CreateHiddenNode(0);
      if (i % 11 == 0) {
        TLvlGraphNode* node = graph.Nodes(static_cast<int32_t>(random() % graph.NodeCount()));
        if (node->OutEdgeCount() > 0) delete node->OutEdges(0);
      }
      if (i % 13 == 0) delete graph.Nodes(static_cast<int32_t>(random() % graph.NodeCount()));
    }
    for (TLvlGraphNode* node : graph.NodeList())
      for (TLvlGraphEdge* edge : node->OutEdgeList()) {
        ASSERT_EQ(edge->Source(), node);
        ASSERT_EQ(graph.GetNode(node->Caption(), false)->Caption(), node->Caption());
      }
    graph.Clear();
    EXPECT_EQ(graph.NodeCount(), 0);
  }
}

// Clear lets go of the caption and edge indexes before the first node goes; a report handler
// that looks nodes and edges up meanwhile must get what the lists hold at that moment.
TEST(ElementPoolTest, LookupsFromReportsDuringClearSeeWhatIsLeft) {
  TLvlGraph graph;
  const std::vector<std::string> captions = {"a", "B", "b", "c", "", "d"};
  for (const char* line : {"a;B", "b;c", "c;a", "a;c", "d;d", "B;d"}) {
    const std::string text(line);
    graph.GetEdge(text.substr(0, text.find(';')), text.substr(text.find(';') + 1), true);
  }
  graph.CreateHiddenNode(0);
  graph.CreateHiddenNode(0);
  int checks = 0;
  graph.OnStructureChanged = [&](TLvlGraph* sender, TLvlGraphElement*, TStructureOperation) {
    for (const std::string& caption : captions) {
      TLvlGraphNode* scanned = nullptr;
      for (int32_t i = sender->NodeCount() - 1; i >= 0 && !scanned; --i)
        if (SameCaption(sender->Nodes(i)->Caption(), caption, false)) scanned = sender->Nodes(i);
      ASSERT_EQ(sender->GetNode(caption, false), scanned) << caption;
    }
    for (TLvlGraphNode* source : sender->NodeList())
      for (TLvlGraphNode* target : sender->NodeList()) {
        TLvlGraphEdge* scanned = nullptr;
        for (TLvlGraphEdge* edge : source->OutEdgeList())
          if (edge->Target() == target && !scanned) scanned = edge;
        ASSERT_EQ(source->FindOutEdge(target), scanned);
        ASSERT_EQ(sender->GetEdge(source, target, false), scanned);
      }
    ++checks;
  };
  graph.Clear();
  EXPECT_GT(checks, 10);
  graph.OnStructureChanged = nullptr;
  // The indexes work again afterwards.
  graph.GetEdge("x", "y", true);
  EXPECT_EQ(graph.GetNode("X", false), graph.Nodes(0));
  EXPECT_NE(graph.GetEdge("x", "y", false), nullptr);
}

}  // namespace
}  // namespace gozinto
