/*
 * Carries out a node's life cycle: allocation from the element pool, entry into a level, changes
 * of state, and unlinking from selection, edges, level and graph. The graph is reached through
 * Graph(), which yields null once the node has left it, so the setters test it before touching the
 * graph's counters. Those counters record changes of node order, geometry and caption rectangles,
 * while Invalidate is the separate request for a repaint.
 */
#include "graph/node.h"

#include "graph/edge.h"
#include "graph/error.h"
#include "graph/element_pool.h"
#include "graph/graph.h"
#include "graph/level.h"

namespace gozinto {

static_assert(alignof(TLvlGraphNode) <= sizeof(void*), "TElementPool aligns to 8 bytes");

void* TLvlGraphNode::operator new(std::size_t bytes) { return TElementPool::Allocate(nullptr, bytes); }

void* TLvlGraphNode::operator new(std::size_t bytes, TElementPool* pool) { return TElementPool::Allocate(pool, bytes); }

void TLvlGraphNode::operator delete(void* object) { TElementPool::Free(object); }

// Called by the language when a constructor throws after the pool form of operator new, for
// example on a null level; without this match the memory would leak.
void TLvlGraphNode::operator delete(void* object, TElementPool*) { TElementPool::Free(object); }

TLvlGraphNode::TLvlGraphNode(TLvlGraph& graph, const std::string& caption, TLvlGraphLevel* level)
    : caption_(caption) {
  // Both checks come before the node is added to the level, so a failed construction leaves no
  // dangling pointer there.
  if (!level) throw ELvlGraphError("node needs a level");
  if (level->Graph() != &graph) throw ELvlGraphError("wrong graph");
  // Must be set before GeometryChanged below, because Graph() goes through level_.
  level_ = level;
  level->nodes_.Add(this);
  ++graph.nodeOrderSerial_;
  GeometryChanged();
}

TLvlGraphNode::~TLvlGraphNode() {
  // The graph drops all its nodes and edges at once and does the unlinking for all of them.
  if (inGraph_ && level_->Graph()->dropping_) return;
  SetSelected(false);
  // A self-loop leaves both lists with its first deletion, from InEdges.
  while (InEdgeCount() > 0) delete inEdges_.Last();
  while (OutEdgeCount() > 0) delete outEdges_.Last();
  TLvlGraph* graph = Graph();
  level_->nodes_.Remove(this);
  if (graph) {
    ++graph->nodeOrderSerial_;
    graph->UnregisterNode(this);
  }
}

void TLvlGraphNode::SetColor(TColor16 value) {
  if (value == color_) return;
  color_ = value;
  Invalidate();
}

void TLvlGraphNode::SetVisible(bool value) {
  if (value == Visible()) return;
  visible_ = value;
  if (TLvlGraph* graph = Graph()) ++graph->nodeOrderSerial_;
  GeometryChanged();
  Invalidate();
}

void TLvlGraphNode::SetDrawSize(int32_t value) {
  if (value == drawSize_) return;
  drawSize_ = value;
  GeometryChanged();
  Invalidate();
}

void TLvlGraphNode::SetSelected(bool value) {
  TLvlGraph* graph = Graph();
  if (value == Selected()) {
    // Reselecting moves the node to the end: with A, B, C selected, selecting A again gives B, C,
    // A.
    if (graph && value && graph->LastSelected() != this) {
      graph->UnlinkSelected(this);
      graph->AppendSelected(this);
      graph->SelectionChanged();
    }
    return;
  }
  // Set before SelectionChanged runs, so that whatever it calls already sees the new state.
  selected_ = value;
  if (!graph) return;
  if (value)
    graph->AppendSelected(this);
  else
    graph->UnlinkSelected(this);
  graph->SelectionChanged();
}

int32_t TLvlGraphNode::IndexOfInEdge(const TLvlGraphNode* source) const {
  for (int32_t i = 0; i < InEdgeCount(); ++i)
    if (inEdges_[i]->Source() == source) return i;
  return -1;
}

TLvlGraphEdge* TLvlGraphNode::FindInEdge(const TLvlGraphNode* source) const {
  // An edge between the two is in both lists: one of them empty (a node just made, while
  // reading, most of the time) spares the look-up at a random place of the index.
  if (inEdges_.Empty() || (source && source->outEdges_.Empty())) return nullptr;
  // The linear scan below serves only a node that has left its graph and so has no index to ask.
  if (TLvlGraph* graph = Graph()) return graph->FindIndexedEdge(source, this);
  int32_t index = IndexOfInEdge(source);
  return index < 0 ? nullptr : inEdges_[index];
}

int32_t TLvlGraphNode::IndexOfOutEdge(const TLvlGraphNode* target) const {
  for (int32_t i = 0; i < OutEdgeCount(); ++i)
    if (outEdges_[i]->Target() == target) return i;
  return -1;
}

TLvlGraphEdge* TLvlGraphNode::FindOutEdge(const TLvlGraphNode* target) const {
  if (outEdges_.Empty() || (target && target->inEdges_.Empty())) return nullptr;
  if (TLvlGraph* graph = Graph()) return graph->FindIndexedEdge(this, target);
  int32_t index = IndexOfOutEdge(target);
  return index < 0 ? nullptr : outEdges_[index];
}

void TLvlGraphNode::SetLevel(TLvlGraphLevel* level) {
  if (!level) throw ELvlGraphError("node needs a level");
  TLvlGraph* graph = Graph();
  if (level->Graph() != graph) throw ELvlGraphError("wrong graph");
  // Returning here keeps the node's position; removing and adding it again would move it to the
  // end of its level.
  if (level == level_) return;
  level_->nodes_.Remove(this);
  level_ = level;
  level->nodes_.Add(this);
  if (graph) ++graph->nodeOrderSerial_;
  GeometryChanged();
}

void TLvlGraphNode::SetDrawPosition(int32_t value) {
  drawPosition_ = value;
  GeometryChanged();
}

void TLvlGraphNode::SetCaptionRect(TRect32 value) {
  // Comparing through CaptionRect() means that writing the default rectangle to a node without
  // extra data allocates nothing.
  if (value == CaptionRect()) return;
  Extra().captionRect = value;
  if (TLvlGraph* graph = Graph()) ++graph->captionRectSerial_;
}

void TLvlGraphNode::GeometryChanged() {
  if (TLvlGraph* graph = Graph()) ++graph->geometrySerial_;
}

void TLvlGraphNode::SetIndexInLevel(int32_t index) { level_->MoveNode(this, index); }

void TLvlGraphNode::Invalidate() {
  if (TLvlGraph* graph = Graph()) graph->Invalidate();
}

}  // namespace gozinto
