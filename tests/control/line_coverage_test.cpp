#include "control/line_coverage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <utility>

namespace gozinto {
namespace {

using TPixels = std::set<std::pair<int64_t, int64_t>>;

// The pixels a one-pixel pen steps through, one step at a time: from the upper end (the left
// one of a level line), along the longer axis, the other coordinate rounded halves up.
TPixels SteppedLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  if (y2 < y1 || (y2 == y1 && x2 < x1)) std::swap(x1, x2), std::swap(y1, y2);
  const int64_t n = y2 - y1, m = std::abs(x2 - x1), sx = x2 < x1 ? -1 : 1;
  TPixels pixels;
  if (n >= m) {
    for (int64_t i = 0; i <= n; ++i) {
      const int64_t twice = 2 * i * m + n;
      pixels.insert({x1 + sx * (n == 0 ? 0 : twice / (2 * n)), y1 + i});
    }
  } else {
    for (int64_t j = 0; j <= m; ++j) pixels.insert({x1 + sx * j, y1 + (2 * j * n + m) / (2 * m)});
  }
  return pixels;
}

TPixels CoveredIn(const TLineCoverage& coverage, const QRect& area) {
  TPixels pixels;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (coverage.Covered(x, y)) pixels.insert({x, y});
  return pixels;
}

std::string Describe(const TPixels& pixels) {
  std::string text;
  for (const auto& [x, y] : pixels) text += "(" + std::to_string(x) + "," + std::to_string(y) + ")";
  return text;
}

TEST(LineCoverageTest, LinesCoverThePixelsAPenStepsThrough) {
  struct Case {
    int x1, y1, x2, y2;
    const char* pixels;
  };
  // Checked by hand on squared paper.
  const Case cases[] = {
      {2, 2, 2, 2, "(2,2)"},
      {1, 1, 1, 4, "(1,1)(1,2)(1,3)(1,4)"},
      {4, 3, 1, 3, "(1,3)(2,3)(3,3)(4,3)"},
      {0, 0, 2, 4, "(0,0)(1,1)(1,2)(2,3)(2,4)"},
      {2, 4, 0, 0, "(0,0)(1,1)(1,2)(2,3)(2,4)"},  // the same line given the other way
      {0, 0, 4, 1, "(0,0)(1,0)(2,1)(3,1)(4,1)"},
      {5, 0, 0, 2, "(0,2)(1,2)(2,1)(3,1)(4,0)(5,0)"},
      {0, 0, 3, 3, "(0,0)(1,1)(2,2)(3,3)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x1) + "," + std::to_string(c.y1) + " - " + std::to_string(c.x2) + "," +
                 std::to_string(c.y2));
    const QRect area(0, 0, 6, 6);
    TLineCoverage coverage;
    coverage.Reset(area);
    coverage.AddLine(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(Describe(CoveredIn(coverage, area)), c.pixels);
    EXPECT_EQ(Describe(SteppedLine(c.x1, c.y1, c.x2, c.y2)), c.pixels);
  }
}

// Lines inside, across and outside an area away from the origin, far ends included: the
// area covers exactly the stepped pixels of all lines that lie in it.
TEST(LineCoverageTest, ManyLinesCoverTheUnionOfTheirPixelsInsideTheArea) {
  std::mt19937 random(7);
  auto draw = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    const QRect area(draw(-20, 20), draw(-20, 20), draw(1, 30), draw(1, 30));
    TLineCoverage coverage;
    coverage.Reset(area);
    TPixels expected;
    const int lines = draw(1, 12);
    for (int i = 0; i < lines; ++i) {
      // Mostly near the area; now and then reaching far beyond it.
      const int reach = draw(0, 4) == 0 ? 5000 : 60;
      const int x1 = draw(-reach, reach), y1 = draw(-reach, reach);
      const int x2 = draw(0, 1) ? x1 + draw(-3, 3) : draw(-reach, reach);
      const int y2 = draw(-reach, reach);
      coverage.AddLine(x1, y1, x2, y2);
      for (const auto& pixel : SteppedLine(x1, y1, x2, y2))
        if (area.contains(static_cast<int>(pixel.first), static_cast<int>(pixel.second))) expected.insert(pixel);
    }
    ASSERT_EQ(Describe(CoveredIn(coverage, area)), Describe(expected));
    // The picture shows the same pixels, in the colour, and leaves the rest alone.
    QImage picture(area.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    coverage.Paint(picture, qRgb(200, 10, 30));
    for (int y = 0; y < area.height(); ++y)
      for (int x = 0; x < area.width(); ++x) {
        const bool covered = expected.count({area.left() + x, area.top() + y}) > 0;
        ASSERT_EQ(picture.pixel(x, y), covered ? qRgb(200, 10, 30) : 0u) << x << "," << y;
      }
  }
}

TEST(LineCoverageTest, StartingOverForgetsTheLines) {
  TLineCoverage coverage;
  coverage.Reset(QRect(0, 0, 4, 4));
  coverage.AddLine(0, 0, 3, 3);
  coverage.Reset(QRect(0, 0, 4, 4));
  coverage.AddLine(0, 3, 3, 3);
  EXPECT_EQ(Describe(CoveredIn(coverage, QRect(0, 0, 4, 4))), "(0,3)(1,3)(2,3)(3,3)");
  // An empty area takes lines and covers nothing.
  coverage.Reset(QRect());
  coverage.AddLine(0, 0, 3, 3);
  EXPECT_FALSE(coverage.Covered(0, 0));
}

}  // namespace
}  // namespace gozinto
