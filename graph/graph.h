#pragma once
/// @file
/// TLvlGraph, the directed graph the control shows, with its layout steps.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "color.h"
#include "lvl_list.h"
#include "pointer_index.h"
#include "types.h"

namespace gozinto {

struct TWorkWatch;

/// Node colours indexed like the graph's nodes (TLvlGraph::SetNodeColors).
using TKynCtrlPalette = std::vector<TColor16>;

struct TFoldedCaptions;
class TElementPool;

/// The directed graph the control shows. Owns its nodes and levels; a node owns nothing;
/// every edge lives in its source's out-edges and its target's in-edges, and the graph
/// keeps no edge list. Every node sits on exactly one level. The graph reports to its single
/// owner through three callbacks, synchronously, from inside the operation that causes
/// them. Not thread-safe: use it from one thread (the GUI thread when a control owns it).
class TLvlGraph {
public:
  /// Creates a node on `level`; see NodeFactory.
  using TNodeFactory = std::function<std::unique_ptr<TLvlGraphNode>(
      TLvlGraph& graph, const std::string& caption, TLvlGraphLevel* level)>;
  /// Creates an edge from `source` to `target`; see EdgeFactory.
  using TEdgeFactory =
      std::function<std::unique_ptr<TLvlGraphEdge>(TLvlGraphNode* source, TLvlGraphNode* target)>;
  /// Creates the level with the given index; see LevelFactory.
  using TLevelFactory = std::function<std::unique_ptr<TLvlGraphLevel>(TLvlGraph& graph, int32_t index)>;
  /// A report naming only the graph.
  using TNotifyEvent = std::function<void(TLvlGraph* sender)>;
  /// A report that a node, edge or level was inserted or is being removed.
  using TStructureChangedEvent = std::function<void(
      TLvlGraph* sender, TLvlGraphElement* element, TStructureOperation operation)>;

  /// An empty graph: no nodes, no levels, the standard factories, no callbacks.
  TLvlGraph();
  TLvlGraph(const TLvlGraph&) = delete;
  TLvlGraph& operator=(const TLvlGraph&) = delete;
  /// Clear(), with every removal reported.
  virtual ~TLvlGraph();

  /// @{
  /// Factories a derived graph replaces to create derived nodes, edges and levels.
  TEdgeFactory EdgeFactory;
  TLevelFactory LevelFactory;
  TNodeFactory NodeFactory;
  /// @}

  /// @{
  /// Callbacks of the single owner (a control sets all three): something visible changed;
  /// the selection changed; a node, edge or level was inserted or is being removed. They
  /// must not throw while a node, edge or graph is being destroyed (a destructor cannot pass
  /// an exception on).
  TNotifyEvent OnInvalidate;
  TNotifyEvent OnSelectionChanged;
  TStructureChangedEvent OnStructureChanged;
  /// @}

  /// @{
  /// Whether GetNode compares captions byte for byte (false at first: 'a'..'z' match
  /// 'A'..'Z', every other byte exactly).
  bool CaseSensitive() const { return caseSensitive_; }
  void SetCaseSensitive(bool value) {
    caseSensitive_ = value;
    ++captionLookupSerial_;
  }
  /// @}

  /// @{
  /// The nodes in creation order, hidden nodes included; a node's position here is its node
  /// index. Index access raises the list-index error outside the list.
  int32_t NodeCount() const { return nodes_.Count(); }
  TLvlGraphNode* Nodes(int32_t index) const { return nodes_[index]; }
  const TLvlList<TLvlGraphNode*>& NodeList() const { return nodes_; }
  /// @}

  /// The number of levels; 0 only while the graph has no node.
  int32_t LevelCount() const { return levels_.Count(); }
  /// Raises "at least one level" below 1. Growing appends empty levels (reported in index
  /// order); shrinking destroys levels from the top, moving their nodes to level 0.
  void SetLevelCount(int32_t value);
  /// @{
  /// The levels from left to right; index access raises the list-index error outside the
  /// list.
  TLvlGraphLevel* Levels(int32_t index) const { return levels_[index]; }
  const TLvlList<TLvlGraphLevel*>& LevelList() const { return levels_; }
  /// @}

  /// The last-created node whose caption matches (hidden nodes included), or, when there is
  /// none and `createIfNotExists`, a new node on level 0 (creating level 0 first when the
  /// graph has no level), reported inserted. Null when none matches and none is created.
  TLvlGraphNode* GetNode(std::string_view caption, bool createIfNotExists);
  /// GetNode for the source, then for the target, then GetEdge on the two nodes: when both
  /// nodes are new the source gets the lower index. Null as soon as a node is missing and
  /// not created.
  TLvlGraphEdge* GetEdge(std::string_view sourceCaption, std::string_view targetCaption,
                         bool createIfNotExists);
  /// The source's first out-edge to `target`, or, when there is none and
  /// `createIfNotExists`, a new edge (weight 0), reported inserted. Both nodes must belong
  /// to this graph (not checked).
  TLvlGraphEdge* GetEdge(TLvlGraphNode* source, TLvlGraphNode* target, bool createIfNotExists);
  /// An invisible node with the empty caption, appended to Levels[levelIndex] and Nodes and
  /// reported inserted. Long-edge splitting creates them.
  TLvlGraphNode* CreateHiddenNode(int32_t levelIndex);
  /// Gives the memory of the index behind GetEdge, FindOutEdge and FindInEdge back; their
  /// answers stay the same, the first lookup after this builds the index again from the
  /// edge lists (so lookups must not run on two threads at once until then). Long-edge
  /// splitting drops it: it looks nothing up, and most of a large layout's edges are its
  /// chains, which the index would otherwise take in while the layout needs memory most.
  void DropEdgeIndex();

  /// @{
  /// The ends of the selection list: the earliest and the most recently selected node, null
  /// when nothing is selected. TLvlGraphNode::NextSelected walks the list.
  TLvlGraphNode* FirstSelected() const { return firstSelected_; }
  TLvlGraphNode* LastSelected() const { return lastSelected_; }
  /// @}
  /// Deselects every node: one selection report per node, earliest selected first.
  void ClearSelection();

  /// Destroys every node (with its edges), then the levels from the top down, reporting
  /// each removal. Afterwards NodeCount and LevelCount are 0. When no handler would see the
  /// nodes and edges go one by one (OnStructureChanged unset, and no selected node or no
  /// selection handlers) and all of them are of the plain classes from the standard
  /// factories, they are dropped at once instead, with the same end state (serials
  /// included); derived nodes and edges always have their destructors run one by one.
  void Clear();

  /// How many of the graph's edges have Highlighted set.
  int64_t HighlightedEdgeCount() const { return highlightedEdges_; }
  /// Grows with every change of what hit tests and stored edge ends read: a node's DrawPosition,
  /// DrawSize, Visible, level or place in it, a level's DrawPosition, an edge's DrawnAt or Weight.
  /// Equal values mean an unchanged geometry (elements coming or going are structure changes).
  uint64_t GeometrySerial() const { return geometrySerial_; }
  /// Grows with every change of a node's CaptionRect (they change at each paint that moves a
  /// caption, so they are counted apart from GeometrySerial, which the hit tests follow).
  uint64_t CaptionRectSerial() const { return captionRectSerial_; }
  /// Grows with every change of which nodes a level lists, in which order, of a node's
  /// Visible, and with every structure change: what FindNodes' folded captions follow.
  uint64_t NodeOrderSerial() const { return nodeOrderSerial_; }
  /// Grows whenever an edge enters or leaves the edge lists of one of the graph's nodes.
  /// Equal values mean that every node's in- and out-edge lists are as they were.
  uint64_t EdgeListSerial() const { return edgeListSerial_; }

  /// Calls OnInvalidate when set.
  void Invalidate();
  /// Invalidate, then OnSelectionChanged when set.
  void SelectionChanged();
  /// Calls OnStructureChanged when set.
  void StructureChanged(TLvlGraphElement* element, TStructureOperation operation);

  /// Moves every node to newLevels[node index] in one pass, with exactly the result of
  /// setting each node's Level in node index order: a node that stays keeps its place, the
  /// others are appended to their new level in node index order. Raises the list-index
  /// error when the sizes differ, "node needs a level" and "wrong graph" like
  /// TLvlGraphNode::SetLevel, before anything moves.
  void MoveNodesToLevels(const std::vector<TLvlGraphLevel*>& newLevels);

  /// @name Layout steps
  /// The control's auto-layout run calls them in this order; a program without a control
  /// may call them itself.
  /// @{

  /// Longest-path layering by one depth-first traversal: every edge that does not close a
  /// cycle runs to a higher level, the graph gets exactly the levels it needs, and
  /// BackEdge marks the edges that close cycles. Nodes go as close to level 0 as their
  /// predecessors allow, or with `highLevels` as close to the last level as their
  /// successors allow. Runs ConsistencyCheck before and after. A `watch` counts the nodes
  /// entered and may cancel (EWorkCancelled, leaving the graph half levelled).
  void AssignLevels(bool highLevels, TWorkWatch* watch = nullptr);
  /// The graph's self-test: levels numbered in order, every node on exactly one level of
  /// this graph, every edge in both its ends' lists and, with `withBackEdge`, every edge's
  /// BackEdge equal to IsBackEdge. Raises on the first
  /// inconsistency: the empty message, or a message naming the edge whose flag is wrong.
  void ConsistencyCheck(bool withBackEdge) const;
  /// Replaces every edge that spans more than one level by a chain through hidden nodes,
  /// one per level in between, shared as `splitMode` says; each chain edge carries the long
  /// edge's weight (added up where chains share an edge). Hidden nodes stay in the graph.
  /// When the split needs more than `maxHiddenNodes` hidden nodes (none when negative)
  /// raises ELvlGraphError naming the count before anything changes; running out of memory
  /// while splitting raises ELvlGraphError naming the count too. A `watch` counts the edges
  /// handled and may cancel (EWorkCancelled, leaving the graph half split).
  void SplitLongEdges(TLvlGraphEdgeSplitMode splitMode, int64_t maxHiddenNodes = -1, TWorkWatch* watch = nullptr);
  /// The hidden nodes SplitLongEdges(`splitMode`) would create now, counted in one pass
  /// over the edges without creating any.
  int64_t HiddenNodesToSplit(TLvlGraphEdgeSplitMode splitMode) const;
  /// Reorders the nodes inside the levels to reduce crossings (see the free function
  /// MinimizeCrossings in layout/crossings/minimize_crossings.h for the contract). Draws from the
  /// process-wide random generator (layout/random.h).
  void MinimizeCrossings();
  /// Chooses pixels per unit of weight: the scale at which the lightest positive edge
  /// weight is `minNodeSize` pixels, lowered as far as every level's weights and gaps need to
  /// fit into `preferredTotalSize`, raised again until the lightest edge is `minEdgeWidth`
  /// pixels wide, and never beyond the scale at which some level would fill
  /// `maxTotalSize`. Stores it in `pixelPerWeight` and applies it with ApplyNodeSizes (the
  /// lightest weight 1 when no edge weighs anything).
  void ScaleNodeSizes(int32_t nodeGapInFront, int32_t nodeGapBehind, int32_t maxTotalSize,
                      int32_t minEdgeWidth, int32_t preferredTotalSize, int32_t minNodeSize,
                      float& pixelPerWeight);
  /// Every node's DrawSize := max(InWeight, OutWeight, minWeight) * scale + 0.5, rounded
  /// half to even.
  void ApplyNodeSizes(float scale, float minWeight);
  /// Stacks the nodes of level `levelIndex` (every level when negative) from top to bottom:
  /// the first at minPos + nodeGapInFront, every other one moved down (never up) until it
  /// keeps both gaps to its predecessor, a hidden node 1 pixel.
  void MinimizeOverlappings(int32_t minPos, int32_t nodeGapInFront, int32_t nodeGapBehind,
                            int32_t levelIndex);
  /// Node i gets palette entry i; the palette holds at least NodeCount entries.
  void SetNodeColors(const TKynCtrlPalette& palette);
  /// @}

private:
  friend class TLvlGraphNode;
  friend class TLvlGraphEdge;
  friend class TLvlGraphLevel;
  // The file reader: it hashes captions lines ahead and asks for their slots early, and
  // keeps what a caption's look-up found while captionLookupSerial_ stays.
  friend class TLineFeed;
  // Long-edge splitting: it creates the chain edges it knows to be new (CreateNewEdge).
  friend class TLongEdgeSplit;

  static uint64_t CaptionHash(std::string_view caption);
  static uint64_t EdgeHash(const TLvlGraphNode* source, const TLvlGraphNode* target);

  // GetNode with the caption's CaptionHash already known.
  TLvlGraphNode* GetHashedNode(std::string_view caption, uint64_t hash, bool createIfNotExists);
  // Hints for a reader walking lines in order: fetch the index slots a later lookup will
  // read. GuessNode is the node a lookup of `hash` probably finds (the slots' hashes alone
  // decide, no node is visited), for prefetching what that node leads to.
  void PrefetchCaption(uint64_t hash) const { captionIndex_.Prefetch(hash); }
  TLvlGraphNode* GuessNode(uint64_t hash) const { return captionIndex_.FirstWithHash(hash); }
  void PrefetchEdge(const TLvlGraphNode* source, const TLvlGraphNode* target) const {
    edgeIndex_.Prefetch(EdgeHash(source, target));
  }
  // The edge a lookup of the pair probably compares first (judged by the slot's hash bits).
  TLvlGraphEdge* GuessEdge(const TLvlGraphNode* source, const TLvlGraphNode* target) const {
    return edgeIndex_.FirstWithHash(EdgeHash(source, target));
  }
  // The newest node whose caption folds like `caption` (of hash CaptionHash(caption)).
  TLvlGraphNode* NewestWithCaption(std::string_view caption, uint64_t hash) const;
  TLvlGraphNode* NewestWithEmptyCaption() const;
  // Appends a node created with the caption of `hash`; `newest` is NewestWithCaption for it.
  TLvlGraphNode* AddNode(std::unique_ptr<TLvlGraphNode> node, uint64_t hash, TLvlGraphNode* newest);
  void UnregisterNode(TLvlGraphNode* node);
  // Notes an element that a wholesale drop could not handle (see ownElementsOnly_).
  void CheckOwnNode(const TLvlGraphNode* node);
  void CheckOwnEdge(const TLvlGraphEdge* edge);
  // Whether Clear may drop the nodes and edges at once: nothing would see them go one by one.
  bool CanDropElements() const;
  // Clear's nodes and edges, destroyed in one pass and their blocks freed whole, leaving the
  // graph as destroying them one by one without a report handler does.
  void DropElements();
  // Clear's nodes and edges, destroyed one by one with every report.
  void DestroyElements();
  void DestroyTopLevel();
  TLvlGraphEdge* FindIndexedEdge(const TLvlGraphNode* source, const TLvlGraphNode* target) const;
  // After DropEdgeIndex: every edge of the lists indexed again, the first of each pair of
  // nodes in node and list order.
  void RebuildEdgeIndex() const;
  void IndexEdge(TLvlGraphEdge* edge);
  // GetEdge(source, target, true) for a pair the caller knows has no edge: no lookup.
  TLvlGraphEdge* CreateNewEdge(TLvlGraphNode* source, TLvlGraphNode* target);
  void UnindexEdge(TLvlGraphEdge* edge);
  // An edge between the two entered or left their edge lists: counts in the EdgeListSerial
  // of each one's graph.
  static void CountEdgeListChange(const TLvlGraphNode* source, const TLvlGraphNode* target);
  void AppendSelected(TLvlGraphNode* node);
  void UnlinkSelected(TLvlGraphNode* node);

  TLvlGraphNode* firstSelected_ = nullptr;
  TLvlGraphNode* lastSelected_ = nullptr;
  TLvlList<TLvlGraphNode*> nodes_;
  TLvlList<TLvlGraphLevel*> levels_;
  bool caseSensitive_ = false;
  int64_t highlightedEdges_ = 0;
  uint64_t geometrySerial_ = 0;
  uint64_t captionRectSerial_ = 0;
  uint64_t nodeOrderSerial_ = 0;
  uint64_t edgeListSerial_ = 0;
  // FindNodes' folded captions of the visible nodes (built on its first call).
  friend std::vector<TLvlGraphNode*> FindNodes(const TLvlGraph& graph, std::string_view text);
  mutable std::unique_ptr<TFoldedCaptions> foldedCaptions_;
  uint64_t nextNodeSerial_ = 0;
  // Counts every node added or removed, Clear and every SetCaseSensitive: what a caption
  // look-up finds changes only with it.
  uint64_t captionLookupSerial_ = 0;

  // Set while Clear destroys the nodes: the indexes are already dropped, lookups from
  // reports scan the lists instead.
  bool clearing_ = false;
  // Set while DropElements runs the nodes' destructors: they leave the unlinking to it.
  bool dropping_ = false;
  // Whether every node and edge is of the plain class, from this graph's own pool, with its
  // ends in this graph: what lets Clear drop them all at once. Set again by every Clear.
  bool ownElementsOnly_ = true;
  // Whether the standard edge factory was called for nodes of another graph: the edge pool
  // then holds edges this graph does not list, and is never dropped whole.
  bool edgePoolLent_ = false;

  // Indexes beside the ordered lists. Caption index: per folded caption the newest node
  // with it, the head of the chain TLvlGraphNode::OlderSameCaption runs through in reverse
  // creation order, so the head is what a scan of Nodes from the end finds first. The empty
  // caption is the hidden nodes', most nodes of a large graph: those are neither indexed
  // nor chained, only the newest is remembered; once it is gone, the next lookup of the
  // empty caption scans Nodes from the end.
  mutable TLvlGraphNode* newestEmptyCaption_ = nullptr;
  mutable bool newestEmptyCaptionKnown_ = true;
  struct TCaptionHashOf {
    uint64_t operator()(const TLvlGraphNode* node) const;
  };
  struct TEdgeHashOf {
    uint64_t operator()(const TLvlGraphEdge* edge) const;
  };
  TPointerIndex<TLvlGraphNode, TCaptionHashOf> captionIndex_;
  // Built again by the first lookup after DropEdgeIndex; while it is dropped, edges come
  // and go without it.
  mutable TPointerIndex<TLvlGraphEdge, TEdgeHashOf> edgeIndex_;
  mutable bool edgeIndexDropped_ = false;
  // TLvlGraphEdge::Data of the edges that carry one.
  std::unordered_map<const TLvlGraphEdge*, void*> edgeData_;
  // The blocks the standard factories allocate nodes and edges from.
  TElementPool* nodePool_;
  TElementPool* edgePool_;
};

/// The caption comparison: byte for byte when `caseSensitive`, otherwise 'a'..'z' fold to
/// 'A'..'Z' and every other byte must be equal.
bool SameCaption(std::string_view a, std::string_view b, bool caseSensitive);

}  // namespace gozinto
