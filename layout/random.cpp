/*
 * Serves all callers without a generator of their own from one shared instance, built on first
 * use.
 */
#include "layout/random.h"

namespace gozinto {

namespace {

std::mt19937& Generator() {
  static std::mt19937 generator;
  return generator;
}

}  // namespace

int32_t RandomBelow(int32_t n) { return RandomBelow(Generator(), n); }

int32_t RandomBelow(std::mt19937& generator, int32_t n) {
  const uint64_t draw = generator();
  // The upper half of the 64-bit product is the result: a draw of 2^31 with n = 6 gives 3.
  return static_cast<int32_t>((draw * static_cast<uint64_t>(n)) >> 32);
}

void ReseedRandom(uint32_t seed) { Generator().seed(seed); }

const std::mt19937& RandomState() { return Generator(); }

void SetRandomState(const std::mt19937& state) { Generator() = state; }

}  // namespace gozinto
