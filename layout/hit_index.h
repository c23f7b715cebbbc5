#pragma once
/// @file
/// The mouse's hit tests on a laid-out graph: the node under a point and the edge nearest
/// it, as plain scans over every element and through an index that finds the same answer
/// in about logarithmic time. The index only narrows down the candidates: every candidate
/// is measured with the very function the scan uses, and ties go the way the scan's
/// visiting order sends them.

#include <cstdint>
#include <memory>
#include <vector>

#include "../graph/lvl_graph.h"

namespace gozinto {

/// The distance of two points, rounded.
int32_t PointPointDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
/// The distance of (x, y) from the chord (x1, y1)-(x2, y2): to the nearer end, or to the
/// foot of the perpendicular when that lies within the chord's x range, computed in
/// single precision. A chord at most one pixel wide counts as vertical: the foot is taken
/// at the point's own height, whatever the chord's length.
int32_t PointChordDistance(int32_t x, int32_t y, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

/// The visible node whose rectangle (its level's column `nodeWidth` wide, DrawPosition to
/// DrawPositionEnd) holds the point, levels and nodes visited from the last to the first:
/// the last one wins where rectangles overlap. Null when none.
TLvlGraphNode* ScanNodeAt(const TLvlGraph& graph, int64_t x, int64_t y, int32_t nodeWidth);
/// The edge whose DrawnAt chord is nearest the point (PointChordDistance), levels, nodes
/// and out-edges visited from the last to the first: the first one met wins at equal
/// distance. `distance` receives its distance; INT32_MAX and null without edges.
TLvlGraphEdge* ScanEdgeAt(const TLvlGraph& graph, int32_t x, int32_t y, int32_t& distance);

/// ScanNodeAt and ScanEdgeAt without visiting every element. The node part describes the
/// node rectangles it was built from, the edge part the DrawnAt chords and the offsets they
/// were drawn with; `Matches...` compares with the graph as it is now, and the owner
/// rebuilds whatever no longer matches. A part not built answers by the scan.
class THitIndex {
public:
  THitIndex();
  ~THitIndex();
  THitIndex(const THitIndex&) = delete;
  THitIndex& operator=(const THitIndex&) = delete;

  /// Brings both parts up to the graph as it is now, its edges' DrawnAt drawn with the
  /// offsets (offsetX, offsetY): compares when the graph's GeometrySerial or the offsets
  /// moved since the last call, and rebuilds a part that no longer matches.
  void Follow(const TLvlGraph& graph, int64_t offsetX, int64_t offsetY);
  /// The same for a caller that holds the graph's edges in visiting order and their DrawnAt
  /// as they are now (edges[i]->DrawnAt() == chords[i]): the edge part is compared with and
  /// built from those instead of visiting every edge.
  void Follow(const TLvlGraph& graph, int64_t offsetX, int64_t offsetY, const std::vector<TLvlGraphEdge*>& edges,
              const std::vector<TRect32>& chords);

  /// Forgets both parts (the graph's elements changed: the stored pointers may dangle).
  void Clear();
  /// Forgets the node part (the layout moved the nodes).
  void ClearNodes();

  /// Indexes the node rectangles of every level as the graph holds them now.
  void BuildNodes(const TLvlGraph& graph);
  /// Whether the node part describes the graph's levels, nodes, positions and visibility.
  bool NodesMatch(const TLvlGraph& graph) const;
  /// ScanNodeAt's answer for the graph the node part was built from.
  TLvlGraphNode* NodeAt(const TLvlGraph& graph, int64_t x, int64_t y, int32_t nodeWidth) const;

  /// Indexes every edge's DrawnAt chord, drawn with the scroll offsets (offsetX, offsetY).
  void BuildEdges(const TLvlGraph& graph, int64_t offsetX, int64_t offsetY);
  /// Whether every edge's DrawnAt, drawn with the offsets (offsetX, offsetY), shows the
  /// chords the edge part was built from (the same edges in the same order, each moved by
  /// the change of the offsets).
  bool EdgesMatch(const TLvlGraph& graph, int64_t offsetX, int64_t offsetY) const;
  /// ScanEdgeAt's answer for a point in DrawnAt coordinates, the edges' DrawnAt being those
  /// the edge part describes, drawn with the offsets (offsetX, offsetY).
  TLvlGraphEdge* EdgeAt(const TLvlGraph& graph, int32_t x, int32_t y, int64_t offsetX, int64_t offsetY,
                        int32_t& distance) const;

private:
  bool ChordsMatch(const std::vector<TLvlGraphEdge*>& edges, const std::vector<TRect32>& chords, int64_t offsetX,
                   int64_t offsetY) const;
  void BuildChords(std::vector<TLvlGraphEdge*> edges, std::vector<TRect32> chords, int64_t offsetX, int64_t offsetY);
  void Followed(const TLvlGraph& graph, int64_t offsetX, int64_t offsetY);

  // Waits for the chord tree being built, if any, and takes it.
  void Settle() const;

  struct TLevelSpans;
  struct TChordTree;
  struct TPendingTree;
  bool nodesBuilt_ = false;
  mutable bool edgesBuilt_ = false;
  // What the last Follow found matching.
  bool followed_ = false;
  uint64_t followedSerial_ = 0;
  int64_t followedX_ = 0, followedY_ = 0;
  // Per level, as built: the level, its nodes in order, their spans and visibility.
  std::vector<const TLvlGraphLevel*> levels_;
  std::vector<TLevelSpans> spans_;
  // The edges in visiting order (levels, nodes, out-edges from the first), their DrawnAt
  // when built and the offsets of that paint.
  std::vector<TLvlGraphEdge*> edges_;
  std::vector<TRect32> chords_;
  int64_t offsetX_ = 0;
  int64_t offsetY_ = 0;
  mutable std::vector<TChordTree> tree_;  // one element once built
  mutable std::unique_ptr<TPendingTree> pending_;
};

}  // namespace gozinto
