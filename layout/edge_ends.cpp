/*
 * Fans out the ends of weightless edges along a node's height. Each side is handled separately,
 * and the node positions must be settled beforehand, because the order comes from the far nodes'
 * centres.
 */
#include "layout/edge_ends.h"

#include <algorithm>
#include <vector>

namespace gozinto {

namespace {

template <typename TEdgeList, typename TOtherEnd, typename TStore>
void Spread(const TLvlGraphNode& node, const TEdgeList& edges, int32_t scrollTop, TOtherEnd otherEnd,
            TStore store) {
  if (edges.Count() < 2) return;
  // Sorts a copy, so the node's own edge list keeps its order.
  std::vector<TLvlGraphEdge*> sorted(edges.begin(), edges.end());
  std::stable_sort(sorted.begin(), sorted.end(), [&](const TLvlGraphEdge* a, const TLvlGraphEdge* b) {
    return otherEnd(a)->DrawCenter() < otherEnd(b)->DrawCenter();
  });
  const int64_t count = static_cast<int64_t>(sorted.size());
  for (int64_t i = 0; i < count; ++i) {
    // Only one end is replaced; the other keeps what the node there gave it.
    TRect32 at = sorted[i]->DrawnAt();
    // Three edges on a node at 100, 40 tall and unscrolled, get rows 110, 120 and 130.
    store(at, SpreadEndRow(node.DrawPosition(), node.DrawSize(), i, count, scrollTop));
    sorted[i]->SetDrawnAt(at);
  }
}

}  // namespace

void SpreadEdgeEnds(const TLvlGraphNode& node, int32_t scrollTop) {
  if (!node.Visible()) return;
  if (node.OutWeight() == 0)
    Spread(node, node.OutEdgeList(), scrollTop, [](const TLvlGraphEdge* e) { return e->Target(); },
           [](TRect32& at, int32_t y) { at.top = y; });
  if (node.InWeight() == 0)
    Spread(node, node.InEdgeList(), scrollTop, [](const TLvlGraphEdge* e) { return e->Source(); },
           [](TRect32& at, int32_t y) { at.bottom = y; });
}

}  // namespace gozinto
