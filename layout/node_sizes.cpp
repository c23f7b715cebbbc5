// Node sizes from edge weights on one common scale, and node positions inside the levels.

#include <algorithm>
#include <optional>

#include "graph/lvl_graph.h"
#include "graph/rounding.h"

namespace gozinto {

namespace {

// The smallest positive edge weight, 1 when no edge has one.
float MinPositiveWeight(const TLvlGraph& graph) {
  std::optional<float> minWeight;
  for (const TLvlGraphNode* node : graph.NodeList())
    for (const TLvlGraphEdge* edge : node->OutEdgeList())
      if (edge->Weight() > 0 && (!minWeight || edge->Weight() < *minWeight)) minWeight = edge->Weight();
  return minWeight.value_or(1.0f);
}

float NodeWeight(const TLvlGraphNode* node) { return std::max(node->InWeight(), node->OutWeight()); }

}  // namespace

// Picks one scale in pixels per unit of weight for the whole graph. The lightest edge's weight
// asks for minNodeSize, the preferred total may lower that, the minimum edge width may raise it
// again, and the maximum total has the last word. With lightest weight 2, minNodeSize 60, gaps of
// 5 and 5, a preferred total of 200 and one level of weights 2 and 6, the wish is 30 but the level
// allows (200 - 20) / 8 = 22.5.
void TLvlGraph::ScaleNodeSizes(int32_t nodeGapInFront, int32_t nodeGapBehind, int32_t maxTotalSize,
                               int32_t minEdgeWidth, int32_t preferredTotalSize, int32_t minNodeSize,
                               float& pixelPerWeight) {
  minEdgeWidth = std::max(minEdgeWidth, 0);
  minNodeSize = std::max(minNodeSize, minEdgeWidth);
  maxTotalSize = std::max(maxTotalSize, 1);
  // Keeping the preferred total within the maximum means fitPreferred cannot exceed fitMax.
  preferredTotalSize = std::min(std::max(preferredTotalSize, 1), maxTotalSize);

  const float minWeight = MinPositiveWeight(*this);
  const float scaleForEdge = static_cast<float>(minEdgeWidth) / minWeight;
  const float scaleForNode = static_cast<float>(minNodeSize) / minWeight;

  // The tightest level decides how far the scale may go for the sizes to fit.
  std::optional<float> fitMax;
  std::optional<float> fitPreferred;
  for (const TLvlGraphLevel* level : LevelList()) {
    float weightSum = 0;
    for (const TLvlGraphNode* node : level->NodeList()) weightSum += NodeWeight(node);
    // A level without weight sets no limit, and dividing by its sum would be undefined.
    if (weightSum == 0) continue;
    const int64_t gapSum = int64_t{level->Count()} * (int64_t{nodeGapInFront} + nodeGapBehind);
    // Gaps do not scale, so they come off first. If they use up the whole size, 1 pixel is left to
    // share, which keeps the scale positive.
    const float levelMax = static_cast<float>(std::max<int64_t>(1, maxTotalSize - gapSum)) / weightSum;
    const float levelPreferred =
        static_cast<float>(std::max<int64_t>(1, preferredTotalSize - gapSum)) / weightSum;
    fitMax = fitMax ? std::min(*fitMax, levelMax) : levelMax;
    fitPreferred = fitPreferred ? std::min(*fitPreferred, levelPreferred) : levelPreferred;
  }

  float scale = scaleForNode;
  if (fitPreferred) scale = std::min(scale, *fitPreferred);
  scale = std::max(scale, scaleForEdge);
  if (fitMax) scale = std::min(scale, *fitMax);

  pixelPerWeight = scale;
  ApplyNodeSizes(scale, minWeight);
}

void TLvlGraph::ApplyNodeSizes(float scale, float minWeight) {
  for (TLvlGraphNode* node : NodeList()) {
    // A node lighter than the lightest edge, such as one without edges, is sized as if it had that
    // edge's weight.
    const float weight = std::max(NodeWeight(node), minWeight);
    node->SetDrawSize(RoundHalfEven(weight * scale + 0.5f));
  }
}

void TLvlGraph::MinimizeOverlappings(int32_t minPos, int32_t nodeGapInFront, int32_t nodeGapBehind,
                                     int32_t levelIndex) {
  if (levelIndex < 0) {
    for (int32_t i = 0; i < LevelCount(); ++i)
      MinimizeOverlappings(minPos, nodeGapInFront, nodeGapBehind, i);
    return;
  }
  const TLvlGraphLevel* level = Levels(levelIndex);
  const TLvlGraphNode* previous = nullptr;
  // Positions only grow, except the first node's: a handler's or an earlier run's positions
  // survive wherever they do not overlap.
  for (TLvlGraphNode* node : level->NodeList()) {
    // Each node is placed against the already updated end of the one before. If that end is 50 and
    // both gaps are 5, a visible node at 40 moves to 60, a hidden one to 51, and either stays put
    // at 70.
    int64_t position;
    if (!previous)
      position = int64_t{minPos} + nodeGapInFront;
    else if (node->Visible())
      position = std::max<int64_t>(node->DrawPosition(),
                                   previous->DrawPositionEnd() + nodeGapBehind + nodeGapInFront);
    else
      position = std::max<int64_t>(node->DrawPosition(), previous->DrawPositionEnd() + 1);
    node->SetDrawPosition(static_cast<int32_t>(position));
    previous = node;
  }
}

}  // namespace gozinto
