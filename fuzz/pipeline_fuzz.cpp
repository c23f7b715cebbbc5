// The whole GUI-free pipeline on arbitrary input files, checking after each step what must
// hold, and at the end that the files written from the layout parse. The first byte chooses
// the settings (split mode, high levels, weights); the rest is the file, whose first line also
// serves as the file's name.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>

#include "fuzz_check.h"
#include "output_check.h"
#include "graph/input_file.h"
#include "graph/lvl_graph.h"
#include "graph/neighbours.h"
#include "layout/balanced_placement.h"
#include "layout/crossings/minimize_crossings.h"
#include "layout/drawing_geometry.h"
#include "layout/node_colors.h"

namespace {

using namespace gozinto;

std::vector<std::vector<TLvlGraphNode*>> LevelContents(const TLvlGraph& graph) {
  std::vector<std::vector<TLvlGraphNode*>> levels;
  for (const TLvlGraphLevel* level : graph.LevelList()) {
    levels.emplace_back(level->NodeList().begin(), level->NodeList().end());
    std::sort(levels.back().begin(), levels.back().end(), TNodeIdentityLess());
  }
  return levels;
}

void CheckAdjacentAfterSplit(const TLvlGraph& graph) {
  for (const TLvlGraphNode* node : graph.NodeList())
    for (const TLvlGraphEdge* edge : node->OutEdgeList())
      if (!edge->BackEdge())
        FUZZ_CHECK(edge->Target()->Level()->Index() == edge->Source()->Level()->Index() + 1);
}

void CheckPlacement(const TLvlGraph& graph) {
  for (const TLvlGraphLevel* level : graph.LevelList())
    for (int32_t i = 1; i < level->Count(); ++i)
      FUZZ_CHECK(level->Nodes(i)->DrawPosition() >= level->Nodes(i - 1)->DrawPositionEnd() ||
                 level->Nodes(i - 1)->DrawPositionEnd() > INT32_MAX);
}

// The drawing's arithmetic on the laid-out graph, with caption widths of 7 pixels a byte
// standing in for measured text.
void CheckGeometry(const TLvlGraph& graph, TCaptionSide side, float pixelPerWeight) {
  const TCaptionLayout layout{side, 20, 2, 2, 2, 2};
  std::vector<int32_t> widths;
  for (const TLvlGraphLevel* level : graph.LevelList()) {
    int32_t width = layout.nodeWidth;
    for (const TLvlGraphNode* node : level->NodeList())
      if (node->Visible()) width = std::max<int32_t>(width, static_cast<int32_t>(std::min<size_t>(node->Caption().size(), 1000) * 7));
    widths.push_back(width);
  }
  const std::vector<int32_t> columns = ColumnPositions(widths, layout);
  FUZZ_CHECK(columns.size() == widths.size());
  for (size_t i = 1; i < columns.size(); ++i) FUZZ_CHECK(columns[i] > columns[i - 1]);

  for (const TLvlGraphNode* node : graph.NodeList()) {
    if (node->DrawPositionEnd() > INT32_MAX / 2) continue;  // beyond what the drawing shows
    // Slices follow one another down the band: weights are never negative.
    TBandSlices slices(static_cast<int32_t>(node->DrawCenter()), node->OutWeight(), pixelPerWeight);
    int32_t previous = INT32_MIN;
    for (const TLvlGraphEdge* edge : node->OutEdgeList()) {
      const int32_t top = slices.Next(edge->Weight());
      FUZZ_CHECK(top >= previous);
      previous = top;
    }
    const int32_t textWidth = static_cast<int32_t>(std::min<size_t>(node->Caption().size(), 1000) * 7);
    const TRect32 rect = CaptionRect(*node, columns[static_cast<size_t>(node->Level()->Index())], textWidth, 14, layout, 0, 0);
    FUZZ_CHECK(int64_t{rect.right} - rect.left == textWidth && int64_t{rect.bottom} - rect.top == 14);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t settings = data[0];
  const auto mode = static_cast<TLvlGraphEdgeSplitMode>(settings % 5);
  const bool highLevels = settings & 0x08;
  const bool weights = settings & 0x10;
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  TLvlGraph graph;
  try {
    ReadEdges(graph, DecodeText(bytes), TReadOptions{.weights = weights, .fileName = "fuzz"});
  } catch (const ELvlGraphError&) {
    FUZZ_CHECK(weights);
    return 0;
  }
  ColorNodesByRole(graph);

  graph.AssignLevels(highLevels);
  graph.ConsistencyCheck(true);
  const int32_t beforeSplit = graph.NodeCount();
  const int64_t hiddenNeeded = graph.HiddenNodesToSplit(mode);
  graph.SplitLongEdges(mode);
  FUZZ_CHECK(graph.NodeCount() - beforeSplit == hiddenNeeded);  // the budget's count is exact
  if (mode != lgesNone) CheckAdjacentAfterSplit(graph);
  graph.ConsistencyCheck(false);

  const auto before = LevelContents(graph);
  TMinimizeCrossingsStats stats;
  MinimizeCrossings(graph, &stats);
  FUZZ_CHECK(LevelContents(graph) == before);  // each level a permutation of its nodes
  graph.ConsistencyCheck(true);

  float pixelPerWeight = 0;
  graph.ScaleNodeSizes(15, 2, 2160, 1, 606, 14, pixelPerWeight);
  FUZZ_CHECK(pixelPerWeight > 0 && std::isfinite(pixelPerWeight));
  graph.MinimizeOverlappings(0, 1, 1, -1);
  graph.MinimizeOverlappings(0, 15, 2, -1);
  CheckPlacement(graph);
  CheckGeometry(graph, static_cast<TCaptionSide>((settings >> 5) % 4), pixelPerWeight);
  // The balanced placement from the stacked one: gaps kept, never a longer total (where
  // every position fits its 32 bits, so that no clamped value falsifies the total).
  int64_t bottom = 0;
  for (const TLvlGraphNode* node : graph.NodeList()) bottom = std::max(bottom, node->DrawPositionEnd());
  const int64_t stackedLength = WeightedVerticalLength(graph, pixelPerWeight);
  PlaceNodesBalanced(graph, {.minPos = 0, .nodeGapInFront = 15, .nodeGapBehind = 2, .pixelPerWeight = pixelPerWeight});
  if (bottom < (int64_t{1} << 29)) {
    CheckPlacement(graph);
    FUZZ_CHECK(WeightedVerticalLength(graph, pixelPerWeight) <= stackedLength);
  }
  for (const TLvlGraphNode* node : graph.NodeList()) {
    FUZZ_CHECK(node->InWeight() >= 0 && node->OutWeight() >= 0);
    // 0 is a size the scale gives where the lightest weight is too light to reach half a
    // pixel at the largest scale the levels allow (1e-30 beside 5); never negative.
    FUZZ_CHECK(node->DrawSize() >= 0);
    FUZZ_CHECK(node->DrawSize() <= 2160);  // no node taller than the largest drawing
  }

  graph.SetNodeColors(BuildPalette(graph.NodeCount()));
  for (const TLvlGraphNode* node : graph.NodeList()) {
    TLvlGraphNodeArray sources, targets;
    node->GetVisibleSourceNodes(sources);
    node->GetVisibleTargetNodes(targets);
    for (const TLvlGraphNode* found : sources) FUZZ_CHECK(found->Visible());
    for (const TLvlGraphNode* found : targets) FUZZ_CHECK(found->Visible());
  }
  CheckOutputsParse(graph, std::string_view(bytes).substr(0, std::min(bytes.find('\n'), size_t{255})));
  return 0;
}
