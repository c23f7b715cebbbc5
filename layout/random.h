#pragma once
/// @file
/// The process-wide pseudo-random generator of the layout: a std::mt19937 with its default
/// seed (5489). The library draws from it but never reseeds it, so a program that performs
/// the same layout runs on the same input gets the same results on every platform. There is
/// one generator per program as long as the static library is linked into one binary of
/// the process (README.md, "Embedding").

#include <cstdint>
#include <random>

namespace gozinto {

/// A uniform integer in 0 .. n - 1 from exactly one draw: (uint64_t(gen()) * n) >> 32.
/// n must be at least 1; n = 1 still draws (and returns 0).
int32_t RandomBelow(int32_t n);

/// The same from another generator: for searches that must leave the process-wide one alone.
int32_t RandomBelow(std::mt19937& generator, int32_t n);

/// For tests and embedding code only: restarts the generator's sequence, so that the
/// layouts that follow are those of a program that started with this seed.
void ReseedRandom(uint32_t seed = std::mt19937::default_seed);

/// The generator's current state, so a caller can compare how far two runs advanced it.
const std::mt19937& RandomState();

/// Continues the sequence from `state`: for a control taking over a layout that drew from a
/// copy of the generator on another thread, so that the layouts after it are those of a
/// program that laid out on one thread.
void SetRandomState(const std::mt19937& state);

}  // namespace gozinto
