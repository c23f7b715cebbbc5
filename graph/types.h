#pragma once
// Small types shared by the whole model.

#include <cstdint>
#include <set>
#include <vector>

namespace gozinto {

class TLvlGraph;
class TLvlGraphNode;
class TLvlGraphEdge;
class TLvlGraphLevel;

enum TStructureOperation { soInsert, soRemove };

enum TLvlGraphEdgeSplitMode {
  lgesNone,
  lgesSeparate,
  lgesMergeSource,
  lgesMergeTarget,
  lgesMergeHighest
};

// A rectangle of the model: right = left + width. Deliberately not QRect, whose right()
// is left + width - 1.
struct TRect32 {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  friend bool operator==(const TRect32&, const TRect32&) = default;
};

// Common base of everything a structure report can name: a node, an edge or a level.
class TLvlGraphElement {
public:
  TLvlGraphElement(const TLvlGraphElement&) = delete;
  TLvlGraphElement& operator=(const TLvlGraphElement&) = delete;
  virtual ~TLvlGraphElement() = default;

protected:
  TLvlGraphElement() = default;
};

// Orders nodes by their creation serial number, so that sets of nodes (and the texts
// built from them) come out the same on every run.
struct TNodeIdentityLess {
  bool operator()(const TLvlGraphNode* a, const TLvlGraphNode* b) const;
};

using TLvlGraphNodeSet = std::set<TLvlGraphNode*, TNodeIdentityLess>;
using TLvlGraphNodeArray = std::vector<TLvlGraphNode*>;

}  // namespace gozinto
