#pragma once
// TLvlGraphEdge: an edge from Source to Target. Only the graph creates edges (GetEdge), so
// there is at most one edge per (source, target). Deleting an edge takes its weight off
// both ends, unlinks it and reports it removed.

#include <cstdint>
#include <string>

#include "graph/types.h"

namespace gozinto {

class TLvlGraphEdge : public TLvlGraphElement {
public:
  ~TLvlGraphEdge() override;

  TLvlGraphNode* Source() const { return source_; }
  TLvlGraphNode* Target() const { return target_; }

  // Plain fields: writing them reports nothing.
  bool BackEdge() const { return backEdge_; }
  void SetBackEdge(bool value) { backEdge_ = value; }
  TRect32 DrawnAt() const { return drawnAt_; }
  void SetDrawnAt(TRect32 value) { drawnAt_ = value; }
  void* Data() const { return data_; }
  void SetData(void* value) { data_ = value; }

  bool Highlighted() const { return highlighted_; }
  void SetHighlighted(bool value);
  float Weight() const { return weight_; }
  // Negative values (and NaN) are taken as 0; a change moves both ends' weight sums by
  // new - old and asks for a repaint.
  void SetWeight(float value);

  // Source level index >= target level index (an edge inside one level counts).
  bool IsBackEdge() const;
  // "(" + source caption + "->" + target caption + ")"
  std::string AsString() const;

  // The visible nodes reached backwards from Source (Source itself included), and
  // forwards from Target.
  TLvlGraphNodeSet GetVisibleSourceNodeSet() const;
  TLvlGraphNodeSet GetVisibleTargetNodeSet() const;
  void GetVisibleSourceNodes(TLvlGraphNodeArray& result) const;
  void GetVisibleTargetNodes(TLvlGraphNodeArray& result) const;

protected:
  friend class TLvlGraph;
  // Appends the edge to Source's OutEdges and Target's InEdges; reports nothing.
  TLvlGraphEdge(TLvlGraphNode* source, TLvlGraphNode* target);

private:
  bool backEdge_ = false;
  TRect32 drawnAt_;
  bool highlighted_ = false;
  TLvlGraphNode* source_;
  TLvlGraphNode* target_;
  float weight_ = 0;
  void* data_ = nullptr;
};

}  // namespace gozinto
