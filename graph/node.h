#pragma once
// TLvlGraphNode: a node of a TLvlGraph. Only the graph creates nodes (GetNode,
// CreateHiddenNode); deleting a node destroys its edges, takes it out of its level and of
// the graph, and reports each step.

#include <cstdint>
#include <string>

#include "graph/color.h"
#include "graph/lvl_list.h"
#include "graph/types.h"

namespace gozinto {

class TLvlGraphNode : public TLvlGraphElement {
public:
  ~TLvlGraphNode() override;

  const std::string& Caption() const { return caption_; }
  TLvlGraph* Graph() const { return graph_; }
  // Creation serial number: the node's identity for ordered node sets.
  uint64_t Serial() const { return serial_; }

  TColor16 Color() const { return color_; }
  void SetColor(TColor16 value);
  bool Visible() const { return visible_; }
  void SetVisible(bool value);
  int32_t DrawSize() const { return drawSize_; }
  void SetDrawSize(int32_t value);
  bool Selected() const { return selected_; }
  // Reselecting a selected node that is not the last selected moves it to the end of the
  // selection list and reports again.
  void SetSelected(bool value);

  // Plain fields: writing them reports nothing.
  int32_t DrawPosition() const { return drawPosition_; }
  void SetDrawPosition(int32_t value) { drawPosition_ = value; }
  TRect32 CaptionRect() const { return captionRect_; }
  void SetCaptionRect(TRect32 value) { captionRect_ = value; }
  int32_t ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int32_t value) { imageIndex_ = value; }
  int32_t OverlayIndex() const { return overlayIndex_; }
  void SetOverlayIndex(int32_t value) { overlayIndex_ = value; }
  int32_t ImageEffect() const { return imageEffect_; }
  void SetImageEffect(int32_t value) { imageEffect_ = value; }

  int64_t DrawCenter() const { return int64_t{drawPosition_} + drawSize_ / 2; }
  int64_t DrawPositionEnd() const { return int64_t{drawPosition_} + drawSize_; }

  int32_t InEdgeCount() const { return inEdges_.Count(); }
  TLvlGraphEdge* InEdges(int32_t index) const { return inEdges_[index]; }
  const TLvlList<TLvlGraphEdge*>& InEdgeList() const { return inEdges_; }
  int32_t OutEdgeCount() const { return outEdges_.Count(); }
  TLvlGraphEdge* OutEdges(int32_t index) const { return outEdges_[index]; }
  const TLvlList<TLvlGraphEdge*>& OutEdgeList() const { return outEdges_; }
  float InWeight() const { return inWeight_; }
  float OutWeight() const { return outWeight_; }

  int32_t IndexOfInEdge(const TLvlGraphNode* source) const;
  virtual TLvlGraphEdge* FindInEdge(const TLvlGraphNode* source) const;
  int32_t IndexOfOutEdge(const TLvlGraphNode* target) const;
  virtual TLvlGraphEdge* FindOutEdge(const TLvlGraphNode* target) const;

  TLvlGraphLevel* Level() const { return level_; }
  // Raises "node needs a level" for none and "wrong graph" for a level of another graph.
  // Moving to another level appends the node there; reports nothing.
  void SetLevel(TLvlGraphLevel* level);
  // Moves the node to position `index` inside its level (the level's MoveNode).
  void SetIndexInLevel(int32_t index);

  TLvlGraphNode* NextSelected() const { return nextSelected_; }
  TLvlGraphNode* PrevSelected() const { return prevSelected_; }

  void Invalidate();

  // Visible nodes reached backwards from the in-edges (forwards from the out-edges),
  // walking through hidden nodes; each node at most once.
  TLvlGraphNodeSet GetVisibleSourceNodeSet() const;
  TLvlGraphNodeSet GetVisibleTargetNodeSet() const;
  void GetVisibleSourceNodes(TLvlGraphNodeArray& result) const;
  void GetVisibleTargetNodes(TLvlGraphNodeArray& result) const;

protected:
  friend class TLvlGraph;
  friend class TLvlGraphEdge;
  friend class TLvlGraphLevel;

  // Only the graph's node factory calls this; the creator appends and reports the node.
  TLvlGraphNode(TLvlGraph& graph, const std::string& caption, TLvlGraphLevel* level);

private:
  std::string caption_;
  TColor16 color_;
  TRect32 captionRect_;
  TLvlGraph* graph_;
  int32_t imageEffect_ = 0;
  int32_t imageIndex_ = -1;
  TLvlList<TLvlGraphEdge*> inEdges_;
  int32_t drawSize_ = 1;
  float inWeight_ = 0;
  TLvlGraphLevel* level_ = nullptr;
  TLvlGraphNode* nextSelected_ = nullptr;
  TLvlList<TLvlGraphEdge*> outEdges_;
  int32_t drawPosition_ = 0;
  float outWeight_ = 0;
  int32_t overlayIndex_ = -1;
  TLvlGraphNode* prevSelected_ = nullptr;
  bool selected_ = false;
  bool visible_ = true;
  uint64_t serial_ = 0;
};

}  // namespace gozinto
