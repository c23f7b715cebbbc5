/*
 * Keeps pairs bucketed by SwitchDiff so that the lowest one is quick to find. Values within the
 * radius have array heads, marked in a bitmap whose non-zero words are marked in a second bitmap;
 * values beyond it go to an ordered map. Once the lowest bucket empties, the bitmaps are searched
 * from the old value upwards.
 */
#include "layout/crossings/minx_buckets.h"

#include <algorithm>
#include <bit>

#include "layout/crossings/minx_graph.h"

namespace gozinto {

TMinXBuckets::TMinXBuckets(int64_t denseRadius)
    : radius_(denseRadius),
      dense_(static_cast<size_t>(2 * denseRadius + 1), nullptr),
      filled_((dense_.size() + 63) / 64, 0),
      filledWords_((filled_.size() + 63) / 64, 0) {}

TMinXPair* TMinXBuckets::SparseHead(int64_t value) const {
  auto found = sparse_.find(value);
  return found == sparse_.end() ? nullptr : found->second;
}

void TMinXBuckets::SetSparseHead(int64_t value, TMinXPair* head) {
  if (head)
    sparse_[value] = head;
  else
    sparse_.erase(value);
}

int64_t TMinXBuckets::FirstFilledSlot(size_t from) const {
  size_t word = from >> 6;
  if (word >= filled_.size()) return -1;
  const uint64_t here = filled_[word] & (~uint64_t{0} << (from & 63));
  if (here) return static_cast<int64_t>((word << 6) + std::countr_zero(here));
  // The next non-zero word after `word`, through the summary bits.
  const size_t next = word + 1;
  // Searching from slot 6 with only slot 70 filled: word 0 has no bit, the summary names word 1,
  // and its bit 6 gives 64 + 6 = 70.
  for (size_t summary = next >> 6; summary < filledWords_.size(); ++summary) {
    uint64_t bits = filledWords_[summary];
    if (summary == (next >> 6)) bits &= ~uint64_t{0} << (next & 63);
    if (bits) {
      word = (summary << 6) + std::countr_zero(bits);
      return static_cast<int64_t>((word << 6) + std::countr_zero(filled_[word]));
    }
  }
  return -1;
}

void TMinXBuckets::UnbindAll(std::span<TMinXPair> pairs) {
  for (TMinXPair& pair : pairs) {
    if (IsDense(pair.SwitchDiff)) {
      dense_[Slot(pair.SwitchDiff)] = nullptr;
    }
    pair.PrevSameSwitchDiff = nullptr;
    pair.NextSameSwitchDiff = nullptr;
  }
  std::fill(filled_.begin(), filled_.end(), 0);
  std::fill(filledWords_.begin(), filledWords_.end(), 0);
  sparse_.clear();
  hasLowest_ = false;
  lowest_ = 0;
}

TMinXPair* TMinXBuckets::LowestPair() const { return hasLowest_ ? Head(lowest_) : nullptr; }

void TMinXBuckets::FindLowestSwitchDiff() {
  // Every bucket below lowest_ is empty, and so is lowest_'s own now.
  if (!sparse_.empty() && sparse_.begin()->first < -radius_) {
    lowest_ = sparse_.begin()->first;
    return;
  }
  if (lowest_ <= radius_) {
    // A lowest_ below -radius_ has no slot, so the scan starts at 0; with radius 64, a lowest_ of
    // -3 starts at slot 61.
    const int64_t slot = FirstFilledSlot(lowest_ < -radius_ ? 0 : Slot(lowest_));
    if (slot >= 0) {
      lowest_ = slot - radius_;
      return;
    }
  }
  // Keys below -radius_ were taken first, so what is left here lies above every dense value.
  if (!sparse_.empty()) {
    lowest_ = sparse_.begin()->first;
    return;
  }
  hasLowest_ = false;
  lowest_ = 0;
}

}  // namespace gozinto
