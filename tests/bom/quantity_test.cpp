/*
 * Pins down exact decimal quantities: text goes in through Parse, results come out through
 * ToString, and a value that does not fit is refused instead of rounded. The arithmetic and
 * comparison tests build their operands with Q and so rest on Parse. In the tables nullptr stands
 * for an expected refusal.
 */
#include "bom/quantity.h"

#include <gtest/gtest.h>

namespace gozinto {
namespace {

// An ASSERT cannot be used in a function that returns a value, so a bad text is reported and the
// test goes on with a default quantity.
TQuantity Q(const char* text) {
  const std::optional<TQuantity> q = TQuantity::Parse(text);
  EXPECT_TRUE(q) << text;
  return q.value_or(TQuantity());
}

TEST(QuantityTest, ParsesDecimalTextExactly) {
  const struct {
    const char* text;
    const char* value;  // nullptr: not a quantity
  } cases[] = {
      {"2", "2"},       {"007", "7"},     {"0.25", "0.25"},  {"2.50", "2.5"},      {".5", "0.5"},
      {"5.", "5"},      {"1.5e3", "1500"}, {"15E-1", "1.5"}, {"0.000001", "0.000001"}, {"0", "0"},
      {"0.000", "0"},   {"1e+2", "100"},
      {"340282366920938463463374607431768211455", "340282366920938463463374607431768211455"},
      {"-1", nullptr},  {"1,5", nullptr},  {"inf", nullptr},  {"", nullptr},        {".", nullptr},
      {"1e", nullptr},  {"+1", nullptr},   {"1 ", nullptr},   {"0x10", nullptr},
      {"340282366920938463463374607431768211456", nullptr}, {"1e39", nullptr}, {"1e-39", nullptr},
  };
  // The largest value is 2^128 - 1 and one more is refused; 1e-39 fails for needing more than 38
  // decimals. Parse also refuses "1,5", "+1" and "1 " although quantities read from a file may
  // have a comma, a plus or blanks.
  for (const auto& c : cases) {
    const std::optional<TQuantity> q = TQuantity::Parse(c.text);
    if (!c.value) {
      EXPECT_FALSE(q) << c.text;
    } else {
      ASSERT_TRUE(q) << c.text;
      EXPECT_EQ(q->ToString(), c.value) << c.text;
    }
  }
}

TEST(QuantityTest, SumsAndProductsAreExactOrFail) {
  const struct {
    const char *a, *b, *sum, *product;  // nullptr: does not fit
  } cases[] = {
      {"0.1", "0.2", "0.3", "0.02"},
      {"0.85", "2", "2.85", "1.7"},
      {"0.000001", "0.000001", "0.000002", "0.000000000001"},
      {"9223372036854775807", "2", "9223372036854775809", "18446744073709551614"},
      {"18446744073709551615", "18446744073709551617", "36893488147419103232", "340282366920938463463374607431768211455"},
      {"0", "123.456", "123.456", "0"},
      {"170141183460469231731687303715884105728", "170141183460469231731687303715884105728", nullptr, nullptr},
      {"0.0000000000000000001", "0.00000000000000000001", "0.00000000000000000011", nullptr},
      // The digits of both factors must fit before trailing zeros go.
      {"100000000000000000000000000000000000000", "0.5", nullptr, nullptr},
      {"10000000000000000000000000000000000000", "0.5", "10000000000000000000000000000000000000.5",
       "5000000000000000000000000000000000000"},
  };
  for (const auto& c : cases) {
    // The preset 42 shows that a failed call leaves the result untouched; it is set again before
    // the product, or the sum would still be in it.
    TQuantity result = TQuantity::Whole(42);
    const bool added = TQuantity::Add(Q(c.a), Q(c.b), result);
    EXPECT_EQ(added, c.sum != nullptr) << c.a << " + " << c.b;
    EXPECT_EQ(result.ToString(), c.sum ? c.sum : "42") << c.a << " + " << c.b;
    result = TQuantity::Whole(42);
    const bool multiplied = TQuantity::Multiply(Q(c.a), Q(c.b), result);
    EXPECT_EQ(multiplied, c.product != nullptr) << c.a << " * " << c.b;
    EXPECT_EQ(result.ToString(), c.product ? c.product : "42") << c.a << " * " << c.b;
  }
}

TEST(QuantityTest, EqualValuesCompareEqualAndOrderByValue) {
  EXPECT_EQ(Q("2.50"), Q("2.5"));
  EXPECT_EQ(Q("25e-1"), Q("2.5"));
  EXPECT_LT(Q("0.999999"), Q("1"));
  EXPECT_LT(Q("1"), Q("1.000001"));
  EXPECT_FALSE(Q("2") < Q("2.0"));
  // Brought to the same number of decimals, the larger value would need about 77 digits, far
  // beyond 128 bits. Both orders are checked, since an overflow could still give the right answer
  // in one of them.
  EXPECT_LT(Q("0.00000000000000000000000000000000000001"), Q("340282366920938463463374607431768211455"));
  EXPECT_FALSE(Q("340282366920938463463374607431768211455") < Q("0.00000000000000000000000000000000000001"));
}

}  // namespace
}  // namespace gozinto
