#pragma once
// The arithmetic of the drawing, apart from fonts and painters: where every level's column
// stands, which slice of a node's band each edge takes, and where a caption goes. The
// control measures text and draws; these functions say where. Coordinates are pixels of the
// unscrolled drawing unless a scroll offset is given.

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "graph/graph.h"
#include "graph/rounding.h"
#include "graph/types.h"

namespace gozinto {

// Where captions go beside their nodes, and the node style's measures around them.
enum class TCaptionSide { left, top, right, bottom };
struct TCaptionLayout {
  TCaptionSide side = TCaptionSide::top;
  int32_t nodeWidth = 0;
  int32_t gapLeft = 0;
  int32_t gapRight = 0;
  int32_t gapTop = 0;
  int32_t gapBottom = 0;
};

// The x of every level from the widths of the columns (a column is as wide as its widest
// caption, at least the node width), left to right: captions on the left or right stand
// between the columns, captions on top or bottom are centred over their nodes. Computed in
// 64 bits; raises ELvlGraphError when a column would reach beyond 2³¹ − 1 pixels, the
// largest coordinate of the model.
std::vector<int32_t> ColumnPositions(std::span<const int32_t> columnWidths, const TCaptionLayout& layout);

// The slices of a node's band, one per edge on one side, in list order: the band, as
// thick as `bandWeight` pixels per weight, centred on `center`; each edge's slice starts
// where the weights before it end. Rows are summed in 64 bits and saturate at the ends of
// the 32-bit range: a band may be heavier than the drawing is tall.
class TBandSlices {
public:
  TBandSlices(int32_t center, float bandWeight, float pixelPerWeight)
      : start_(int64_t{center} - RoundHalfEven(bandWeight * pixelPerWeight) / 2), scale_(pixelPerWeight) {}
  // The first row of the next edge's slice; `weight` is that edge's.
  int32_t Next(float weight) {
    const int64_t top = start_ + RoundHalfEven(sum_ * scale_);
    sum_ += weight;
    return static_cast<int32_t>(std::clamp<int64_t>(top, INT32_MIN, INT32_MAX));
  }

private:
  int64_t start_;
  float scale_;
  float sum_ = 0;
};

// The rectangle of a caption `textWidth` × `textHeight` beside `node`, whose level stands
// at `levelX`, shifted by the scroll offsets.
TRect32 CaptionRect(const TLvlGraphNode& node, int32_t levelX, int32_t textWidth, int32_t textHeight,
                    const TCaptionLayout& layout, int32_t scrollLeft, int32_t scrollTop);

}  // namespace gozinto
