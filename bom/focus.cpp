/*
 * Selects the parts a focused view shows and copies the links among them into a separate graph.
 * FocusParts turns one part and a direction into a sorted part list, and FillFocusGraph makes
 * nodes from such a list before joining them with edges.
 */
#include "bom/focus.h"

#include <algorithm>

#include "bom/requirements.h"
#include "graph/edge.h"
#include "graph/error.h"
#include "graph/node.h"

namespace gozinto {

std::vector<int32_t> FocusParts(const TBom& bom, int32_t part, TFocusDirection direction) {
  std::vector<int32_t> parts =
      direction == TFocusDirection::whereUsed ? WhereUsed(bom, part) : Explosion(bom, part);
  // The reachable set comes sorted and holds the part itself only when a cycle leads back to it,
  // so this insertion keeps the order without a duplicate.
  auto at = std::lower_bound(parts.begin(), parts.end(), part);
  if (at == parts.end() || *at != part) parts.insert(at, part);
  return parts;
}

void FillFocusGraph(const TBom& bom, const std::vector<int32_t>& parts, bool weights, TLvlGraph& graph) {
  if (graph.NodeCount() != 0) throw ELvlGraphError("Graph is not empty");
  graph.SetCaseSensitive(bom.Graph()->CaseSensitive());
  std::vector<TLvlGraphNode*> nodeOf(static_cast<size_t>(bom.PartCount()), nullptr);
  for (int32_t part : parts) nodeOf[static_cast<size_t>(part)] = graph.GetNode(bom.Caption(part), true);
  for (int32_t part : parts) {
    for (const TBomLink& link : bom.UsedIn(part)) {
      TLvlGraphNode* assembly = nodeOf[static_cast<size_t>(link.other)];
      // A null entry marks an assembly outside the list.
      if (!assembly) continue;
      TLvlGraphEdge* edge = graph.GetEdge(nodeOf[static_cast<size_t>(part)], assembly, true);
      if (weights) edge->SetWeight(static_cast<float>(link.quantity.ToDouble()));
    }
  }
}

}  // namespace gozinto
