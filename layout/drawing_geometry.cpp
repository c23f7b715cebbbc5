/*
 * Computes where level columns and node captions stand. ColumnPositions runs left to right,
 * deriving each x from the previous level's x and width; CaptionRect then places one caption
 * around a level's x using the same gaps, so the room left between columns fits the text. Sums run
 * in 64 bits and are narrowed at the end.
 */
#include "layout/drawing_geometry.h"

#include <limits>
#include <string>

#include "graph/lvl_graph.h"

namespace gozinto {

namespace {

constexpr int64_t kMaxCoordinate = std::numeric_limits<int32_t>::max();

}  // namespace

std::vector<int32_t> ColumnPositions(std::span<const int32_t> columnWidths, const TCaptionLayout& layout) {
  const int64_t nodeWidth = layout.nodeWidth;
  const int64_t gaps = int64_t{layout.gapLeft} + layout.gapRight;
  std::vector<int32_t> positions;
  positions.reserve(columnWidths.size());
  int64_t previousX = 0;
  int64_t previousWidth = 0;
  for (size_t i = 0; i < columnWidths.size(); ++i) {
    const int64_t width = columnWidths[i];
    const bool first = i == 0;
    int64_t x = 0;
    switch (layout.side) {
      case TCaptionSide::left:
        // The caption precedes its node, so this level's own width counts. With node width 20,
        // gaps of 5 and widths 60 and 40, x is 70, then 70 + 20 + 5 + 40 + 5 = 140.
        x = (first ? 0 : previousX + nodeWidth) + layout.gapRight + width + layout.gapLeft;
        break;
      case TCaptionSide::top:
      case TCaptionSide::bottom:
        // Centres lie half of both widths plus the gaps apart: the same numbers give 20 + 5 = 25,
        // then 25 + 50 + 10 = 85.
        x = first ? (width - nodeWidth) / 2 + layout.gapLeft : previousX + (previousWidth + width) / 2 + gaps;
        break;
      case TCaptionSide::right:
        // The previous level's caption fills the space before this node, hence previousWidth: 5,
        // then 95.
        x = first ? int64_t{layout.gapLeft} : previousX + nodeWidth + layout.gapRight + previousWidth + layout.gapLeft;
        break;
    }
    // Everything drawn for this level lies within its column and the gaps around it.
    const int64_t extent = x + nodeWidth + gaps + width;
    // Checked before the cast below, which would otherwise cut off a larger value.
    if (x < -kMaxCoordinate || extent > kMaxCoordinate)
      throw ELvlGraphError("The drawing is more than " + std::to_string(kMaxCoordinate) + " pixels wide (level " +
                           std::to_string(i) + " would end at " + std::to_string(extent) +
                           "): use narrower nodes or fewer levels");
    positions.push_back(static_cast<int32_t>(x));
    previousX = x;
    previousWidth = width;
  }
  return positions;
}

TRect32 CaptionRect(const TLvlGraphNode& node, int32_t levelX, int32_t textWidth, int32_t textHeight,
                    const TCaptionLayout& layout, int32_t scrollLeft, int32_t scrollTop) {
  int64_t y = 0;
  int64_t x = 0;
  switch (layout.side) {
    case TCaptionSide::left:
    case TCaptionSide::right:
      y = node.DrawCenter() - textHeight / 2;
      break;
    case TCaptionSide::top:
      y = int64_t{node.DrawPosition()} - layout.gapTop - textHeight;
      break;
    case TCaptionSide::bottom:
      y = node.DrawPositionEnd() + layout.gapBottom;
      break;
  }
  switch (layout.side) {
    case TCaptionSide::left:
      x = int64_t{levelX} - layout.gapLeft - textWidth;
      break;
    case TCaptionSide::right:
      x = int64_t{levelX} + layout.nodeWidth + layout.gapRight;
      break;
    case TCaptionSide::top:
    case TCaptionSide::bottom:
      // Negative for text wider than the node, which then overhangs on both sides: width 60 on a
      // node of 20 starts 20 pixels left of levelX.
      x = int64_t{levelX} + (layout.nodeWidth - textWidth) / 2;
      break;
  }
  const auto left = static_cast<int32_t>(x - scrollLeft);
  const auto top = static_cast<int32_t>(y - scrollTop);
  return TRect32{left, top, left + textWidth, top + textHeight};
}

}  // namespace gozinto
