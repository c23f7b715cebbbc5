#pragma once
// Layout and painting round to the nearest integer with halves going to the even
// neighbour: 16.5 gives 16, 17.5 gives 18. qRound and std::round would give 17.

#include <cmath>
#include <cstdint>

namespace gozinto {

inline int32_t RoundHalfEven(float value) {
  // The default floating-point environment rounds to nearest, ties to even.
  return static_cast<int32_t>(std::nearbyint(value));
}

}  // namespace gozinto
