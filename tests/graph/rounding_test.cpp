/*
 * Checks rounding of floats to integers and conversion between 8-bit and 16-bit colour channels.
 */
#include "graph/rounding.h"

#include <gtest/gtest.h>

#include "graph/color.h"

namespace gozinto {
namespace {

TEST(RoundHalfEvenTest, Table) {
  struct Case {
    float value;
    int32_t rounded;
  };
  // Ties go to the even neighbour; values beyond int32_t stop at its limits, and NaN gives 0.
  const Case cases[] = {{16.5f, 16}, {17.5f, 18}, {22.5f, 22}, {-0.5f, 0}, {-1.5f, -2}, {13.4999f, 13},
                        {3e9f, 2147483647}, {-3e9f, -2147483647 - 1}, {std::nanf(""), 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(RoundHalfEven(c.value), c.rounded);
  }
}

TEST(ColorTest, ConversionsBothWays) {
  // Red is the lowest byte. AB widens to ABAB; going back, 7FFF yields its high byte 7F.
  EXPECT_EQ(ToColor16(0x80AB00), (TColor16{0x0000, 0xABAB, 0x8080, 0xFFFF}));
  EXPECT_EQ(ToColor16(0xFF00FFFF), (TColor16{0xFFFF, 0xFFFF, 0x0000, 0xFFFF}));  // top byte ignored
  EXPECT_EQ(ToGraphicsColor(TColor16{0x7FFF, 0x0100, 0xFFFF, 0}), 0xFF017Fu);
}

}  // namespace
}  // namespace gozinto
