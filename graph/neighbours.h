#pragma once
/// @file
/// Node sets and arrays as the neighbour queries through hidden nodes return them (the
/// queries themselves are operations of TLvlGraphNode and TLvlGraphEdge).

#include <string>

#include "types.h"

namespace gozinto {

/// Replaces `result` by the nodes of the set in its order, hidden nodes left out when
/// `removeHidden`; no set gives the empty array.
void NodeSetToArray(TLvlGraphNodeArray& result, const TLvlGraphNodeSet* set, bool removeHidden);

/// The captions in array order, joined with ", ".
std::string NodeArrayAsString(const TLvlGraphNodeArray& nodes);

}  // namespace gozinto
