#pragma once
// The pixels a great many one-pixel lines cover in a small rectangle, for drawing a drawing
// zoomed far out: a hundred thousand edges land on a window's few hundred thousand pixels,
// and setting each pixel once beats stroking every line. A line costs one entry per column
// it crosses (a steep line is one run of rows per column), not one per pixel.

#include <QImage>
#include <QRect>
#include <cstdint>
#include <vector>

namespace gozinto {

class TLineCoverage {
public:
  // Starts over on `area` (its pixels, right and bottom included), nothing covered.
  void Reset(const QRect& area);
  // Covers the line's pixels inside the area: the pixels a one-pixel pen steps through. Taken
  // from its upper end (x1, y1) (the left one of a level line) to (x2, y2), a line that runs
  // at least as far down as sideways covers in each row y1 + i the column
  // x1 + round(i × (x2 − x1) / (y2 − y1)), any other in each column x1 ± j the row
  // y1 + round(j × (y2 − y1) / |x2 − x1|), halves rounded up. Both ends are covered; a line
  // of one point covers that pixel.
  void AddLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2);
  // Sets the covered pixels of `image`, whose pixel (0, 0) is the area's top left corner, to
  // `color` (an ARGB32 or ARGB32_Premultiplied image at least as large as the area).
  void Paint(QImage& image, QRgb color) const;
  // Whether (x, y) is covered; one pixel at a time, for checks.
  bool Covered(int x, int y) const;

private:
  // Covers rows top … bottom of column x (area coordinates, already inside it).
  void AddRun(int64_t x, int64_t top, int64_t bottom);
  QRect area_;
  // Row-major, a row more than the area: +1 in the row where a run starts, −1 in the row
  // after its end, so that summing down a column counts the runs over each pixel.
  std::vector<int32_t> starts_;
};

}  // namespace gozinto
