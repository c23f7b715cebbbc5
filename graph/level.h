#pragma once
/// @file
/// TLvlGraphLevel, one column of the drawing.

#include <cstdint>
#include <vector>

#include "lvl_list.h"
#include "types.h"

namespace gozinto {

/// One column of the drawing, listing its nodes from top to bottom without owning them.
/// Level 0 is the leftmost. Only the graph creates and destroys levels
/// (TLvlGraph::SetLevelCount, TLvlGraph::Clear).
class TLvlGraphLevel : public TLvlGraphElement {
public:
  ~TLvlGraphLevel() override = default;

  /// The owning graph.
  TLvlGraph* Graph() const { return graph_; }
  /// The level's position in the graph's levels.
  int32_t Index() const { return index_; }

  /// @{
  /// The level's nodes from top to bottom; index access raises the list-index error
  /// outside the list.
  int32_t Count() const { return nodes_.Count(); }
  TLvlGraphNode* Nodes(int32_t index) const { return nodes_[index]; }
  const TLvlList<TLvlGraphNode*>& NodeList() const { return nodes_; }
  /// @}
  /// The position of `node` in the level, -1 when it is not there.
  int32_t IndexOf(const TLvlGraphNode* node) const;
  /// Moves `node` to position `newIndex`, the nodes between shifting. List-index error for
  /// a node of another level or a position outside the list.
  void MoveNode(TLvlGraphNode* node, int32_t newIndex);
  /// Writes a whole order at once: `order` must be a permutation of the level's nodes.
  /// The same result as moving order[j] to position j for j = 0, 1, ...
  void AssignOrder(std::vector<TLvlGraphNode*> order);

  /// @{
  /// The x of the column's left side in unscrolled pixels, written by the layout. A change
  /// asks for a repaint.
  int32_t DrawPosition() const { return drawPosition_; }
  void SetDrawPosition(int32_t value);
  /// @}

  /// Asks the graph's owner for a repaint (TLvlGraph::Invalidate).
  void Invalidate();

protected:
  friend class TLvlGraph;
  friend class TLvlGraphNode;
  /// Only the graph's level factory calls this; the graph appends and reports the level.
  TLvlGraphLevel(TLvlGraph& graph, int32_t index);

  /// The node list itself, for derived levels (tests use it to corrupt a level on purpose).
  TLvlList<TLvlGraphNode*>& MutableNodes() { return nodes_; }

private:
  TLvlGraph* graph_;
  int32_t index_;
  TLvlList<TLvlGraphNode*> nodes_;
  int32_t drawPosition_ = 0;
};

}  // namespace gozinto
