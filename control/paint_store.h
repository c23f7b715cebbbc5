#pragma once
// What every paint stores in the model (each edge's DrawnAt, each caption's CaptionRect),
// kept beside the inputs it was computed from. A paint whose inputs are those of the last
// store finds the model already right and skips the pass over every element, which is most
// of the work of a zoomed-out paint of a large drawing.

#include <QImage>
#include <QRect>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "control/line_coverage.h"
#include "control/text_measure.h"
#include "graph/lvl_graph.h"
#include "layout/drawing_geometry.h"

namespace gozinto {

// What both stores follow: the graph, which elements it has and their order (its
// NodeOrderSerial), their places, sizes, weights and visibility (its GeometrySerial, taken
// after the store, its own writes included: any later write shows as a difference), and the
// paint offsets.
struct TStoreBasis {
  const TLvlGraph* graph = nullptr;
  uint64_t order = 0;
  uint64_t geometry = 0;
  int32_t scrollLeft = 0;
  int32_t scrollTop = 0;
  friend bool operator==(const TStoreBasis&, const TStoreBasis&) = default;
};

// Everything else the edges' DrawnAt follow.
struct TEdgeEndsInputs {
  TStoreBasis basis;
  int32_t nodeWidth = 0;
  float pixelPerWeight = 0;
  bool spreadEdgeEnds = false;
  friend bool operator==(const TEdgeEndsInputs&, const TEdgeEndsInputs&) = default;
};

// Who is linked to whom, as the edge ends are computed from it: kept while the graph's
// elements, their levels, order and visibility stay (its NodeOrderSerial), so that a store
// after a change of places, sizes or weights reads the elements in the order they lie in
// memory and computes the ends in arrays. Nodes are numbered by their place in the graph's
// Nodes, edges by their place in visiting order (their slot).
struct TEdgeEndsLinks {
  bool valid = false;
  const TLvlGraph* graph = nullptr;
  uint64_t order = 0;
  // The node numbers in visiting order, those of level l from levelStarts[l] to
  // levelStarts[l + 1]; each node's level by number.
  std::vector<uint32_t> visit;
  std::vector<size_t> levelStarts;
  std::vector<uint32_t> levels;
  // The out-edges of the node visited v-th are the slots outStarts[v] to outStarts[v + 1];
  // node n's in-edges, in the order of its list, inSlots[inStarts[n]] to inSlots[inStarts[n + 1] - 1].
  std::vector<uint32_t> outStarts;
  std::vector<uint32_t> inStarts;
  std::vector<uint32_t> inSlots;
  // Per slot: the edge's source and target node.
  std::vector<uint32_t> sources;
  std::vector<uint32_t> targets;
  // The slots ordered by the edges' addresses.
  std::vector<uint32_t> byAddress;
};

// What the last store read and wrote, valid until the elements change (the owner forgets it
// on a structure report). The edges in visiting order (levels, nodes, out-edges, each from
// the first): their DrawnAt, the rows their band reaches below it, whether they run forward.
// The visible nodes level by level, those of level l from levelStarts[l] to
// levelStarts[l + 1]: their DrawPosition and DrawSize.
struct TStoredEdgeEnds {
  bool valid = false;
  TEdgeEndsInputs inputs;
  TEdgeEndsLinks links;
  // The elements the last walk without links saw: the next store of the same ones links them.
  const TLvlGraph* walkedGraph = nullptr;
  uint64_t walkedOrder = 0;
  std::vector<size_t> levelStarts;
  std::vector<const TLvlGraphNode*> nodes;
  std::vector<int32_t> nodeTops;
  std::vector<int32_t> nodeSizes;
  std::vector<TLvlGraphEdge*> edges;
  std::vector<TRect32> at;
  std::vector<uint32_t> thickness;
  std::vector<uint8_t> forward;
  // The union of the rectangles every edge's drawing stays within, the right and bottom
  // pixels included; meaningless without edges.
  TRect32 reach;
};

// Sets every edge's DrawnAt for a paint scrolled by the inputs' offsets: each edge takes a
// slice of its node's band as thick as its weight, in list order; with spreadEdgeEnds the
// weightless sides are spread (SpreadEdgeEnds). Forward edges leave at the right side and
// enter at the left side, back edges the other way round; hidden nodes are passed through
// their middle. Records the edges in `store` with the inputs (geometry taken afterwards).
// Does nothing when `store` holds these inputs already: the model holds that result.
void StoreEdgeEnds(TLvlGraph& graph, TEdgeEndsInputs inputs, TStoredEdgeEnds& store);

// The edges whose drawing can show in `clip` (the curve stays within its end points widened
// by the control distance and its band), in visiting order: their pointers and their places
// in `store`.
void SelectEdges(const TStoredEdgeEnds& store, const QRect& clip, std::vector<TLvlGraphEdge*>& edges,
                 std::vector<uint32_t>& places);

inline bool operator==(const TCaptionLayout& a, const TCaptionLayout& b) {
  return a.side == b.side && a.nodeWidth == b.nodeWidth && a.gapLeft == b.gapLeft && a.gapRight == b.gapRight &&
         a.gapTop == b.gapTop && a.gapBottom == b.gapBottom;
}

// Everything else the caption rectangles follow, and the graph's CaptionRectSerial after the
// store.
struct TCaptionRectInputs {
  TStoreBasis basis;
  uint64_t captionRects = 0;
  int32_t textHeight = 0;
  // The caption font's key: the widths.
  QString font;
  TCaptionLayout layout;
  friend bool operator==(const TCaptionRectInputs&, const TCaptionRectInputs&) = default;
};

// The visible nodes with a caption, in visiting order, with their captions' widths in one
// font and the rectangles the last store gave them.
struct TStoredCaptionRects {
  bool valid = false;
  TCaptionRectInputs inputs;
  // The nodes and widths hold while the elements, their order and the font do.
  bool widthsValid = false;
  const TLvlGraph* widthsGraph = nullptr;
  uint64_t widthsOrder = 0;
  QString widthsFont;
  std::vector<TLvlGraphNode*> nodes;
  std::vector<int32_t> widths;
  std::vector<int32_t> advances;  // TCaptionMeasure::advance64
  std::vector<TRect32> rects;
};

// Sets the CaptionRect of every visible node with a caption, each `measure(node).width` wide, as
// CaptionRect places it for the inputs; records them in `store`. Does nothing when `store`
// holds these inputs already. `measure` is asked only when the elements, their order or the
// font changed, and may raise (the nodes before stay set, nothing is recorded).
void StoreCaptionRects(TLvlGraph& graph, TCaptionRectInputs inputs,
                       const std::function<TCaptionMeasure(const TLvlGraphNode&)>& measure, TStoredCaptionRects& store);

// Both stores of a control; forgotten when its graph's elements change or another graph
// takes its place (the stored pointers may dangle: nothing reads them until the next store).
struct TPaintStore {
  TStoredEdgeEnds edges;
  TStoredCaptionRects captions;
  // The zoomed-out edges' pixels and their picture, kept from paint to paint: as large as the
  // window, they would be fresh memory for every paint otherwise.
  TLineCoverage coverage[2];
  QImage picture;
  void Forget() {
    edges.valid = false;
    edges.links.valid = false;
    edges.walkedGraph = nullptr;
    captions.valid = false;
    captions.widthsValid = false;
  }
};

}  // namespace gozinto
