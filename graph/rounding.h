#pragma once
/// @file
/// Layout and painting round to the nearest integer with halves going to the even
/// neighbour: 16.5 gives 16, 17.5 gives 18. qRound and std::round would give 17.

#include <cmath>
#include <cstdint>
#include <limits>

namespace gozinto {

/// `value` rounded to the nearest integer, halves to the even neighbour. Values beyond the
/// 32-bit range saturate and NaN gives 0, where a plain conversion would be undefined.
inline int32_t RoundHalfEven(float value) {
  // The default floating-point environment rounds to nearest, ties to even.
  const float rounded = std::nearbyint(value);
  if (!(rounded == rounded)) return 0;
  if (rounded >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
  if (rounded < -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(rounded);
}

}  // namespace gozinto
