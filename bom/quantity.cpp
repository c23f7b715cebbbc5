/*
 * Implements exact decimal arithmetic on a 128-bit mantissa and a decimal count. Parsing, sums and
 * products all build their values through the private constructor, which normalizes them; the
 * memberwise equality depends on that single form. Overflow is detected at each scaling, addition
 * or multiplication and reported to the caller.
 */
#include "bom/quantity.h"

#include <algorithm>
#include <cmath>

namespace gozinto {
namespace {

// 10^38 is the largest power of ten below 2^128.
constexpr int32_t kMaxDecimals = 38;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// mantissa * 10^count, false when it leaves 128 bits.
bool ScaleUp(TQuantity::TMantissa& mantissa, int32_t count) {
  // On failure the mantissa is left wrapped, so callers pass a working copy and discard it.
  for (int32_t i = 0; i < count; ++i)
    if (__builtin_mul_overflow(mantissa, TQuantity::TMantissa{10}, &mantissa)) return false;
  return true;
}

bool AddDigit(TQuantity::TMantissa& mantissa, char digit) {
  return !__builtin_mul_overflow(mantissa, TQuantity::TMantissa{10}, &mantissa) &&
         !__builtin_add_overflow(mantissa, TQuantity::TMantissa(digit - '0'), &mantissa);
}

}  // namespace

TQuantity::TQuantity(TMantissa mantissa, int32_t decimals) : mantissa_(mantissa), decimals_(decimals) {
  Normalize();
}

void TQuantity::Normalize() {
  // Zero has a single form, so "0.00" equals "0".
  if (mantissa_ == 0) decimals_ = 0;
  // Division of 128 bits is a library call: most mantissas fit 64 bits, which divide natively.
  while (decimals_ > 0 && (mantissa_ >> 64) != 0 && mantissa_ % 10 == 0) {
    mantissa_ /= 10;
    --decimals_;
  }
  // A mantissa still above 64 bits here has no removable zero left, as the loop above would have
  // gone on.
  if (decimals_ == 0 || (mantissa_ >> 64) != 0) return;
  auto small = static_cast<uint64_t>(mantissa_);
  while (decimals_ > 0 && small % 10 == 0) {
    small /= 10;
    --decimals_;
  }
  mantissa_ = small;
}

TQuantity TQuantity::Whole(uint64_t value) { return TQuantity(value, 0); }

std::optional<TQuantity> TQuantity::Parse(std::string_view text) {
  size_t i = 0;
  TMantissa mantissa = 0;
  int32_t decimals = 0;
  bool anyDigit = false;
  // Leading zeros cost nothing, so "0000.5" is read however long its zeros are.
  for (; i < text.size() && IsDigit(text[i]); ++i, anyDigit = true)
    if (!AddDigit(mantissa, text[i])) return std::nullopt;
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && IsDigit(text[i]); ++i, anyDigit = true) {
      // Zeros after the point never overflow the mantissa, so the count needs its own limit. It is
      // looser than the final one because trailing zeros or a positive exponent may still reduce
      // it.
      if (!AddDigit(mantissa, text[i]) || ++decimals > 2 * kMaxDecimals) return std::nullopt;
    }
  }
  if (!anyDigit) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int32_t exponent = 0;
    bool expDigit = false;
    // Capping at 380 keeps the int from overflowing on long exponents, yet is large enough that a
    // nonzero value still fails below.
    for (; i < text.size() && IsDigit(text[i]); ++i, expDigit = true)
      exponent = std::min(exponent * 10 + (text[i] - '0'), 10 * kMaxDecimals);
    if (!expDigit) return std::nullopt;
    // For "1.5e3" the mantissa is 15 and decimals becomes 1 - 3 = -2, which the scaling below
    // turns into 1500 with no decimals.
    decimals += negative ? exponent : -exponent;
  }
  if (i != text.size()) return std::nullopt;
  if (decimals < 0) {
    if (mantissa != 0 && !ScaleUp(mantissa, -decimals)) return std::nullopt;
    decimals = 0;
  }
  TQuantity result(mantissa, decimals);
  // Checked after normalizing, so removable trailing zeros do not count against the limit.
  if (result.decimals_ > kMaxDecimals) return std::nullopt;
  return result;
}

bool TQuantity::Add(const TQuantity& a, const TQuantity& b, TQuantity& result) {
  // 2.5 + 0.25 aligns on two decimals: 250 + 25 = 275, which is 2.75.
  const int32_t decimals = std::max(a.decimals_, b.decimals_);
  TMantissa x = a.mantissa_, y = b.mantissa_, sum = 0;
  if (!ScaleUp(x, decimals - a.decimals_) || !ScaleUp(y, decimals - b.decimals_) ||
      __builtin_add_overflow(x, y, &sum))
    return false;
  // Written only after both operands were read, so `result` may be the same object as `a` or `b`,
  // as running totals need.
  result = TQuantity(sum, decimals);
  return true;
}

bool TQuantity::Multiply(const TQuantity& a, const TQuantity& b, TQuantity& result) {
  TMantissa product = 0;
  if (__builtin_mul_overflow(a.mantissa_, b.mantissa_, &product)) return false;
  // A product's decimals are its factors' together; trailing zeros of the product go.
  TQuantity exact(product, a.decimals_ + b.decimals_);
  // 0.5 * 0.2 gives 10 with two decimals, normalized to 1 with one, before this check.
  if (exact.decimals_ > kMaxDecimals) return false;
  result = exact;
  return true;
}

std::string TQuantity::ToString() const {
  std::string digits;
  TMantissa rest = mantissa_;
  // Runs at least once, so zero yields the digit "0".
  do {
    digits.push_back(static_cast<char>('0' + static_cast<int>(rest % 10)));
    rest /= 10;
  } while (rest != 0);
  while (static_cast<int32_t>(digits.size()) <= decimals_) digits.push_back('0');
  std::reverse(digits.begin(), digits.end());
  // The padding guarantees a digit before the point: 5 with three decimals becomes "0005", then
  // "0.005".
  if (decimals_ > 0) digits.insert(digits.end() - decimals_, '.');
  return digits;
}

double TQuantity::ToDouble() const {
  return static_cast<double>(mantissa_) / std::pow(10.0, decimals_);
}

bool operator<(const TQuantity& a, const TQuantity& b) {
  // Compare a.m * 10^(db) against b.m * 10^(da) without overflow: align on the larger
  // decimal count, and a side that overflows while aligning is the larger one.
  const int32_t decimals = std::max(a.decimals_, b.decimals_);
  TQuantity::TMantissa x = a.mantissa_, y = b.mantissa_;
  const bool xBig = !ScaleUp(x, decimals - a.decimals_);
  const bool yBig = !ScaleUp(y, decimals - b.decimals_);
  // At most one side can overflow, since the one with more decimals is scaled by nothing.
  if (xBig || yBig) return !xBig;
  return x < y;
}

}  // namespace gozinto
