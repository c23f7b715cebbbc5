// Node sizes from edge weights on one common scale, and node positions inside the levels.

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "graph/lvl_graph.h"
#include "graph/rounding.h"

namespace gozinto {

namespace {

// Weights are weighed times 2^exponent: exact for every weight that stays a normal number,
// and the identity at exponent 0.
float Weighed(float weight, int exponent) {
  return exponent == 0 ? weight : static_cast<float>(std::ldexp(static_cast<double>(weight), exponent));
}

// The smallest positive edge weight, 1 when no edge has one.
float MinPositiveWeight(const TLvlGraph& graph, int exponent) {
  std::optional<float> minWeight;
  for (const TLvlGraphNode* node : graph.NodeList())
    for (const TLvlGraphEdge* edge : node->OutEdgeList())
      if (edge->Weight() > 0 && (!minWeight || edge->Weight() < *minWeight)) minWeight = edge->Weight();
  return minWeight ? Weighed(*minWeight, exponent) : 1.0f;
}

float NodeWeight(const TLvlGraphNode* node, int exponent) {
  return Weighed(std::max(node->InWeight(), node->OutWeight()), exponent);
}

struct TScaleLimits {
  int32_t nodeGapInFront, nodeGapBehind, maxTotalSize, minEdgeWidth, preferredTotalSize, minNodeSize;
};

// The scale for the weights times 2^exponent.
float ChooseScale(const TLvlGraph& graph, const TScaleLimits& limits, int exponent, float minWeight) {
  const float scaleForEdge = static_cast<float>(limits.minEdgeWidth) / minWeight;
  const float scaleForNode = static_cast<float>(limits.minNodeSize) / minWeight;

  // The tightest level decides how far the scale may go for the sizes to fit.
  std::optional<float> fitMax;
  std::optional<float> fitPreferred;
  for (const TLvlGraphLevel* level : graph.LevelList()) {
    float weightSum = 0;
    for (const TLvlGraphNode* node : level->NodeList()) weightSum += NodeWeight(node, exponent);
    if (weightSum == 0) continue;
    const int64_t gapSum = int64_t{level->Count()} * (int64_t{limits.nodeGapInFront} + limits.nodeGapBehind);
    const float levelMax = static_cast<float>(std::max<int64_t>(1, limits.maxTotalSize - gapSum)) / weightSum;
    const float levelPreferred =
        static_cast<float>(std::max<int64_t>(1, limits.preferredTotalSize - gapSum)) / weightSum;
    fitMax = fitMax ? std::min(*fitMax, levelMax) : levelMax;
    fitPreferred = fitPreferred ? std::min(*fitPreferred, levelPreferred) : levelPreferred;
  }

  float scale = scaleForNode;
  if (fitPreferred) scale = std::min(scale, *fitPreferred);
  scale = std::max(scale, scaleForEdge);
  if (fitMax) scale = std::min(scale, *fitMax);
  return scale;
}

void ApplyWeighedNodeSizes(TLvlGraph& graph, float scale, float minWeight, int exponent) {
  for (TLvlGraphNode* node : graph.NodeList()) {
    const float weight = std::max(NodeWeight(node, exponent), minWeight);
    node->SetDrawSize(RoundHalfEven(weight * scale + 0.5f));
  }
}

}  // namespace

void TLvlGraph::ScaleNodeSizes(int32_t nodeGapInFront, int32_t nodeGapBehind, int32_t maxTotalSize,
                               int32_t minEdgeWidth, int32_t preferredTotalSize, int32_t minNodeSize,
                               float& pixelPerWeight) {
  minEdgeWidth = std::max(minEdgeWidth, 0);
  minNodeSize = std::max(minNodeSize, minEdgeWidth);
  maxTotalSize = std::max(maxTotalSize, 1);
  preferredTotalSize = std::min(std::max(preferredTotalSize, 1), maxTotalSize);
  const TScaleLimits limits{nodeGapInFront, nodeGapBehind, maxTotalSize, minEdgeWidth, preferredTotalSize, minNodeSize};

  float minWeight = MinPositiveWeight(*this, 0);
  const float scale = ChooseScale(*this, limits, 0, minWeight);
  if (std::isfinite(scale)) {
    pixelPerWeight = scale;
    ApplyNodeSizes(scale, minWeight);
    return;
  }
  // Weights so light (every level's sum below about 1e-35) that the scale passes the largest
  // single: the sizes are those of the same weights times a power of two that brings the
  // heaviest node near 1, which is exactly how the graph is drawn at any weight above that.
  // The scale itself is stored saturated, so edges are never drawn wider than their weight.
  float heaviest = 0;
  for (const TLvlGraphNode* node : NodeList()) heaviest = std::max(heaviest, NodeWeight(node, 0));
  const int exponent = heaviest > 0 ? -std::ilogb(heaviest) : 0;
  minWeight = MinPositiveWeight(*this, exponent);
  const float weighedScale = ChooseScale(*this, limits, exponent, minWeight);
  pixelPerWeight = static_cast<float>(std::min(std::ldexp(static_cast<double>(weighedScale), exponent),
                                               static_cast<double>(std::numeric_limits<float>::max())));
  ApplyWeighedNodeSizes(*this, weighedScale, minWeight, exponent);
}

void TLvlGraph::ApplyNodeSizes(float scale, float minWeight) { ApplyWeighedNodeSizes(*this, scale, minWeight, 0); }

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
