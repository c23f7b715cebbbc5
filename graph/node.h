#pragma once
/// @file
/// TLvlGraphNode, a node of the graph.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "color.h"
#include "level.h"
#include "lvl_list.h"
#include "types.h"

namespace gozinto {

class TElementPool;

/// A node of a TLvlGraph, on exactly one of its levels. Only the graph creates nodes
/// (TLvlGraph::GetNode, TLvlGraph::CreateHiddenNode). Deleting a node deselects it,
/// destroys its in-edges and then its out-edges (each from the last to the first), takes it
/// out of its level and of the graph, and reports each step to the graph's owner.
class TLvlGraphNode : public TLvlGraphElement {
public:
  ~TLvlGraphNode() override;

  /// @{
  /// Nodes live in their graph's blocks (TElementPool); a derived class of another size
  /// lives on the general heap. A plain `delete` frees either.
  static void* operator new(std::size_t bytes);
  static void* operator new(std::size_t bytes, TElementPool* pool);
  static void operator delete(void* object);
  static void operator delete(void* object, TElementPool* pool);
  /// @}

  /// The caption given at creation; empty for hidden nodes.
  const std::string& Caption() const { return caption_; }
  /// The owning graph; null once the node has left it during its destruction.
  TLvlGraph* Graph() const { return inGraph_ ? level_->Graph() : nullptr; }
  /// Creation serial number: the node's identity for ordered node sets.
  uint64_t Serial() const { return serial_; }

  /// @{
  /// The fill colour (all channels 0 at first). A change asks for a repaint.
  TColor16 Color() const { return color_; }
  void SetColor(TColor16 value);
  /// @}
  /// @{
  /// False for the hidden nodes that carry long edges through levels: they are not drawn.
  /// A change asks for a repaint.
  bool Visible() const { return visible_ != 0; }
  void SetVisible(bool value);
  /// @}
  /// @{
  /// The node's height in pixels (1 at first), set by the layout from the edge weights. A
  /// change asks for a repaint.
  int32_t DrawSize() const { return drawSize_; }
  void SetDrawSize(int32_t value);
  /// @}
  /// Whether the node is in the graph's selection list.
  bool Selected() const { return selected_ != 0; }
  /// Appends the node to the selection list (true) or takes it out (false), then asks for a
  /// repaint and fires the graph's OnSelectionChanged. Setting the same value does nothing,
  /// except that reselecting a selected node that is not the last selected moves it to the
  /// end of the list and reports again.
  void SetSelected(bool value);

  /// @{
  /// The y of the node's top in unscrolled pixels, written by the layout. Writing it
  /// reports nothing (it only counts in the graph's GeometrySerial).
  int32_t DrawPosition() const { return drawPosition_; }
  void SetDrawPosition(int32_t value);
  /// @}
  /// @{
  /// Where the last paint drew the caption, in client pixels of that paint. A plain field.
  TRect32 CaptionRect() const { return extra_ ? extra_->captionRect : TRect32{}; }
  /// A change counts in the graph's CaptionRectSerial.
  void SetCaptionRect(TRect32 value);
  /// @}
  /// @{
  /// The node's image in the control's image list (-1 at first); outside the list the node
  /// style's DefaultImageIndex is drawn instead. A plain field: set it before the next paint.
  int32_t ImageIndex() const { return extra_ ? extra_->imageIndex : -1; }
  void SetImageIndex(int32_t value) {
    if (extra_ || value != -1) Extra().imageIndex = value;
  }
  /// @}
  /// @{
  /// An overlay number drawn over the node's image (-1 at first: none). A plain field.
  int32_t OverlayIndex() const { return extra_ ? extra_->overlayIndex : -1; }
  void SetOverlayIndex(int32_t value) {
    if (extra_ || value != -1) Extra().overlayIndex = value;
  }
  /// @}
  /// @{
  /// The effect the image is drawn with, a TImageEffect value (0, normal, at first). A plain
  /// field.
  int32_t ImageEffect() const { return extra_ ? extra_->imageEffect : 0; }
  void SetImageEffect(int32_t value) {
    if (extra_ || value != 0) Extra().imageEffect = value;
  }
  /// @}

  /// DrawPosition + DrawSize div 2.
  int64_t DrawCenter() const { return int64_t{drawPosition_} + drawSize_ / 2; }
  /// DrawPosition + DrawSize: the first pixel below the node.
  int64_t DrawPositionEnd() const { return int64_t{drawPosition_} + drawSize_; }

  /// @{
  /// The edges ending at this node, in creation order; index access raises the list-index
  /// error outside the list.
  int32_t InEdgeCount() const { return inEdges_.Count(); }
  TLvlGraphEdge* InEdges(int32_t index) const { return inEdges_[index]; }
  const TLvlList<TLvlGraphEdge*>& InEdgeList() const { return inEdges_; }
  /// @}
  /// @{
  /// The edges starting at this node, in creation order; index access raises the list-index
  /// error outside the list.
  int32_t OutEdgeCount() const { return outEdges_.Count(); }
  TLvlGraphEdge* OutEdges(int32_t index) const { return outEdges_[index]; }
  const TLvlList<TLvlGraphEdge*>& OutEdgeList() const { return outEdges_; }
  /// @}
  /// The sum of the weights of the in-edges.
  float InWeight() const { return inWeight_; }
  /// The sum of the weights of the out-edges.
  float OutWeight() const { return outWeight_; }

  /// The position of the first in-edge from `source`, -1 when there is none.
  int32_t IndexOfInEdge(const TLvlGraphNode* source) const;
  /// The first in-edge from `source`, null when there is none.
  virtual TLvlGraphEdge* FindInEdge(const TLvlGraphNode* source) const;
  /// The position of the first out-edge to `target`, -1 when there is none.
  int32_t IndexOfOutEdge(const TLvlGraphNode* target) const;
  /// The first out-edge to `target`, null when there is none.
  virtual TLvlGraphEdge* FindOutEdge(const TLvlGraphNode* target) const;

  /// The level the node sits on.
  TLvlGraphLevel* Level() const { return level_; }
  /// Raises "node needs a level" for none and "wrong graph" for a level of another graph.
  /// Moving to another level appends the node there; reports nothing.
  void SetLevel(TLvlGraphLevel* level);
  /// Moves the node to position `index` inside its level (TLvlGraphLevel::MoveNode).
  void SetIndexInLevel(int32_t index);

  /// @{
  /// The neighbours in the selection list, which runs from TLvlGraph::FirstSelected to
  /// TLvlGraph::LastSelected in the order of (last) selection; null at its ends.
  TLvlGraphNode* NextSelected() const { return extra_ ? extra_->nextSelected : nullptr; }
  TLvlGraphNode* PrevSelected() const { return extra_ ? extra_->prevSelected : nullptr; }
  /// @}

  /// Asks the graph's owner for a repaint (TLvlGraph::Invalidate).
  void Invalidate();
  /// Counts a change of the node's place, size or visibility in the graph's GeometrySerial.
  void GeometryChanged();

  /// @{
  /// The visible nodes reached backwards from the in-edges (sources) or forwards from the
  /// out-edges (targets), walking through hidden nodes; each node once, ordered by creation.
  /// The array forms give the same nodes in the same order.
  TLvlGraphNodeSet GetVisibleSourceNodeSet() const;
  TLvlGraphNodeSet GetVisibleTargetNodeSet() const;
  void GetVisibleSourceNodes(TLvlGraphNodeArray& result) const;
  void GetVisibleTargetNodes(TLvlGraphNodeArray& result) const;
  /// @}

protected:
  friend class TLvlGraph;
  friend class TLvlGraphEdge;
  friend class TLvlGraphLevel;

  /// Only the graph's node factory calls this (a derived graph's factory may create a
  /// derived node); the creator appends the node to the graph and reports it.
  TLvlGraphNode(TLvlGraph& graph, const std::string& caption, TLvlGraphLevel* level);

private:
  // What only some nodes use (a painted caption, an image, a place in the selection, other
  // nodes of a caption that folds alike): kept apart, made on the first value other than
  // the default, so that the hidden nodes of long edges (most nodes of a large graph) and
  // the nodes of a layout that is never painted do not carry it.
  struct TExtra {
    TRect32 captionRect;
    TLvlGraphNode* nextSelected = nullptr;
    TLvlGraphNode* prevSelected = nullptr;
    // The graph's caption index: the nodes whose captions fold alike, newest first.
    TLvlGraphNode* olderSameCaption = nullptr;
    TLvlGraphNode* newerSameCaption = nullptr;
    int32_t imageEffect = 0;
    int32_t imageIndex = -1;
    int32_t overlayIndex = -1;
  };
  TExtra& Extra() {
    if (!extra_) extra_ = std::make_unique<TExtra>();
    return *extra_;
  }
  TLvlGraphNode* OlderSameCaption() const { return extra_ ? extra_->olderSameCaption : nullptr; }
  TLvlGraphNode* NewerSameCaption() const { return extra_ ? extra_->newerSameCaption : nullptr; }

  // Widest members first: a million nodes pay for every byte of padding. The graph is the
  // level's (a node is on a level from its construction on) while the node belongs to it.
  std::string caption_;
  TLvlList<TLvlGraphEdge*> inEdges_;
  TLvlList<TLvlGraphEdge*> outEdges_;
  TLvlGraphLevel* level_ = nullptr;
  std::unique_ptr<TExtra> extra_;
  // 2^48 creations are far beyond any graph's life; the flags share the word.
  uint64_t serial_ : 48 = 0;
  uint64_t inGraph_ : 1 = 1;
  uint64_t selected_ : 1 = 0;
  uint64_t visible_ : 1 = 1;
  TColor16 color_;
  int32_t drawSize_ = 1;
  int32_t drawPosition_ = 0;
  float inWeight_ = 0;
  float outWeight_ = 0;
};

}  // namespace gozinto
