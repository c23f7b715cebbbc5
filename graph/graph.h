#pragma once
// TLvlGraph: the directed graph the control shows. Owns its nodes and levels; a node owns
// nothing; every edge lives in its source's OutEdges and its target's InEdges. The graph
// reports to its single owner through three callbacks (all synchronous).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "graph/color.h"
#include "graph/lvl_list.h"
#include "graph/types.h"

namespace gozinto {

using TKynCtrlPalette = std::vector<TColor16>;

class TLvlGraph {
public:
  using TNodeFactory = std::function<std::unique_ptr<TLvlGraphNode>(
      TLvlGraph& graph, const std::string& caption, TLvlGraphLevel* level)>;
  using TEdgeFactory =
      std::function<std::unique_ptr<TLvlGraphEdge>(TLvlGraphNode* source, TLvlGraphNode* target)>;
  using TLevelFactory = std::function<std::unique_ptr<TLvlGraphLevel>(TLvlGraph& graph, int32_t index)>;
  using TNotifyEvent = std::function<void(TLvlGraph* sender)>;
  using TStructureChangedEvent = std::function<void(
      TLvlGraph* sender, TLvlGraphElement* element, TStructureOperation operation)>;

  TLvlGraph();
  TLvlGraph(const TLvlGraph&) = delete;
  TLvlGraph& operator=(const TLvlGraph&) = delete;
  virtual ~TLvlGraph();

  // Factories a derived graph replaces to create derived nodes, edges and levels.
  TEdgeFactory EdgeFactory;
  TLevelFactory LevelFactory;
  TNodeFactory NodeFactory;

  // Callbacks of the owner. They must not throw while a node, edge or graph is being
  // destroyed (a destructor cannot pass an exception on).
  TNotifyEvent OnInvalidate;
  TNotifyEvent OnSelectionChanged;
  TStructureChangedEvent OnStructureChanged;

  bool CaseSensitive() const { return caseSensitive_; }
  void SetCaseSensitive(bool value) { caseSensitive_ = value; }

  int32_t NodeCount() const { return nodes_.Count(); }
  TLvlGraphNode* Nodes(int32_t index) const { return nodes_[index]; }
  const TLvlList<TLvlGraphNode*>& NodeList() const { return nodes_; }

  // Raises "at least one level" below 1. Growing appends empty levels (reported in index
  // order); shrinking destroys levels from the top, moving their nodes to level 0.
  int32_t LevelCount() const { return levels_.Count(); }
  void SetLevelCount(int32_t value);
  TLvlGraphLevel* Levels(int32_t index) const { return levels_[index]; }
  const TLvlList<TLvlGraphLevel*>& LevelList() const { return levels_; }

  // The last-created node whose caption matches (hidden nodes included), created on level 0
  // when missing and asked for. Matching folds only ASCII letters unless CaseSensitive.
  TLvlGraphNode* GetNode(std::string_view caption, bool createIfNotExists);
  // Source first: when both nodes are new the source gets the lower index.
  TLvlGraphEdge* GetEdge(std::string_view sourceCaption, std::string_view targetCaption,
                         bool createIfNotExists);
  // Both nodes must belong to this graph (not checked).
  TLvlGraphEdge* GetEdge(TLvlGraphNode* source, TLvlGraphNode* target, bool createIfNotExists);
  // An invisible node with the empty caption, appended to Levels[levelIndex] and Nodes.
  TLvlGraphNode* CreateHiddenNode(int32_t levelIndex);

  TLvlGraphNode* FirstSelected() const { return firstSelected_; }
  TLvlGraphNode* LastSelected() const { return lastSelected_; }
  // One selection report per deselected node, earliest selected first.
  void ClearSelection();

  // Destroys every node (with its edges), then the levels from the top down.
  void Clear();

  void Invalidate();
  void SelectionChanged();
  void StructureChanged(TLvlGraphElement* element, TStructureOperation operation);

  // Moves every node to newLevels[node index] in one pass, with exactly the result of
  // setting each node's Level in node index order: a node that stays keeps its place, the
  // others are appended to their new level in node index order.
  void MoveNodesToLevels(const std::vector<TLvlGraphLevel*>& newLevels);

  // ---- Layout steps (layout/) ----

  // Longest-path layering by one depth-first traversal; marks the edges that close cycles.
  void AssignLevels(bool highLevels);
  // Raises on the first inconsistency: empty message, or the back-edge message.
  void ConsistencyCheck(bool withBackEdge) const;
  void SplitLongEdges(TLvlGraphEdgeSplitMode splitMode);
  void MinimizeCrossings();
  void ScaleNodeSizes(int32_t nodeGapInFront, int32_t nodeGapBehind, int32_t maxTotalSize,
                      int32_t minEdgeWidth, int32_t preferredTotalSize, int32_t minNodeSize,
                      float& pixelPerWeight);
  void ApplyNodeSizes(float scale, float minWeight);
  void MinimizeOverlappings(int32_t minPos, int32_t nodeGapInFront, int32_t nodeGapBehind,
                            int32_t levelIndex);
  // Node i gets palette entry i; the palette holds at least NodeCount entries.
  void SetNodeColors(const TKynCtrlPalette& palette);

private:
  friend class TLvlGraphNode;
  friend class TLvlGraphEdge;
  friend class TLvlGraphLevel;

  struct TCaptionHash {
    using is_transparent = void;
    size_t operator()(std::string_view caption) const;
  };
  struct TCaptionEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
  };
  struct TEdgeKey {
    const TLvlGraphNode* source;
    const TLvlGraphNode* target;
    friend bool operator==(const TEdgeKey&, const TEdgeKey&) = default;
  };
  struct TEdgeKeyHash {
    size_t operator()(const TEdgeKey& key) const;
  };

  TLvlGraphNode* AddNode(std::unique_ptr<TLvlGraphNode> node);
  void UnregisterNode(TLvlGraphNode* node);
  void DestroyTopLevel();
  TLvlGraphEdge* FindIndexedEdge(const TLvlGraphNode* source, const TLvlGraphNode* target) const;
  void IndexEdge(TLvlGraphEdge* edge);
  void UnindexEdge(TLvlGraphEdge* edge);
  void AppendSelected(TLvlGraphNode* node);
  void UnlinkSelected(TLvlGraphNode* node);

  TLvlGraphNode* firstSelected_ = nullptr;
  TLvlGraphNode* lastSelected_ = nullptr;
  TLvlList<TLvlGraphNode*> nodes_;
  TLvlList<TLvlGraphLevel*> levels_;
  bool caseSensitive_ = false;
  uint64_t nextNodeSerial_ = 0;

  // Indexes beside the ordered lists. Caption index: folded caption -> the nodes with it,
  // in creation order, so the last entry is what a scan of Nodes from the end finds first.
  std::unordered_map<std::string, std::vector<TLvlGraphNode*>, TCaptionHash, TCaptionEqual>
      captionIndex_;
  std::unordered_map<TEdgeKey, TLvlGraphEdge*, TEdgeKeyHash> edgeIndex_;
};

// The ASCII-only caption comparison: 'a'..'z' fold to 'A'..'Z', every other byte exact.
bool SameCaption(std::string_view a, std::string_view b, bool caseSensitive);

}  // namespace gozinto
