/*
 * Turns a levelled graph into flat integer arrays, so that search stages can permute nodes and
 * count crossings without touching graph objects. The constructor numbers the nodes and stores the
 * edges to adjacent levels as offset tables, one pair of arrays per direction. Afterwards just
 * order_ and pos_ change. Counting reads sources from order_ but targets from pos_, so a level
 * permuted through Order must be renumbered before the next count.
 */
#include "layout/crossings/thorough_layers.h"

#include <algorithm>

#include "graph/lvl_graph.h"
#include "layout/crossings/crossing_count.h"
#include "layout/node_index.h"

namespace gozinto {

TThoroughLayers::TThoroughLayers(const TLvlGraph& graph) : graphIndex_(graph) {
  const int32_t levelCount = graph.LevelCount();
  const size_t nodeCount = static_cast<size_t>(graph.NodeCount());
  levelStart_.reserve(static_cast<size_t>(levelCount) + 1);
  order_.reserve(nodeCount);
  graphNodes_.reserve(nodeCount);
  pos_.reserve(nodeCount);
  levelOf_.reserve(nodeCount);
  // A node's local number is its place in this walk, so level i starts as a plain range.
  levelStart_.push_back(0);
  // With levels of 2 and 3 nodes, levelStart_ becomes 0, 2, 5, and local node 3 gets level 1 and
  // position 1.
  for (int32_t i = 0; i < levelCount; ++i) {
    const TLvlGraphLevel* level = graph.Levels(i);
    for (int32_t k = 0; k < level->Count(); ++k) {
      order_.push_back(static_cast<int32_t>(graphNodes_.size()));
      graphNodes_.push_back(level->Nodes(k));
      pos_.push_back(k);
      levelOf_.push_back(i);
    }
    widest_ = std::max(widest_, level->Count());
    levelStart_.push_back(static_cast<int32_t>(order_.size()));
  }

  // Edge ends are graph nodes: their local numbers through the graph's node index.
  localOf_.assign(nodeCount, -1);
  // The map must be complete before edges are copied: a down edge leads to the next level, whose
  // local numbers are higher than the node's own.
  for (size_t v = 0; v < graphNodes_.size(); ++v)
    localOf_[static_cast<size_t>(graphIndex_.Of(graphNodes_[v]))] = static_cast<int32_t>(v);
  auto local = [&](const TLvlGraphNode* node) { return localOf_[static_cast<size_t>(graphIndex_.Of(node))]; };

  // Each node closes its range with the array's size so far, so a node without edges gets two
  // equal offsets and an empty span. Two down edges at node 0 and none at node 1 make downStart_
  // begin 0, 2, 2.
  upStart_.assign(graphNodes_.size() + 1, 0);
  downStart_.assign(graphNodes_.size() + 1, 0);
  for (size_t v = 0; v < graphNodes_.size(); ++v) {
    const TLvlGraphNode* node = graphNodes_[v];
    const int32_t level = levelOf_[v];
    for (const TLvlGraphEdge* edge : node->OutEdgeList())
      if (edge->Target()->Level()->Index() == level + 1) down_.push_back(local(edge->Target()));
    downStart_[v + 1] = static_cast<int32_t>(down_.size());
    for (const TLvlGraphEdge* edge : node->InEdgeList())
      if (edge->Source()->Level()->Index() == level - 1) up_.push_back(local(edge->Source()));
    upStart_[v + 1] = static_cast<int32_t>(up_.size());
  }
}

void TThoroughLayers::Renumber(int32_t level) {
  std::span<const int32_t> nodes = Order(level);
  for (size_t k = 0; k < nodes.size(); ++k) pos_[nodes[k]] = static_cast<int32_t>(k);
}

int64_t TThoroughLayers::CountBetween(int32_t level) const {
  TInversionCounter counter;
  return CountBetween(level, counter);
}

int64_t TThoroughLayers::CountBetween(int32_t level, TInversionCounter& counter) const {
  // Nothing lies below the last level, so callers may pass its index too.
  if (level + 1 >= LevelCount()) return 0;
  return CountLevelPair(Order(level), static_cast<int32_t>(Order(level + 1).size()), TargetPositions(), counter);
}

int64_t TThoroughLayers::Count() const {
  TInversionCounter counter;
  int64_t crossings = 0;
  for (int32_t i = 0; i + 1 < LevelCount(); ++i) crossings += CountBetween(i, counter);
  return crossings;
}

// The order must keep each level's nodes within that level's range, because levelStart_ and
// levelOf_ stay as built.
void TThoroughLayers::Restore(const std::vector<int32_t>& order) {
  order_ = order;
  for (int32_t i = 0; i < LevelCount(); ++i) Renumber(i);
}

TLevelOrders TThoroughLayers::GraphOrders() const {
  TLevelOrders orders(static_cast<size_t>(LevelCount()));
  for (int32_t i = 0; i < LevelCount(); ++i)
    for (int32_t v : Order(i)) orders[static_cast<size_t>(i)].push_back(graphNodes_[static_cast<size_t>(v)]);
  return orders;
}

std::vector<int32_t> TThoroughLayers::LocalOrder(const TLevelOrders& orders) const {
  std::vector<int32_t> order;
  order.reserve(order_.size());
  // Levels are joined without separators; the result fits levelStart_ as long as each level has
  // kept its size.
  for (const std::vector<TLvlGraphNode*>& level : orders)
    for (const TLvlGraphNode* node : level) order.push_back(localOf_[static_cast<size_t>(graphIndex_.Of(node))]);
  return order;
}

void TThoroughLayers::WriteBack(TLvlGraph& graph) const {
  TLevelOrders orders = GraphOrders();
  for (int32_t i = 0; i < LevelCount(); ++i) graph.Levels(i)->AssignOrder(std::move(orders[static_cast<size_t>(i)]));
}

}  // namespace gozinto
