/*
 * Keeps an edge in step with what its ends and its graph record about it. Construction links it
 * into both nodes' lists, the setters carry changes into the weight sums and the graph's counters,
 * and destruction takes all of that back. The graph is reached through the source node and may be
 * null, which skips its records; both end nodes must outlive the edge.
 */
#include "graph/edge.h"

#include "graph/element_pool.h"
#include "graph/graph.h"
#include "graph/level.h"
#include "graph/node.h"

namespace gozinto {

static_assert(alignof(TLvlGraphEdge) <= sizeof(void*), "TElementPool aligns to 8 bytes");

void* TLvlGraphEdge::operator new(std::size_t bytes) { return TElementPool::Allocate(nullptr, bytes); }

void* TLvlGraphEdge::operator new(std::size_t bytes, TElementPool* pool) { return TElementPool::Allocate(pool, bytes); }

void TLvlGraphEdge::operator delete(void* object) { TElementPool::Free(object); }

// The language calls this form when the constructor throws after the pool form of new.
void TLvlGraphEdge::operator delete(void* object, TElementPool*) { TElementPool::Free(object); }

TLvlGraphEdge::TLvlGraphEdge(TLvlGraphNode* source, TLvlGraphNode* target)
    : source_(source), target_(target) {
  source->outEdges_.Add(this);
  target->inEdges_.Add(this);
  TLvlGraph::CountEdgeListChange(source, target);
}

TLvlGraphEdge::~TLvlGraphEdge() {
  TLvlGraph* graph = source_->Graph();
  if (graph) graph->UnindexEdge(this);
  if (graph && highlighted_) --graph->highlightedEdges_;
  if (graph && hasData_) graph->edgeData_.erase(this);
  source_->outWeight_ -= weight_;
  target_->inWeight_ -= weight_;
  source_->outEdges_.Remove(this);
  target_->inEdges_.Remove(this);
  TLvlGraph::CountEdgeListChange(source_, target_);
  source_ = nullptr;
  target_ = nullptr;
  // Reported last: the edge is already out of both lists, and Source() and Target() return null
  // for whoever handles the report.
  if (graph) graph->StructureChanged(this, soRemove);
}

void* TLvlGraphEdge::Data() const { return hasData_ ? source_->Graph()->edgeData_.at(this) : nullptr; }

void TLvlGraphEdge::SetData(void* value) {
  TLvlGraph* graph = source_->Graph();
  if (!graph) return;
  if (value) {
    graph->edgeData_[this] = value;
    hasData_ = true;
  } else if (hasData_) {
    graph->edgeData_.erase(this);
    hasData_ = false;
  }
}

void TLvlGraphEdge::SetHighlighted(bool value) {
  if (value == highlighted_) return;
  highlighted_ = value;
  if (TLvlGraph* graph = source_->Graph()) graph->highlightedEdges_ += value ? 1 : -1;
  source_->Invalidate();
}

void TLvlGraphEdge::SetDrawnAt(TRect32 value) {
  if (value == drawnAt_) return;
  drawnAt_ = value;
  if (TLvlGraph* graph = source_->Graph()) ++graph->geometrySerial_;
}

void TLvlGraphEdge::SetWeight(float value) {
  // Negated so that NaN, which fails every comparison, becomes 0 as well.
  if (!(value >= 0)) value = 0;
  if (value == weight_) return;
  // Going from 2 to 5 adds 3 to both sums, leaving the other edges' shares alone.
  float delta = value - weight_;
  source_->outWeight_ += delta;
  target_->inWeight_ += delta;
  weight_ = value;
  // Both ends' bands are sliced by the weights: the edges' DrawnAt follow them.
  if (TLvlGraph* graph = source_->Graph()) ++graph->geometrySerial_;
  source_->Invalidate();
}

// Judged by the current levels, not by the stored BackEdge flag; a self-loop counts because both
// indexes are the same.
bool TLvlGraphEdge::IsBackEdge() const {
  return source_->Level()->Index() >= target_->Level()->Index();
}

std::string TLvlGraphEdge::AsString() const {
  return "(" + source_->Caption() + "->" + target_->Caption() + ")";
}

}  // namespace gozinto
