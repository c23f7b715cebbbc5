#pragma once
/// @file
/// The balanced placement: vertical node positions that keep every edge as short and as
/// straight as the levels, their orders and the node sizes allow.
///
/// Before: levels assigned, long edges split, every level in its final order, every node's
/// DrawSize set (TLvlGraph::ScaleNodeSizes). After: every node's DrawPosition chosen so that
///
///   - inside a level the nodes keep their order and the gaps of TLvlGraph::MinimizeOverlappings:
///     the first node at least at minPos + nodeGapInFront, a visible node at least
///     nodeGapBehind + nodeGapInFront after its predecessor's end, a hidden one at least 1;
///   - the drawing is no taller than maxHeightFactor times the stacked drawing of
///     TLvlGraph::MinimizeOverlappings with the same values (so the stacked one stays
///     feasible and the balanced one never has the larger total below);
///   - the sum over every edge between two different levels of
///     EdgeSegmentWeight × |y of its end at the target − y of its end at the source|
///     is the least these constraints allow (y of an end as the paint draws the edge:
///     the top of the edge's slice of the node's band).
///
/// Solved exactly as a minimum-cost flow by network simplex, whose dual values are the
/// positions; integer data, so integer positions, the same on every run. Nodes that the
/// total leaves free inside an interval are then moved inside it, level by level from the
/// top: a visible node to its middle (a part between the two assemblies it goes into sits
/// halfway), a hidden node to where its chains bend least, a node without edges up as far
/// as the gaps allow. Reports nothing: positions are written without reports, as the
/// built-in passes write them.

#include <cstdint>

#include "../graph/lvl_graph.h"

namespace gozinto {

/// What the balanced placement must respect: the header and the gaps around nodes.
struct TBalancedPlacementOptions {
  int32_t minPos = 0;          ///< the top of the drawing: the header's height
  int32_t nodeGapInFront = 1;  ///< room before a visible node
  int32_t nodeGapBehind = 1;   ///< room after a visible node
  /// Pixels per unit of edge weight (the control's PixelPerWeight): where a weighted
  /// edge's slice of the band lies. 0 puts every end at the node's centre.
  float pixelPerWeight = 0;
  /// The drawing's bottom stays within this many times the stacked drawing's; 0 for no
  /// limit. Values below 1 are taken as 1.
  double maxHeightFactor = 1.2;
};

/// Places the nodes of `graph` as described in the file comment.
void PlaceNodesBalanced(TLvlGraph& graph, const TBalancedPlacementOptions& options = {});

/// How much a segment's vertical run counts: 1 between two visible nodes, 2 where one end
/// is hidden, 8 inside a chain of hidden nodes, so long edges run straight first.
int32_t EdgeSegmentWeight(const TLvlGraphEdge& edge);

/// The total the balanced placement minimises, for the positions the graph holds now.
int64_t WeightedVerticalLength(const TLvlGraph& graph, float pixelPerWeight);

}  // namespace gozinto
