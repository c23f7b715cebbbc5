#include "control/paint_store.h"

#include <algorithm>
#include <cstdlib>

#include "layout/edge_ends.h"

namespace gozinto {

namespace {

int32_t Clamp32(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// The rectangle the drawing of an edge stays within, its right and bottom pixels included:
// its end points widened by the curve's control distance and its band, clamped to 32 bits
// (a clip lies within them, so the clamp changes no comparison with one).
TRect32 EdgeReach(const TRect32& at, uint32_t thickness) {
  return TRect32{Clamp32(int64_t{std::min(at.left, at.right)} - 10), Clamp32(int64_t{std::min(at.top, at.bottom)} - 1),
                 Clamp32(int64_t{std::max(at.left, at.right)} + 10),
                 Clamp32(int64_t{std::max(at.top, at.bottom)} + thickness)};
}

bool Touches(const QRect& clip, const TRect32& reach) {
  return reach.left <= clip.right() && reach.right >= clip.left() && reach.top <= clip.bottom() &&
         reach.bottom >= clip.top();
}

bool Holds(const QRect& clip, const TRect32& reach) {
  return clip.left() <= reach.left && reach.right <= clip.right() && clip.top() <= reach.top &&
         reach.bottom <= clip.bottom();
}

}  // namespace

void StoreEdgeEnds(TLvlGraph& graph, TEdgeEndsInputs inputs, TStoredEdgeEnds& store) {
  if (store.valid && store.inputs == inputs) return;
  store.valid = false;
  store.levelStarts.clear();
  store.nodes.clear();
  store.nodeTops.clear();
  store.nodeSizes.clear();
  store.edges.clear();
  store.forward.clear();
  const int32_t width = inputs.nodeWidth;
  const float scale = inputs.pixelPerWeight;
  const int32_t scrollLeft = inputs.basis.scrollLeft, scrollTop = inputs.basis.scrollTop;
  for (const TLvlGraphLevel* level : graph.LevelList()) {
    store.levelStarts.push_back(store.nodes.size());
    for (const TLvlGraphNode* node : level->NodeList()) {
      if (node->Visible()) {
        store.nodes.push_back(node);
        store.nodeTops.push_back(node->DrawPosition());
        store.nodeSizes.push_back(node->DrawSize());
      }
      // Each edge gets a slice of the node's band as thick as its weight, in list order.
      const int32_t center = static_cast<int32_t>(node->DrawCenter()) - scrollTop;
      TBandSlices outSlices(center, node->OutWeight(), scale);
      for (TLvlGraphEdge* edge : node->OutEdgeList()) {
        const TLvlGraphNode* target = edge->Target();
        const bool forward = target->Level()->Index() > level->Index();
        int32_t x1 = level->DrawPosition() - scrollLeft;
        int32_t x2 = target->Level()->DrawPosition() - scrollLeft;
        if (forward) {
          x1 += node->Visible() ? width : width / 2;
          if (!target->Visible()) x2 += width / 2;
        } else {
          if (!node->Visible()) x1 += width / 2;
          x2 += target->Visible() ? width : width / 2;
        }
        const TRect32 at = edge->DrawnAt();
        edge->SetDrawnAt(TRect32{x1, outSlices.Next(edge->Weight()), x2, at.bottom});
        store.edges.push_back(edge);
        store.forward.push_back(forward ? 1 : 0);
      }
      TBandSlices inSlices(center, node->InWeight(), scale);
      for (TLvlGraphEdge* edge : node->InEdgeList()) {
        TRect32 at = edge->DrawnAt();
        at.bottom = inSlices.Next(edge->Weight());
        edge->SetDrawnAt(at);
      }
      if (inputs.spreadEdgeEnds) SpreadEdgeEnds(*node, scrollTop);
    }
  }
  store.levelStarts.push_back(store.nodes.size());
  // Only now are both ends of every edge known.
  const size_t count = store.edges.size();
  store.at.resize(count);
  store.thickness.resize(count);
  TRect32 reach{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (size_t i = 0; i < count; ++i) {
    const TLvlGraphEdge* edge = store.edges[i];
    store.at[i] = edge->DrawnAt();
    store.thickness[i] = static_cast<uint32_t>(std::abs(int64_t{RoundHalfEven(edge->Weight() * scale)}) + 1);
    const TRect32 one = EdgeReach(store.at[i], store.thickness[i]);
    reach = TRect32{std::min(reach.left, one.left), std::min(reach.top, one.top), std::max(reach.right, one.right),
                    std::max(reach.bottom, one.bottom)};
  }
  store.reach = reach;
  inputs.basis.geometry = graph.GeometrySerial();
  store.inputs = inputs;
  store.valid = true;
}

void SelectEdges(const TStoredEdgeEnds& store, const QRect& clip, std::vector<TLvlGraphEdge*>& edges,
                 std::vector<uint32_t>& places) {
  edges.clear();
  places.clear();
  const size_t count = store.edges.size();
  if (count == 0) return;
  if (Holds(clip, store.reach)) {
    edges = store.edges;
    places.resize(count);
    for (size_t i = 0; i < count; ++i) places[i] = static_cast<uint32_t>(i);
    return;
  }
  for (size_t i = 0; i < count; ++i)
    if (Touches(clip, EdgeReach(store.at[i], store.thickness[i]))) {
      edges.push_back(store.edges[i]);
      places.push_back(static_cast<uint32_t>(i));
    }
}

void StoreCaptionRects(TLvlGraph& graph, TCaptionRectInputs inputs,
                       const std::function<int32_t(const TLvlGraphNode&)>& width, TStoredCaptionRects& store) {
  if (store.valid && store.inputs == inputs) return;
  store.valid = false;
  const TStoreBasis& basis = inputs.basis;
  const bool known = store.widthsValid && store.widthsGraph == basis.graph && store.widthsOrder == basis.order &&
                     store.widthsFont == inputs.font;
  if (!known) {
    store.widthsValid = false;
    store.nodes.clear();
    store.widths.clear();
    for (const TLvlGraphLevel* level : graph.LevelList())
      for (TLvlGraphNode* node : level->NodeList()) {
        if (node->Caption().empty() || !node->Visible()) continue;
        // Measured and placed in one go: a caption too wide to draw leaves the ones before placed.
        const int32_t textWidth = width(*node);
        node->SetCaptionRect(CaptionRect(*node, level->DrawPosition(), textWidth, inputs.textHeight, inputs.layout,
                                         basis.scrollLeft, basis.scrollTop));
        store.nodes.push_back(node);
        store.widths.push_back(textWidth);
      }
    store.widthsGraph = basis.graph;
    store.widthsOrder = basis.order;
    store.widthsFont = inputs.font;
    store.widthsValid = true;
  }
  const size_t count = store.nodes.size();
  store.rects.resize(count);
  for (size_t i = 0; i < count; ++i) {
    TLvlGraphNode* node = store.nodes[i];
    const TRect32 rect = CaptionRect(*node, node->Level()->DrawPosition(), store.widths[i], inputs.textHeight,
                                     inputs.layout, basis.scrollLeft, basis.scrollTop);
    node->SetCaptionRect(rect);
    store.rects[i] = rect;
  }
  inputs.captionRects = graph.CaptionRectSerial();
  store.inputs = inputs;
  store.valid = true;
}

}  // namespace gozinto
