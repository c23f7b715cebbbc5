/*
 * Finds which visible nodes lie at the ends of a node's or an edge's paths through hidden ones.
 * The constructor runs Fill once per direction, which stores the nodes reached from each hidden
 * node as a slice of one shared array; the Sources and Targets queries then only look up and merge
 * slices. If Fill meets a cycle of hidden nodes, both tables are dropped and the queries go to the
 * graph's own walks.
 */
#include "layout/visible_ends.h"

#include <algorithm>
#include <span>

#include "graph/edge.h"
#include "graph/graph.h"
#include "graph/neighbours.h"
#include "graph/node.h"

namespace gozinto {

namespace {

std::span<TLvlGraphEdge* const> EdgesOf(const TLvlGraphNode& node, bool forward) {
  return forward ? node.OutEdgeList().Items() : node.InEdgeList().Items();
}

TLvlGraphNode* FarEnd(const TLvlGraphEdge& edge, bool forward) {
  return forward ? edge.Target() : edge.Source();
}

// The order of the neighbour queries' sets, each node once.
void SortByCreation(TLvlGraphNodeArray& nodes) {
  // Sorting brings duplicates next to each other, and std::unique removes only adjacent ones.
  std::sort(nodes.begin(), nodes.end(), TNodeIdentityLess());
  nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
}

}  // namespace

TVisibleEnds::TVisibleEnds(const TLvlGraph& graph) : index_(graph) {
  plain_ = !Fill(graph, false, sources_) || !Fill(graph, true, targets_);
  // A failed Fill leaves its side half filled, and a failed first one skips the second.
  if (plain_) sources_ = targets_ = TSide{};
}

std::span<TLvlGraphNode* const> TVisibleEnds::Reached(const TSide& side, size_t place) {
  return std::span<TLvlGraphNode* const>(side.reached)
      .subspan(static_cast<size_t>(side.begin[place]), static_cast<size_t>(side.end[place] - side.begin[place]));
}

// Depth-first over the hidden nodes with an explicit stack (chains may be as long as the
// graph has levels): a hidden node is summed up once all hidden nodes it leads to are.
bool TVisibleEnds::Fill(const TLvlGraph& graph, bool forward, TSide& side) {
  enum : uint8_t { kNew, kOpen, kDone };
  const auto count = static_cast<size_t>(graph.NodeCount());
  // Visible nodes keep 0 and 0, an empty slice, as only hidden ones are summed up.
  side.begin.assign(count, 0);
  side.end.assign(count, 0);
  std::vector<uint8_t> state(count, kNew);
  struct TFrame {
    const TLvlGraphNode* node;
    size_t place;
    size_t next;
  };
  std::vector<TFrame> stack;
  TLvlGraphNodeArray collected;
  for (size_t start = 0; start < count; ++start) {
    const TLvlGraphNode* root = graph.Nodes(static_cast<int32_t>(start));
    if (root->Visible() || state[start] == kDone) continue;
    state[start] = kOpen;
    stack.push_back({root, start, 0});
    while (!stack.empty()) {
      TFrame& frame = stack.back();
      const std::span<TLvlGraphEdge* const> edges = EdgesOf(*frame.node, forward);
      const TLvlGraphNode* child = nullptr;
      size_t childPlace = 0;
      // next stays in the frame, so once a child is done the scan goes on behind the edge that led
      // to it.
      while (frame.next < edges.size() && !child) {
        const TLvlGraphNode* other = FarEnd(*edges[frame.next++], forward);
        if (!other || other->Visible()) continue;
        childPlace = static_cast<size_t>(index_.Of(other));
        // An open node is still on the stack, so this edge closes a cycle; a hidden node with an
        // edge to itself counts too.
        if (state[childPlace] == kOpen) return false;
        if (state[childPlace] == kNew) child = other;
      }
      if (child) {
        state[childPlace] = kOpen;
        stack.push_back({child, childPlace, 0});  // `frame` is not used after this
        continue;
      }
      // The hidden neighbours are all done here, so their slices are final. If h1 leads to A and
      // h2, and h2 to A and B, then h2 holds A, B and h1 collects A, A, B, reduced to A, B.
      collected.clear();
      for (const TLvlGraphEdge* edge : edges) {
        TLvlGraphNode* other = FarEnd(*edge, forward);
        if (!other) continue;
        if (other->Visible()) {
          collected.push_back(other);
        } else {
          // The slice points into side.reached, which may reallocate when it grows, so it is
          // copied to collected first.
          const std::span<TLvlGraphNode* const> reached = Reached(side, static_cast<size_t>(index_.Of(other)));
          collected.insert(collected.end(), reached.begin(), reached.end());
        }
      }
      SortByCreation(collected);
      side.begin[frame.place] = static_cast<int64_t>(side.reached.size());
      side.reached.insert(side.reached.end(), collected.begin(), collected.end());
      side.end[frame.place] = static_cast<int64_t>(side.reached.size());
      state[frame.place] = kDone;
      stack.pop_back();
    }
  }
  return true;
}

// Appends without clearing or sorting; both are left to the caller.
void TVisibleEnds::AppendFrom(TLvlGraphNode* node, bool forward, TLvlGraphNodeArray& result) const {
  if (node->Visible()) {
    result.push_back(node);
    return;
  }
  const std::span<TLvlGraphNode* const> reached =
      Reached(forward ? targets_ : sources_, static_cast<size_t>(index_.Of(node)));
  result.insert(result.end(), reached.begin(), reached.end());
}

void TVisibleEnds::Through(const TLvlGraphNode& node, bool forward, TLvlGraphNodeArray& result) const {
  result.clear();
  for (const TLvlGraphEdge* edge : EdgesOf(node, forward))
    if (TLvlGraphNode* other = FarEnd(*edge, forward)) AppendFrom(other, forward, result);
  // Two edges may reach the same node, and sorted slices put one after another are not sorted as a
  // whole.
  SortByCreation(result);
}

void TVisibleEnds::Sources(const TLvlGraphNode& node, TLvlGraphNodeArray& result) const {
  if (plain_) return node.GetVisibleSourceNodes(result);
  Through(node, false, result);
}

void TVisibleEnds::Targets(const TLvlGraphNode& node, TLvlGraphNodeArray& result) const {
  if (plain_) return node.GetVisibleTargetNodes(result);
  Through(node, true, result);
}

void TVisibleEnds::Sources(const TLvlGraphEdge& edge, TLvlGraphNodeArray& result) const {
  if (plain_ || !edge.Source()) return edge.GetVisibleSourceNodes(result);
  // One end gives a single node or a single finished slice, already sorted and without duplicates,
  // so no sort follows.
  result.clear();
  AppendFrom(edge.Source(), false, result);
}

void TVisibleEnds::Targets(const TLvlGraphEdge& edge, TLvlGraphNodeArray& result) const {
  if (plain_ || !edge.Target()) return edge.GetVisibleTargetNodes(result);
  result.clear();
  AppendFrom(edge.Target(), true, result);
}

}  // namespace gozinto
