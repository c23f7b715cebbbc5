/*
 * Searches for the next filled bucket a 64-bit word at a time, using summary bits to skip empty
 * words.
 */
#include "layout/crossings/bucket_queue.h"

#include <algorithm>
#include <bit>

namespace gozinto {

// Both sizes round up: 65 buckets take two words and one summary word.
TBucketBits::TBucketBits(size_t buckets) : filled_((buckets + 63) / 64, 0), filledWords_((filled_.size() + 63) / 64, 0) {}

int64_t TBucketBits::FirstFilled(size_t from) const {
  size_t word = from >> 6;
  if (word >= filled_.size()) return -1;
  // Masks off buckets before `from`: 70 gives word 1 without its bits 0 to 5.
  const uint64_t here = filled_[word] & (~uint64_t{0} << (from & 63));
  if (here) return static_cast<int64_t>((word << 6) + std::countr_zero(here));
  // The next non-zero word after `word`, through the summary bits.
  const size_t next = word + 1;
  for (size_t summary = next >> 6; summary < filledWords_.size(); ++summary) {
    uint64_t bits = filledWords_[summary];
    if (summary == (next >> 6)) bits &= ~uint64_t{0} << (next & 63);
    if (bits) {
      word = (summary << 6) + std::countr_zero(bits);
      // Set keeps summary bits only for non-zero words, so this finds a bit.
      return static_cast<int64_t>((word << 6) + std::countr_zero(filled_[word]));
    }
  }
  return -1;
}

void TBucketBits::Clear() {
  std::fill(filled_.begin(), filled_.end(), 0);
  std::fill(filledWords_.begin(), filledWords_.end(), 0);
}

}  // namespace gozinto
