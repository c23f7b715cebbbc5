#pragma once
// TMinXBuckets: the bucket queue of crossing minimisation. Every filed pair sits in the
// bucket of its SwitchDiff, a doubly linked list through the pair's PrevSameSwitchDiff /
// NextSameSwitchDiff whose head is the pair filed there most recently.
//
// Contract:
// - LowestPair() is the head of the bucket of the smallest filed SwitchDiff (so among equal
//   values the pair filed last), or none when nothing is filed.
// - Bind files a pair that is not filed; Unbind takes a filed pair out and clears its links.
//   Neither touches any other pair's place in its bucket.
// - Memory is linear in the dense radius plus the number of filed pairs: values within
//   -radius .. radius have a direct list head, the rare values beyond it live in an
//   ordered map. Finding the next lowest value after the lowest bucket empties looks at
//   one bit word per 4096 buckets at most.

#include <cstdint>
#include <map>
#include <span>
#include <vector>

namespace gozinto {

class TMinXPair;

class TMinXBuckets {
public:
  explicit TMinXBuckets(int64_t denseRadius);
  TMinXBuckets(const TMinXBuckets&) = delete;
  TMinXBuckets& operator=(const TMinXBuckets&) = delete;

  // Defined inline in minx_graph.h, after TMinXPair.
  inline void Bind(TMinXPair* pair);
  inline void Unbind(TMinXPair* pair);
  // Empties every bucket at once; `pairs` must include every filed pair (all their links
  // are cleared).
  void UnbindAll(std::span<TMinXPair> pairs);

  TMinXPair* LowestPair() const;
  bool HasLowest() const { return hasLowest_; }
  int64_t LowestSwitchDiff() const { return lowest_; }

private:
  bool IsDense(int64_t value) const { return value >= -radius_ && value <= radius_; }
  size_t Slot(int64_t value) const { return static_cast<size_t>(value + radius_); }
  TMinXPair* Head(int64_t value) const {
    return IsDense(value) ? dense_[Slot(value)] : SparseHead(value);
  }
  void SetHead(int64_t value, TMinXPair* head) {
    if (!IsDense(value)) return SetSparseHead(value, head);
    const size_t slot = Slot(value);
    dense_[slot] = head;
    if (head) {
      filled_[slot >> 6] |= uint64_t{1} << (slot & 63);
      filledWords_[slot >> 12] |= uint64_t{1} << ((slot >> 6) & 63);
    } else if ((filled_[slot >> 6] &= ~(uint64_t{1} << (slot & 63))) == 0) {
      filledWords_[slot >> 12] &= ~(uint64_t{1} << ((slot >> 6) & 63));
    }
  }
  TMinXPair* SparseHead(int64_t value) const;
  void SetSparseHead(int64_t value, TMinXPair* head);
  int64_t FirstFilledSlot(size_t from) const;  // -1 when none
  // The smallest value of a non-empty bucket, after the bucket of lowest_ emptied.
  void FindLowestSwitchDiff();

  int64_t radius_;
  std::vector<TMinXPair*> dense_;
  std::vector<uint64_t> filled_;       // one bit per dense bucket: not empty
  std::vector<uint64_t> filledWords_;  // one bit per word of filled_: not zero
  std::map<int64_t, TMinXPair*> sparse_;
  bool hasLowest_ = false;
  int64_t lowest_ = 0;
};

}  // namespace gozinto
