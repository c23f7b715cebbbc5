#pragma once
/// @file
/// Small types shared by the whole model.

#include <cstdint>
#include <set>
#include <vector>

/// The layered graph model, its layout and the Qt widget that shows it.
namespace gozinto {

class TLvlGraph;
class TLvlGraphNode;
class TLvlGraphEdge;
class TLvlGraphLevel;

/// What a structure report says happened to the element it names.
enum TStructureOperation {
  soInsert,  ///< The element was added to the graph.
  soRemove   ///< The element is being taken out of the graph (it still exists during the report).
};

/// How long-edge splitting routes an edge that spans several levels through hidden nodes,
/// one per level in between.
enum TLvlGraphEdgeSplitMode {
  lgesNone,         ///< Long edges stay as they are.
  lgesSeparate,     ///< Every long edge gets a chain of hidden nodes of its own.
  lgesMergeSource,  ///< The long edges of one source share one hidden node per level.
  lgesMergeTarget,  ///< The long edges into one target share one hidden node per level.
  lgesMergeHighest  ///< Each long edge merges at the end with more long edges, the source on a tie.
};

/// A rectangle of the model: right = left + width, bottom = top + height. Deliberately not
/// QRect, whose right() is left + width - 1.
struct TRect32 {
  int32_t left = 0;    ///< Left edge (the start point's x for an edge's DrawnAt).
  int32_t top = 0;     ///< Top edge (the start point's y for an edge's DrawnAt).
  int32_t right = 0;   ///< Right edge, exclusive (the end point's x for an edge's DrawnAt).
  int32_t bottom = 0;  ///< Bottom edge, exclusive (the end point's y for an edge's DrawnAt).
  /// Member-wise equality.
  friend bool operator==(const TRect32&, const TRect32&) = default;
};

/// Common base of everything a structure report can name: a node, an edge or a level.
/// Model objects are not copyable.
class TLvlGraphElement {
public:
  TLvlGraphElement(const TLvlGraphElement&) = delete;
  TLvlGraphElement& operator=(const TLvlGraphElement&) = delete;
  virtual ~TLvlGraphElement() = default;

protected:
  /// Only nodes, edges and levels are elements.
  TLvlGraphElement() = default;
};

/// Orders nodes by their creation serial number, so that sets of nodes (and the texts
/// built from them) come out the same on every run.
struct TNodeIdentityLess {
  /// True when `a` was created before `b`.
  bool operator()(const TLvlGraphNode* a, const TLvlGraphNode* b) const;
};

/// A set of nodes ordered by creation, each node at most once.
using TLvlGraphNodeSet = std::set<TLvlGraphNode*, TNodeIdentityLess>;
/// A growable array of nodes.
using TLvlGraphNodeArray = std::vector<TLvlGraphNode*>;

}  // namespace gozinto
