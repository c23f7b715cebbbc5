#include "control/line_coverage.h"

#include <algorithm>
#include <cstdlib>

namespace gozinto {

namespace {

// floor(a / b) for b > 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
// ceil(a / b) for b > 0.
int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

}  // namespace

void TLineCoverage::Reset(const QRect& area) {
  area_ = area;
  const auto width = static_cast<size_t>(std::max(area.width(), 0));
  starts_.assign(width * static_cast<size_t>(std::max(area.height(), 0) + 1), 0);
}

void TLineCoverage::AddRun(int64_t x, int64_t top, int64_t bottom) {
  const auto width = static_cast<size_t>(area_.width());
  starts_[static_cast<size_t>(top) * width + static_cast<size_t>(x)] += 1;
  starts_[static_cast<size_t>(bottom + 1) * width + static_cast<size_t>(x)] -= 1;
}

void TLineCoverage::AddLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  if (area_.isEmpty()) return;
  // Area coordinates from here on, the line running down (a line is the same both ways, and
  // the rounding of halves must not depend on the direction it was given in).
  x1 -= area_.left(), x2 -= area_.left(), y1 -= area_.top(), y2 -= area_.top();
  if (y2 < y1 || (y2 == y1 && x2 < x1)) std::swap(x1, x2), std::swap(y1, y2);
  const int64_t width = area_.width(), height = area_.height();
  if (std::max(y1, y2) < 0 || std::min(y1, y2) >= height || std::max(x1, x2) < 0 || std::min(x1, x2) >= width) return;
  const int64_t dx = x2 - x1, n = y2 - y1, m = std::abs(dx), sx = dx < 0 ? -1 : 1;
  // The steps k of the line's columns x1 + sx·k that lie inside the area.
  const int64_t kFirst = std::max<int64_t>(0, sx > 0 ? -x1 : x1 - (width - 1));
  const int64_t kLast = std::min<int64_t>(m, sx > 0 ? width - 1 - x1 : x1);
  if (n >= m) {
    // Row i takes column step floor((2·i·m + n) / 2n): step k holds rows from
    // ceil((2k − 1)·n / 2m) up to the next step's first row.
    auto firstRow = [&](int64_t k) { return k == 0 ? 0 : CeilDiv((2 * k - 1) * n, 2 * m); };
    for (int64_t k = kFirst; k <= kLast; ++k) {
      const int64_t top = std::max<int64_t>(y1 + firstRow(k), 0);
      const int64_t bottom = std::min<int64_t>(k == m ? y2 : y1 + firstRow(k + 1) - 1, height - 1);
      if (top <= bottom) AddRun(x1 + sx * k, top, bottom);
    }
    return;
  }
  for (int64_t k = kFirst; k <= kLast; ++k) {
    const int64_t y = y1 + FloorDiv(2 * k * n + m, 2 * m);
    if (y >= 0 && y < height) AddRun(x1 + sx * k, y, y);
  }
}

void TLineCoverage::Paint(QImage& image, QRgb color) const {
  const int width = area_.width(), height = area_.height();
  if (width <= 0 || height <= 0) return;
  std::vector<int32_t> runs(static_cast<size_t>(width), 0);
  for (int y = 0; y < height; ++y) {
    const int32_t* starts = starts_.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      runs[static_cast<size_t>(x)] += starts[x];
      if (runs[static_cast<size_t>(x)] > 0) line[x] = color;
    }
  }
}

bool TLineCoverage::Covered(int x, int y) const {
  if (!area_.contains(x, y)) return false;
  const auto width = static_cast<size_t>(area_.width());
  const auto column = static_cast<size_t>(x - area_.left());
  int32_t runs = 0;
  for (size_t row = 0; row <= static_cast<size_t>(y - area_.top()); ++row) runs += starts_[row * width + column];
  return runs > 0;
}

}  // namespace gozinto
