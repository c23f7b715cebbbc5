/*
 * Pins RandomBelow to std::mt19937 draw for draw, so that results depending on the sequence can be
 * repeated from a seed.
 */
#include "layout/random.h"

#include <gtest/gtest.h>

#include <random>

namespace gozinto::test {
namespace {

TEST(RandomTest, DrawsOnceFromTheDefaultSeededGeneratorPerValue) {
  ReseedRandom();
  std::mt19937 expected;  // default seed 5489
  for (int32_t n : {1, 2, 3, 7, 1000, 2147483647}) {
    SCOPED_TRACE(n);
    for (int i = 0; i < 50; ++i) {
      const int32_t value = RandomBelow(n);
      // Scales a 32-bit draw to 0 .. n - 1; the product needs 64 bits.
      EXPECT_EQ(value, static_cast<int32_t>((uint64_t(expected()) * static_cast<uint64_t>(n)) >> 32));
      EXPECT_GE(value, 0);
      EXPECT_LT(value, n);
    }
  }
  // Equal states prove one draw per value, even for n = 1, where the result is always 0.
  EXPECT_TRUE(RandomState() == expected);
}

TEST(RandomTest, ReseedingRestartsTheSequence) {
  ReseedRandom(42);
  const int32_t first = RandomBelow(1 << 30);
  const int32_t second = RandomBelow(1 << 30);
  ReseedRandom(42);
  EXPECT_EQ(RandomBelow(1 << 30), first);
  EXPECT_EQ(RandomBelow(1 << 30), second);
  // The first value of the default sequence, scaled to 0 .. 99.
  ReseedRandom();
  EXPECT_EQ(RandomBelow(100), static_cast<int32_t>((uint64_t{3499211612u} * 100) >> 32));
}

}  // namespace
}  // namespace gozinto::test
