#pragma once
/// @file
/// TQuantity, an exact non-negative decimal number for bill-of-materials arithmetic.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gozinto {

/// A non-negative decimal number held exactly: an unsigned 128-bit mantissa and a count of
/// decimals (mantissa / 10^decimals), trailing zeros always removed so that equal values
/// compare equal. Whole numbers keep 128 bits of range (more than 38 digits); a decimal
/// keeps as many decimals as its factors had together, up to 38 significant digits in all.
/// Sums and products are exact or fail: nothing is ever rounded, wrapped or infinite.
class TQuantity {
public:
  /// The digits as one whole number.
  using TMantissa = unsigned __int128;

  /// Zero.
  TQuantity() = default;
  /// The whole number `value`.
  static TQuantity Whole(uint64_t value);
  /// The decimal text `[digits][.digits][e|E[+|-]digits]` (at least one digit, '.' as
  /// separator), or nothing for any other text, a negative number or a value that needs more
  /// than 38 digits. "2", "0.25", "1.5e3" and "007" are quantities; "-1", "1,5", "inf" not.
  static std::optional<TQuantity> Parse(std::string_view text);

  /// Exact sum or product; false, leaving `result` untouched, when it does not fit: a sum
  /// whose digits aligned on the decimal point need more than 128 bits, a product whose
  /// factors' digits multiplied need more than 128 bits or which has more than 38 decimals.
  static bool Add(const TQuantity& a, const TQuantity& b, TQuantity& result);
  /// See Add.
  static bool Multiply(const TQuantity& a, const TQuantity& b, TQuantity& result);

  /// Whether the quantity is zero.
  bool IsZero() const { return mantissa_ == 0; }
  /// The exact decimal text: digits, and '.' with the decimals when there are any ("2.5",
  /// "0.000001", "340282366920938463463374607431768211455").
  std::string ToString() const;
  /// The nearest double, for display and sorting only.
  double ToDouble() const;

  /// Equal digits and decimals.
  friend bool operator==(const TQuantity&, const TQuantity&) = default;
  /// Orders by value.
  friend bool operator<(const TQuantity& a, const TQuantity& b);

private:
  TQuantity(TMantissa mantissa, int32_t decimals);
  void Normalize();

  TMantissa mantissa_ = 0;
  int32_t decimals_ = 0;
};

}  // namespace gozinto
