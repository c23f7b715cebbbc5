#include "control/paint_store.h"

#include <algorithm>
#include <cstdlib>
#include <span>
#include <utility>

#include "layout/edge_ends.h"
#include "layout/node_index.h"
#include "layout/edge_prefetch.h"

namespace gozinto {

namespace {

// How far ahead of the one placed a caption's memory is loaded.
constexpr size_t kCaptionsAhead = 8;

int32_t Clamp32(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// The rectangle the drawing of an edge stays within, its right and bottom pixels included:
// its end points widened by the curve's control distance and its band, clamped to 32 bits
// (a clip lies within them, so the clamp changes no comparison with one).
TRect32 EdgeReach(const TRect32& at, uint32_t thickness) {
  return TRect32{Clamp32(int64_t{std::min(at.left, at.right)} - 10), Clamp32(int64_t{std::min(at.top, at.bottom)} - 1),
                 Clamp32(int64_t{std::max(at.left, at.right)} + 10),
                 Clamp32(int64_t{std::max(at.top, at.bottom)} + thickness)};
}

// The rows an edge's band reaches below its DrawnAt, its own included.
uint32_t Thickness(float weight, float pixelPerWeight) {
  return static_cast<uint32_t>(std::abs(int64_t{RoundHalfEven(weight * pixelPerWeight)}) + 1);
}

// The x of an edge's two ends from the x of their levels: beside a visible node on the side
// the edge leaves or enters it, through the middle of a hidden one.
std::pair<int32_t, int32_t> EdgeColumns(int32_t sourceX, int32_t targetX, bool forward, bool sourceVisible,
                                        bool targetVisible, int32_t width) {
  if (forward)
    return {sourceX + (sourceVisible ? width : width / 2), targetX + (targetVisible ? 0 : width / 2)};
  return {sourceX + (sourceVisible ? 0 : width / 2), targetX + (targetVisible ? width : width / 2)};
}

bool Touches(const QRect& clip, const TRect32& reach) {
  return reach.left <= clip.right() && reach.right >= clip.left() && reach.top <= clip.bottom() &&
         reach.bottom >= clip.top();
}

bool Holds(const QRect& clip, const TRect32& reach) {
  return clip.left() <= reach.left && reach.right <= clip.right() && clip.top() <= reach.top &&
         reach.bottom <= clip.bottom();
}

// Numbers the nodes and edges of `graph` as TEdgeEndsLinks describes, and lists the edges in
// visiting order with their direction in `store`.
void LinkEdgeEnds(const TLvlGraph& graph, TStoredEdgeEnds& store) {
  TEdgeEndsLinks& links = store.links;
  const TNodeIndex index(graph);
  const auto nodeCount = static_cast<size_t>(graph.NodeCount());
  links.valid = false;
  links.visit.clear();
  links.levelStarts.clear();
  links.sources.clear();
  links.targets.clear();
  links.outStarts.clear();
  links.levels.assign(nodeCount, 0);
  store.edges.clear();
  store.forward.clear();
  for (const TLvlGraphLevel* level : graph.LevelList()) {
    links.levelStarts.push_back(links.visit.size());
    for (const TLvlGraphNode* node : level->NodeList()) {
      const auto n = static_cast<uint32_t>(index.Of(node));
      links.visit.push_back(n);
      links.levels[n] = static_cast<uint32_t>(level->Index());
      links.outStarts.push_back(static_cast<uint32_t>(store.edges.size()));
      for (TLvlGraphEdge* edge : node->OutEdgeList()) {
        store.edges.push_back(edge);
        links.sources.push_back(n);
        links.targets.push_back(static_cast<uint32_t>(index.Of(edge->Target())));
      }
    }
  }
  links.levelStarts.push_back(links.visit.size());
  const size_t count = store.edges.size();
  links.outStarts.push_back(static_cast<uint32_t>(count));
  store.forward.resize(count);
  for (size_t i = 0; i < count; ++i)
    store.forward[i] = links.levels[links.targets[i]] > links.levels[links.sources[i]] ? 1 : 0;
  // The slots by the edges' addresses, to find each node's in-edges among them.
  std::vector<std::pair<const TLvlGraphEdge*, uint32_t>> byAddress(count);
  for (size_t i = 0; i < count; ++i) byAddress[i] = {store.edges[i], static_cast<uint32_t>(i)};
  std::sort(byAddress.begin(), byAddress.end(), [](const auto& a, const auto& b) {
    return std::less<const TLvlGraphEdge*>()(a.first, b.first);
  });
  links.byAddress.resize(count);
  for (size_t i = 0; i < count; ++i) links.byAddress[i] = byAddress[i].second;
  links.inStarts.assign(nodeCount + 1, 0);
  links.inSlots.clear();
  links.inSlots.reserve(count);
  for (size_t n = 0; n < nodeCount; ++n) {
    links.inStarts[n] = static_cast<uint32_t>(links.inSlots.size());
    for (const TLvlGraphEdge* edge : graph.Nodes(static_cast<int32_t>(n))->InEdgeList()) {
      // Every in-edge is some node's out-edge: it is among the slots.
      const auto found = std::lower_bound(
          byAddress.begin(), byAddress.end(), edge,
          [](const auto& entry, const TLvlGraphEdge* e) { return std::less<const TLvlGraphEdge*>()(entry.first, e); });
      links.inSlots.push_back(found->second);
    }
  }
  links.inStarts[nodeCount] = static_cast<uint32_t>(links.inSlots.size());
  links.graph = &graph;
  links.order = graph.NodeOrderSerial();
  links.valid = true;
}

// What a store reads of the nodes, by node number.
struct TNodeGeometry {
  std::vector<int32_t> tops;
  std::vector<int32_t> sizes;
  std::vector<float> inWeights;
  std::vector<float> outWeights;
  std::vector<uint8_t> visible;
  int64_t Center(uint32_t n) const { return int64_t{tops[n]} + sizes[n] / 2; }
};

// SpreadEdgeEnds on the arrays: the slots `ends` of one side of node n, ordered by their other
// ends' centres (equal ones in list order), get evenly spaced rows inside the node.
template <typename TOtherEnd, typename TSet>
void Spread(const TNodeGeometry& nodes, uint32_t n, std::vector<uint32_t>& ends, int32_t scrollTop,
            TOtherEnd otherEnd, TSet set) {
  if (ends.size() < 2) return;
  std::stable_sort(ends.begin(), ends.end(),
                   [&](uint32_t a, uint32_t b) { return nodes.Center(otherEnd(a)) < nodes.Center(otherEnd(b)); });
  const auto count = static_cast<int64_t>(ends.size());
  for (int64_t i = 0; i < count; ++i)
    set(ends[i], SpreadEndRow(nodes.tops[n], nodes.sizes[n], i, count, scrollTop));
}

// The ends from the links, the elements read in the order they lie in memory.
void ComputeEdgeEnds(TLvlGraph& graph, const TEdgeEndsInputs& inputs, TStoredEdgeEnds& store) {
  const TEdgeEndsLinks& links = store.links;
  const size_t nodeCount = links.levels.size();
  const size_t count = store.edges.size();
  // The elements read in the order they lie in memory: nodes by number, edges by address.
  TNodeGeometry nodes{std::vector<int32_t>(nodeCount), std::vector<int32_t>(nodeCount),
                      std::vector<float>(nodeCount), std::vector<float>(nodeCount), std::vector<uint8_t>(nodeCount)};
  for (size_t n = 0; n < nodeCount; ++n) {
    const TLvlGraphNode* node = graph.Nodes(static_cast<int32_t>(n));
    nodes.tops[n] = node->DrawPosition();
    nodes.sizes[n] = node->DrawSize();
    nodes.inWeights[n] = node->InWeight();
    nodes.outWeights[n] = node->OutWeight();
    nodes.visible[n] = node->Visible() ? 1 : 0;
  }
  std::vector<float> weights(count);
  for (const uint32_t slot : links.byAddress) weights[slot] = store.edges[slot]->Weight();
  std::vector<int32_t> levelX(static_cast<size_t>(graph.LevelCount()));
  for (int32_t l = 0; l < graph.LevelCount(); ++l) levelX[l] = graph.Levels(l)->DrawPosition();

  const int32_t width = inputs.nodeWidth;
  const float scale = inputs.pixelPerWeight;
  const int32_t scrollLeft = inputs.basis.scrollLeft, scrollTop = inputs.basis.scrollTop;
  store.at.resize(count);
  store.levelStarts.clear();
  store.nodes.clear();
  store.nodeTops.clear();
  store.nodeSizes.clear();
  std::vector<uint32_t> side;
  for (size_t l = 0; l + 1 < links.levelStarts.size(); ++l) {
    store.levelStarts.push_back(store.nodes.size());
    for (size_t v = links.levelStarts[l]; v < links.levelStarts[l + 1]; ++v) {
      const uint32_t n = links.visit[v];
      const bool visible = nodes.visible[n] != 0;
      if (visible) {
        store.nodes.push_back(graph.Nodes(static_cast<int32_t>(n)));
        store.nodeTops.push_back(nodes.tops[n]);
        store.nodeSizes.push_back(nodes.sizes[n]);
      }
      // Each edge gets a slice of the node's band as thick as its weight, in list order.
      const int32_t center = static_cast<int32_t>(nodes.Center(n)) - scrollTop;
      TBandSlices outSlices(center, nodes.outWeights[n], scale);
      for (uint32_t slot = links.outStarts[v]; slot < links.outStarts[v + 1]; ++slot) {
        const uint32_t target = links.targets[slot];
        const bool targetVisible = nodes.visible[target] != 0;
        const auto [x1, x2] = EdgeColumns(levelX[l] - scrollLeft, levelX[links.levels[target]] - scrollLeft,
                                          store.forward[slot] != 0, visible, targetVisible, width);
        TRect32& at = store.at[slot];
        at.left = x1;
        at.top = outSlices.Next(weights[slot]);
        at.right = x2;
      }
      TBandSlices inSlices(center, nodes.inWeights[n], scale);
      for (uint32_t k = links.inStarts[n]; k < links.inStarts[n + 1]; ++k)
        store.at[links.inSlots[k]].bottom = inSlices.Next(weights[links.inSlots[k]]);
      if (inputs.spreadEdgeEnds && visible) {
        if (nodes.outWeights[n] == 0) {
          side.clear();
          for (uint32_t slot = links.outStarts[v]; slot < links.outStarts[v + 1]; ++slot) side.push_back(slot);
          Spread(nodes, n, side, scrollTop, [&](uint32_t slot) { return links.targets[slot]; },
                 [&](uint32_t slot, int32_t y) { store.at[slot].top = y; });
        }
        if (nodes.inWeights[n] == 0) {
          side.assign(links.inSlots.begin() + links.inStarts[n], links.inSlots.begin() + links.inStarts[n + 1]);
          Spread(nodes, n, side, scrollTop, [&](uint32_t slot) { return links.sources[slot]; },
                 [&](uint32_t slot, int32_t y) { store.at[slot].bottom = y; });
        }
      }
    }
  }
  store.levelStarts.push_back(store.nodes.size());
  for (const uint32_t slot : links.byAddress) store.edges[slot]->SetDrawnAt(store.at[slot]);
  store.thickness.resize(count);
  for (size_t i = 0; i < count; ++i) store.thickness[i] = Thickness(weights[i], scale);
}

// The ends as the elements give them: levels, nodes, their out- and in-edges, each end
// written as it is found. Lists the edges in visiting order with their direction.
void WalkEdgeEnds(TLvlGraph& graph, const TEdgeEndsInputs& inputs, TStoredEdgeEnds& store) {
  store.levelStarts.clear();
  store.nodes.clear();
  store.nodeTops.clear();
  store.nodeSizes.clear();
  store.edges.clear();
  store.forward.clear();
  const int32_t width = inputs.nodeWidth;
  const float scale = inputs.pixelPerWeight;
  const int32_t scrollLeft = inputs.basis.scrollLeft, scrollTop = inputs.basis.scrollTop;
  std::vector<const TLvlGraphNode*> order;
  order.reserve(static_cast<size_t>(graph.NodeCount()));
  for (const TLvlGraphLevel* level : graph.LevelList())
    order.insert(order.end(), level->NodeList().begin(), level->NodeList().end());
  TEdgePrefetch prefetch({.outEdges = true, .inEdges = true});
  size_t visited = 0;
  for (const TLvlGraphLevel* level : graph.LevelList()) {
    store.levelStarts.push_back(store.nodes.size());
    for (const TLvlGraphNode* node : level->NodeList()) {
      prefetch.Before(order, visited++);
      if (node->Visible()) {
        store.nodes.push_back(node);
        store.nodeTops.push_back(node->DrawPosition());
        store.nodeSizes.push_back(node->DrawSize());
      }
      const int32_t center = static_cast<int32_t>(node->DrawCenter()) - scrollTop;
      TBandSlices outSlices(center, node->OutWeight(), scale);
      for (TLvlGraphEdge* edge : node->OutEdgeList()) {
        const TLvlGraphNode* target = edge->Target();
        const bool forward = target->Level()->Index() > level->Index();
        const auto [x1, x2] = EdgeColumns(level->DrawPosition() - scrollLeft, target->Level()->DrawPosition() - scrollLeft,
                                          forward, node->Visible(), target->Visible(), width);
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
  for (size_t i = 0; i < count; ++i) {
    const TLvlGraphEdge* edge = store.edges[i];
    store.at[i] = edge->DrawnAt();
    store.thickness[i] = Thickness(edge->Weight(), scale);
  }
}

}  // namespace

void StoreEdgeEnds(TLvlGraph& graph, TEdgeEndsInputs inputs, TStoredEdgeEnds& store) {
  if (store.valid && store.inputs == inputs) return;
  store.valid = false;
  TEdgeEndsLinks& links = store.links;
  const uint64_t order = graph.NodeOrderSerial();
  const bool linked = links.valid && links.graph == &graph && links.order == order;
  // Linking costs about two walks: it pays from the second store of the same elements on
  // (a paint after a move, a scroll, a weight); the first one after a change of them (a
  // layout, the single paint of an export) walks.
  if (linked || (store.walkedGraph == &graph && store.walkedOrder == order)) {
    if (!linked) LinkEdgeEnds(graph, store);
    ComputeEdgeEnds(graph, inputs, store);
  } else {
    WalkEdgeEnds(graph, inputs, store);
    store.walkedGraph = &graph;
    store.walkedOrder = order;
  }
  TRect32 reach{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (size_t i = 0; i < store.at.size(); ++i) {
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
                       const std::function<TCaptionMeasure(const TLvlGraphNode&)>& measure, TStoredCaptionRects& store) {
  if (store.valid && store.inputs == inputs) return;
  store.valid = false;
  const TStoreBasis& basis = inputs.basis;
  const bool known = store.widthsValid && store.widthsGraph == basis.graph && store.widthsOrder == basis.order &&
                     store.widthsFont == inputs.font;
  if (!known) {
    store.widthsValid = false;
    store.nodes.clear();
    store.widths.clear();
    store.advances.clear();
    store.rects.clear();
    // At most one per node: reserved, the arrays are not copied as they grow.
    const auto most = static_cast<size_t>(graph.NodeCount());
    store.nodes.reserve(most);
    store.widths.reserve(most);
    store.advances.reserve(most);
    store.rects.reserve(most);
    for (const TLvlGraphLevel* level : graph.LevelList()) {
      // Nodes and their captions lie all over memory: a node's load is started two steps
      // ahead of its caption's, which needs the node.
      const std::span<TLvlGraphNode* const> nodes = level->NodeList().Items();
      for (size_t i = 0; i < nodes.size(); ++i) {
        if (i + 2 * kCaptionsAhead < nodes.size()) __builtin_prefetch(nodes[i + 2 * kCaptionsAhead]);
        if (i + kCaptionsAhead < nodes.size()) __builtin_prefetch(nodes[i + kCaptionsAhead]->Caption().data());
        TLvlGraphNode* node = nodes[i];
        if (node->Caption().empty() || !node->Visible()) continue;
        // Measured and placed in one go: a caption too wide to draw leaves the ones before placed.
        const TCaptionMeasure text = measure(*node);
        const int32_t textWidth = text.width;
        const TRect32 rect = CaptionRect(*node, level->DrawPosition(), textWidth, inputs.textHeight, inputs.layout,
                                         basis.scrollLeft, basis.scrollTop);
        node->SetCaptionRect(rect);
        store.nodes.push_back(node);
        store.widths.push_back(textWidth);
        store.advances.push_back(text.advance64);
        store.rects.push_back(rect);
      }
    }
    store.widthsGraph = basis.graph;
    store.widthsOrder = basis.order;
    store.widthsFont = inputs.font;
    store.widthsValid = true;
    // The walk placed every caption for these inputs.
    inputs.captionRects = graph.CaptionRectSerial();
    store.inputs = inputs;
    store.valid = true;
    return;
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
