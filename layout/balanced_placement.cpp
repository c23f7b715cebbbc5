// The balanced placement as the dual of a minimum-cost circulation: every position a
// potential, every gap a difference constraint, every edge a pair of capacitated arcs.

#include "layout/balanced_placement.h"

#include <lemon/network_simplex.h>
#include <lemon/smart_graph.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

#include "graph/rounding.h"
#include "layout/node_index.h"

namespace gozinto {

namespace {

// One edge between two levels: its ends as node numbers of TLayered and as offsets from
// those nodes' tops.
struct TSegment {
  int32_t source;
  int32_t target;
  int32_t sourceOffset;
  int32_t targetOffset;
  int32_t weight;
};

// The nodes numbered level by level, top to bottom: a level's nodes are a run of numbers.
struct TLayered {
  std::vector<TLvlGraphNode*> nodes;
  std::vector<int32_t> levelStart;  // one more entry than levels
  std::vector<int32_t> numberOf;    // by position in the graph's node list
};

TLayered Number(const TLvlGraph& graph) {
  TLayered layered;
  layered.numberOf.assign(static_cast<size_t>(graph.NodeCount()), -1);
  const TNodeIndex index(graph);
  for (const TLvlGraphLevel* level : graph.LevelList()) {
    layered.levelStart.push_back(static_cast<int32_t>(layered.nodes.size()));
    for (TLvlGraphNode* node : level->NodeList()) {
      layered.numberOf[static_cast<size_t>(index.Of(node))] = static_cast<int32_t>(layered.nodes.size());
      layered.nodes.push_back(node);
    }
  }
  layered.levelStart.push_back(static_cast<int32_t>(layered.nodes.size()));
  return layered;
}

// Where the paint puts the edges' ends on one side of a node: slices of a band centred on
// the node, in list order, each as thick as its edge's weight.
template <typename TEdgeList, typename TStore>
void SliceOffsets(const TLvlGraphNode& node, const TEdgeList& edges, float sideWeight, float scale,
                  TStore store) {
  const int32_t start = node.DrawSize() / 2 - RoundHalfEven(sideWeight * scale) / 2;
  float sum = 0;
  for (const TLvlGraphEdge* edge : edges) {
    store(edge, start + RoundHalfEven(sum * scale));
    sum += edge->Weight();
  }
}

std::vector<TSegment> Segments(const TLvlGraph& graph, const TLayered& layered, float scale) {
  const TNodeIndex index(graph);
  auto number = [&](const TLvlGraphNode* node) { return layered.numberOf[static_cast<size_t>(index.Of(node))]; };
  std::unordered_map<const TLvlGraphEdge*, int32_t> targetOffsets;
  for (const TLvlGraphNode* node : layered.nodes)
    SliceOffsets(*node, node->InEdgeList(), node->InWeight(), scale,
                 [&](const TLvlGraphEdge* edge, int32_t offset) {
                   if (edge->Source()->Level() != node->Level()) targetOffsets.emplace(edge, offset);
                 });
  std::vector<TSegment> segments;
  for (const TLvlGraphNode* node : layered.nodes)
    SliceOffsets(*node, node->OutEdgeList(), node->OutWeight(), scale,
                 [&](const TLvlGraphEdge* edge, int32_t offset) {
                   if (edge->Target()->Level() == node->Level()) return;
                   segments.push_back({number(node), number(edge->Target()), offset, targetOffsets.at(edge),
                                       EdgeSegmentWeight(*edge)});
                 });
  return segments;
}

// The least distance from the top of node `prev` to the top of the next node `node`.
int64_t Separation(const TLvlGraphNode& prev, const TLvlGraphNode& node, const TBalancedPlacementOptions& options) {
  return int64_t{prev.DrawSize()} + (node.Visible() ? int64_t{options.nodeGapBehind} + options.nodeGapInFront : 1);
}

int64_t Top(const TBalancedPlacementOptions& options) { return int64_t{options.minPos} + options.nodeGapInFront; }

// The lowest bottom any level may reach: the stacked drawing's, times the factor.
int64_t BottomLimit(const TLayered& layered, const TBalancedPlacementOptions& options) {
  int64_t stacked = 0;
  for (size_t level = 0; level + 1 < layered.levelStart.size(); ++level) {
    int64_t y = Top(options);
    for (int32_t i = layered.levelStart[level]; i < layered.levelStart[level + 1]; ++i) {
      if (i > layered.levelStart[level]) y += Separation(*layered.nodes[i - 1], *layered.nodes[i], options);
      stacked = std::max(stacked, y + layered.nodes[i]->DrawSize());
    }
  }
  const double factor = std::max(1.0, options.maxHeightFactor);
  return std::max(stacked, static_cast<int64_t>(factor * static_cast<double>(stacked)));
}

// Positions by network simplex; empty when the solver finds no optimum (it always should:
// the stacked drawing is feasible and no total is below 0).
//
// The flow's dual is the placement: a potential is minus a position. An uncapacitated arc
// u -> v of cost -length is the constraint y(v) - y(u) >= length. A segment is a pair of
// opposite arcs of capacity weight whose costs are the difference of its end offsets: the
// dual then pays weight x |difference of the ends' heights| for it, and no node of its own
// is needed.
std::vector<int64_t> SolvePositions(const TLayered& layered, const std::vector<TSegment>& segments,
                                    const TBalancedPlacementOptions& options) {
  using TGraph = lemon::SmartDigraph;
  TGraph aux;
  const int32_t count = static_cast<int32_t>(layered.nodes.size());
  aux.reserveNode(count + 2);
  aux.reserveArc(count * 2 + static_cast<int32_t>(segments.size()) * 2);
  TGraph::ArcMap<int64_t> cost(aux);
  // A map's initial value covers only the arcs that exist already: set on every arc.
  TGraph::ArcMap<int64_t> capacity(aux);
  auto constrain = [&](TGraph::Node from, TGraph::Node to, int64_t length) {
    const TGraph::Arc arc = aux.addArc(from, to);
    cost[arc] = -length;
    capacity[arc] = std::numeric_limits<int64_t>::max();
  };
  const TGraph::Node root = aux.addNode();  // y = 0
  std::vector<TGraph::Node> node(static_cast<size_t>(count));
  for (TGraph::Node& n : node) n = aux.addNode();
  const bool limited = options.maxHeightFactor > 0;
  const TGraph::Node bottom = aux.addNode();
  if (limited) constrain(bottom, root, -BottomLimit(layered, options));
  for (size_t level = 0; level + 1 < layered.levelStart.size(); ++level) {
    const int32_t first = layered.levelStart[level];
    const int32_t end = layered.levelStart[level + 1];
    if (first == end) continue;
    constrain(root, node[first], Top(options));
    for (int32_t i = first + 1; i < end; ++i)
      constrain(node[i - 1], node[i], Separation(*layered.nodes[i - 1], *layered.nodes[i], options));
    if (limited) constrain(node[end - 1], bottom, layered.nodes[end - 1]->DrawSize());
  }
  for (const TSegment& segment : segments) {
    const int64_t offsets = int64_t{segment.targetOffset} - segment.sourceOffset;
    const TGraph::Arc down = aux.addArc(node[segment.source], node[segment.target]);
    const TGraph::Arc up = aux.addArc(node[segment.target], node[segment.source]);
    cost[down] = offsets;
    cost[up] = -offsets;
    capacity[down] = capacity[up] = segment.weight;
  }
  lemon::NetworkSimplex<TGraph, int64_t, int64_t> simplex(aux);
  simplex.costMap(cost).upperMap(capacity);
  if (simplex.run() != decltype(simplex)::OPTIMAL) return {};
  std::vector<int64_t> positions(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) positions[i] = simplex.potential(root) - simplex.potential(node[i]);
  return positions;
}

// Each node's segments as (other end's number, segment index), for the settling pass.
std::vector<std::vector<int32_t>> SegmentsAtNode(int32_t count, const std::vector<TSegment>& segments) {
  std::vector<std::vector<int32_t>> at(static_cast<size_t>(count));
  for (size_t i = 0; i < segments.size(); ++i) {
    at[segments[i].source].push_back(static_cast<int32_t>(i));
    at[segments[i].target].push_back(static_cast<int32_t>(i));
  }
  return at;
}

// The interval of positions where a node's own weighted lengths are least (the weighted
// median of where its edges would run straight); none for a node without edges.
struct TInterval {
  int64_t low;
  int64_t high;
};

std::optional<TInterval> MedianInterval(int32_t number, const std::vector<int32_t>& mine,
                                        const std::vector<TSegment>& segments, const std::vector<int64_t>& y) {
  if (mine.empty()) return std::nullopt;
  std::vector<std::pair<int64_t, int64_t>> straight;  // position, weight
  int64_t total = 0;
  for (int32_t index : mine) {
    const TSegment& s = segments[index];
    const bool source = s.source == number;
    const int64_t otherEnd = source ? y[s.target] + s.targetOffset : y[s.source] + s.sourceOffset;
    straight.emplace_back(otherEnd - (source ? s.sourceOffset : s.targetOffset), s.weight);
    total += s.weight;
  }
  std::sort(straight.begin(), straight.end());
  std::optional<int64_t> low;
  int64_t sum = 0;
  for (const auto& [position, weight] : straight) {
    sum += weight;
    if (!low && 2 * sum >= total) low = position;
    if (2 * sum > total) return TInterval{*low, position};
  }
  return TInterval{*low, straight.back().first};
}

// The slope changes at hidden node `h`: pairs of a segment in and a segment out whose
// vertical runs differ.
int64_t BendsAt(int32_t h, const std::vector<int32_t>& mine, const std::vector<TSegment>& segments,
                const std::vector<int64_t>& y) {
  int64_t bends = 0;
  for (int32_t in : mine) {
    const TSegment& a = segments[in];
    if (a.target != h) continue;
    const int64_t runIn = (y[h] + a.targetOffset) - (y[a.source] + a.sourceOffset);
    for (int32_t out : mine) {
      const TSegment& b = segments[out];
      if (b.source == h && (y[b.target] + b.targetOffset) - (y[h] + b.sourceOffset) != runIn) ++bends;
    }
  }
  return bends;
}

// Where inside [from, to] (all of it the same total) hidden node `h` bends its chains least,
// counting the bends at its hidden neighbours too: the first best of its present position,
// where each of its segments would run straight, and the middle.
int64_t StraightestPosition(const TLayered& layered, int32_t h, int64_t from, int64_t to,
                            const std::vector<std::vector<int32_t>>& at, const std::vector<TSegment>& segments,
                            std::vector<int64_t>& y) {
  std::vector<int64_t> candidates{std::clamp(y[h], from, to)};
  for (int32_t index : at[h]) {
    const TSegment& s = segments[index];
    const int64_t straight = s.source == h ? y[s.target] + s.targetOffset - s.sourceOffset
                                           : y[s.source] + s.sourceOffset - s.targetOffset;
    candidates.push_back(std::clamp(straight, from, to));
  }
  candidates.push_back(from + (to - from) / 2);
  auto bends = [&] {
    int64_t total = BendsAt(h, at[h], segments, y);
    for (int32_t index : at[h]) {
      const int32_t other = segments[index].source == h ? segments[index].target : segments[index].source;
      if (!layered.nodes[other]->Visible()) total += BendsAt(other, at[other], segments, y);
    }
    return total;
  };
  int64_t best = candidates.front();
  int64_t fewest = std::numeric_limits<int64_t>::max();
  for (int64_t candidate : candidates) {
    y[h] = candidate;
    const int64_t count = bends();
    if (count < fewest) {
      fewest = count;
      best = candidate;
    }
  }
  return best;
}

// Moves every node, level by level from the top, inside the interval of positions that
// leave the total as it is (the solver's choice of an end of it says nothing): a visible
// node to its middle, a hidden one where its chains bend least. Nodes without edges move up
// as far as the gaps allow.
void Settle(const TLayered& layered, const std::vector<TSegment>& segments, const TBalancedPlacementOptions& options,
            std::vector<int64_t>& y) {
  const auto at = SegmentsAtNode(static_cast<int32_t>(layered.nodes.size()), segments);
  const bool limited = options.maxHeightFactor > 0;
  const int64_t bottom = limited ? BottomLimit(layered, options) : std::numeric_limits<int64_t>::max() / 4;
  for (size_t level = 0; level + 1 < layered.levelStart.size(); ++level) {
    const int32_t first = layered.levelStart[level];
    const int32_t end = layered.levelStart[level + 1];
    for (int32_t i = first; i < end; ++i) {
      const TLvlGraphNode& node = *layered.nodes[i];
      const int64_t low = i == first ? Top(options) : y[i - 1] + Separation(*layered.nodes[i - 1], node, options);
      const int64_t high = i + 1 < end ? y[i + 1] - Separation(node, *layered.nodes[i + 1], options)
                                       : bottom - node.DrawSize();
      const auto best = MedianInterval(i, at[i], segments, y);
      if (!best) {
        y[i] = low;
        continue;
      }
      const int64_t from = std::max(best->low, low);
      const int64_t to = std::min(best->high, high);
      if (from > to) continue;
      y[i] = node.Visible() ? from + (to - from) / 2 : StraightestPosition(layered, i, from, to, at, segments, y);
    }
  }
}

}  // namespace

int32_t EdgeSegmentWeight(const TLvlGraphEdge& edge) {
  const int32_t hiddenEnds = (edge.Source()->Visible() ? 0 : 1) + (edge.Target()->Visible() ? 0 : 1);
  return hiddenEnds == 2 ? 8 : hiddenEnds == 1 ? 2 : 1;
}

void PlaceNodesBalanced(TLvlGraph& graph, const TBalancedPlacementOptions& options) {
  const TLayered layered = Number(graph);
  const std::vector<TSegment> segments = Segments(graph, layered, options.pixelPerWeight);
  std::vector<int64_t> y = SolvePositions(layered, segments, options);
  if (y.empty()) {
    graph.MinimizeOverlappings(options.minPos, options.nodeGapInFront, options.nodeGapBehind, -1);
    return;
  }
  // The total does not change when the whole drawing moves: it starts at the top.
  int64_t slack = std::numeric_limits<int64_t>::max();
  for (size_t level = 0; level + 1 < layered.levelStart.size(); ++level)
    if (layered.levelStart[level] < layered.levelStart[level + 1])
      slack = std::min(slack, y[layered.levelStart[level]] - Top(options));
  for (int64_t& position : y) position -= slack;
  Settle(layered, segments, options, y);
  for (size_t i = 0; i < layered.nodes.size(); ++i)
    layered.nodes[i]->SetDrawPosition(static_cast<int32_t>(
        std::clamp<int64_t>(y[i], std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max())));
}

int64_t WeightedVerticalLength(const TLvlGraph& graph, float pixelPerWeight) {
  const TLayered layered = Number(graph);
  int64_t total = 0;
  for (const TSegment& s : Segments(graph, layered, pixelPerWeight)) {
    const int64_t from = int64_t{layered.nodes[s.source]->DrawPosition()} + s.sourceOffset;
    const int64_t to = int64_t{layered.nodes[s.target]->DrawPosition()} + s.targetOffset;
    total += s.weight * (from > to ? from - to : to - from);
  }
  return total;
}

}  // namespace gozinto
