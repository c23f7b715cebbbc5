/*
 * Edits a level's node order and x position, bumping the graph's serials on each change; only a
 * new x position also asks for a repaint.
 */
#include "graph/level.h"

#include "graph/graph.h"
#include "graph/node.h"

namespace gozinto {

TLvlGraphLevel::TLvlGraphLevel(TLvlGraph& graph, int32_t index) : graph_(&graph), index_(index) {}

int32_t TLvlGraphLevel::IndexOf(const TLvlGraphNode* node) const {
  // The cast only fits the list's element type; the search just compares pointers.
  return nodes_.IndexOf(const_cast<TLvlGraphNode*>(node));
}

void TLvlGraphLevel::MoveNode(TLvlGraphNode* node, int32_t newIndex) {
  int32_t current = IndexOf(node);
  if (current == newIndex) return;
  // For a node missing from this level `current` is -1 here, so Move raises before either serial
  // is bumped.
  nodes_.Move(current, newIndex);
  if (graph_) {
    ++graph_->geometrySerial_;
    ++graph_->nodeOrderSerial_;
  }
}

// Unlike MoveNode, bumps both serials even when the order stays the same.
void TLvlGraphLevel::AssignOrder(std::vector<TLvlGraphNode*> order) {
  nodes_.Assign(std::move(order));
  if (graph_) {
    ++graph_->geometrySerial_;
    ++graph_->nodeOrderSerial_;
  }
}

void TLvlGraphLevel::SetDrawPosition(int32_t value) {
  if (value == drawPosition_) return;
  drawPosition_ = value;
  // The extent of the drawing follows the level positions.
  if (graph_) ++graph_->geometrySerial_;
  Invalidate();
}

void TLvlGraphLevel::Invalidate() {
  if (graph_) graph_->Invalidate();
}

}  // namespace gozinto
