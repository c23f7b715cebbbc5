#pragma once
/// @file
/// TLvlGraphEdge, a directed edge of the graph.

#include <cstddef>
#include <cstdint>
#include <string>

#include "types.h"

namespace gozinto {

class TElementPool;

/// An edge from Source to Target, in Source's out-edges and Target's in-edges. Only the
/// graph creates edges (TLvlGraph::GetEdge), so there is at most one edge per (source,
/// target); a self-loop is allowed. Deleting an edge takes its weight off both ends,
/// unlinks it and reports it removed to the graph's owner.
class TLvlGraphEdge : public TLvlGraphElement {
public:
  ~TLvlGraphEdge() override;

  /// @{
  /// Edges live in their graph's blocks (TElementPool); a derived class of another size
  /// lives on the general heap. A plain `delete` frees either.
  static void* operator new(std::size_t bytes);
  static void* operator new(std::size_t bytes, TElementPool* pool);
  static void operator delete(void* object);
  static void operator delete(void* object, TElementPool* pool);
  /// @}

  /// The node the edge starts at.
  TLvlGraphNode* Source() const { return source_; }
  /// The node the edge ends at.
  TLvlGraphNode* Target() const { return target_; }

  /// @{
  /// Set by level assignment for the edges that close a cycle. A plain field: writing it
  /// reports nothing.
  bool BackEdge() const { return backEdge_; }
  void SetBackEdge(bool value) { backEdge_ = value; }
  /// @}
  /// @{
  /// Where the last paint drew the edge, in client pixels: (left, top) the start point,
  /// (right, bottom) the end point. Writing it reports nothing (a change only counts in the
  /// graph's GeometrySerial).
  TRect32 DrawnAt() const { return drawnAt_; }
  void SetDrawnAt(TRect32 value);
  /// @}
  /// @{
  /// A pointer for the embedding code, not owned (null at first). Splitting a long edge
  /// copies it onto the chain edges that have none. Writing it reports nothing.
  void* Data() const;
  void SetData(void* value);
  /// @}

  /// @{
  /// Whether the edge is drawn in the highlight colour (set by the mouse handling). A
  /// change asks for a repaint.
  bool Highlighted() const { return highlighted_; }
  void SetHighlighted(bool value);
  /// @}
  /// The weight (0 at first, never negative): node heights and edge widths follow it.
  float Weight() const { return weight_; }
  /// Negative values (and NaN) are taken as 0; a change moves both ends' weight sums by
  /// new - old, counts in the graph's GeometrySerial and asks for a repaint.
  void SetWeight(float value);

  /// Source level index >= target level index (an edge inside one level counts).
  bool IsBackEdge() const;
  /// "(" + source caption + "->" + target caption + ")"
  std::string AsString() const;

  /// @{
  /// The visible nodes reached backwards from Source (Source itself when visible) or
  /// forwards from Target, walking through hidden nodes; each node once, ordered by
  /// creation. The array forms give the same nodes in the same order.
  TLvlGraphNodeSet GetVisibleSourceNodeSet() const;
  TLvlGraphNodeSet GetVisibleTargetNodeSet() const;
  void GetVisibleSourceNodes(TLvlGraphNodeArray& result) const;
  void GetVisibleTargetNodes(TLvlGraphNodeArray& result) const;
  /// @}

protected:
  friend class TLvlGraph;
  /// Only the graph's edge factory calls this. Appends the edge to Source's out-edges and
  /// Target's in-edges; reports nothing (TLvlGraph::GetEdge does).
  TLvlGraphEdge(TLvlGraphNode* source, TLvlGraphNode* target);

private:
  // Widest members first: a million edges pay for every byte of padding.
  TRect32 drawnAt_;
  TLvlGraphNode* source_;
  TLvlGraphNode* target_;
  float weight_ = 0;
  bool backEdge_ = false;
  bool highlighted_ = false;
  // Few edges carry Data: the graph keeps it in a table, for the edges marked here.
  bool hasData_ = false;
};

}  // namespace gozinto
