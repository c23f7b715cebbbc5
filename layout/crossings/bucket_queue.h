#pragma once
// TBucketQueue: the bucket queue of the built-in crossing search, over one array of items that
// each carry an int64_t value and two links (given as member pointers): places in that array,
// -1 for none, so that a link costs 4 bytes instead of a pointer's 8. Every filed item sits in
// the bucket of its value, a doubly linked list through the item's links whose head is the
// item filed there most recently.
//
// Contract:
// - Lowest() is the head of the bucket of the smallest filed value (so among equal values
//   the item filed last), or none when nothing is filed.
// - The items are those of the array given at construction, which must outlive the queue
//   and keep its place in memory.
// - Bind files an item that is not filed; Unbind takes a filed item out and clears its
//   links. Neither touches any other item's place in its bucket. An item's value must not
//   change while it is filed.
// - Memory is linear in the dense radius plus the number of filed items: values within
//   -radius .. radius have a direct list head, the rare values beyond it live in an
//   ordered map. Finding the next lowest value after the lowest bucket empties looks at
//   one bit word per 4096 buckets at most.

#include <cstdint>
#include <map>
#include <span>
#include <vector>

namespace gozinto {

// Which dense buckets are filled: one bit per bucket and one summary bit per word.
class TBucketBits {
public:
  explicit TBucketBits(size_t buckets);
  void Set(size_t slot, bool filled) {
    if (filled) {
      filled_[slot >> 6] |= uint64_t{1} << (slot & 63);
      filledWords_[slot >> 12] |= uint64_t{1} << ((slot >> 6) & 63);
    } else if ((filled_[slot >> 6] &= ~(uint64_t{1} << (slot & 63))) == 0) {
      filledWords_[slot >> 12] &= ~(uint64_t{1} << ((slot >> 6) & 63));
    }
  }
  int64_t FirstFilled(size_t from) const;  // -1 when none
  void Clear();

private:
  std::vector<uint64_t> filled_;       // one bit per dense bucket: not empty
  std::vector<uint64_t> filledWords_;  // one bit per word of filled_: not zero
};

template <class TItem, int64_t TItem::*Value, int32_t TItem::*Prev, int32_t TItem::*Next>
class TBucketQueue {
public:
  TBucketQueue(std::span<TItem> items, int64_t denseRadius)
      : items_(items),
        radius_(denseRadius),
        dense_(static_cast<size_t>(2 * denseRadius + 1), kNone),
        bits_(dense_.size()) {}
  TBucketQueue(const TBucketQueue&) = delete;
  TBucketQueue& operator=(const TBucketQueue&) = delete;

  void Bind(TItem* item) {
    const int64_t value = item->*Value;
    const int32_t head = Head(value);
    item->*Prev = kNone;
    item->*Next = head;
    const int32_t place = PlaceOf(item);
    if (head != kNone) At(head).*Prev = place;
    SetHead(value, place);
    if (!hasLowest_ || lowest_ > value) {
      hasLowest_ = true;
      lowest_ = value;
    }
  }

  void Unbind(TItem* item) {
    const int32_t prev = item->*Prev;
    const int32_t next = item->*Next;
    if (prev != kNone) {
      At(prev).*Next = next;
    } else {
      SetHead(item->*Value, next);
      if (next == kNone && lowest_ == item->*Value) FindLowest();
    }
    if (next != kNone) At(next).*Prev = prev;
    item->*Prev = kNone;
    item->*Next = kNone;
  }

  // Empties every bucket at once, clearing the links of every item.
  void UnbindAll() {
    for (TItem& item : items_) {
      if (IsDense(item.*Value)) dense_[Slot(item.*Value)] = kNone;
      item.*Prev = kNone;
      item.*Next = kNone;
    }
    bits_.Clear();
    sparse_.clear();
    hasLowest_ = false;
    lowest_ = 0;
  }

  // The items from now on are those of `items` (same contract as at construction), for a
  // queue with nothing filed.
  void UseItems(std::span<TItem> items) { items_ = items; }

  // Gives the memory back, for a queue that is done with: it holds no items afterwards.
  void Release() {
    items_ = {};
    std::vector<int32_t>().swap(dense_);
    bits_ = TBucketBits(0);
    sparse_.clear();
    hasLowest_ = false;
    lowest_ = 0;
  }

  TItem* Lowest() const {
    if (!hasLowest_) return nullptr;
    return &At(Head(lowest_));
  }
  bool HasLowest() const { return hasLowest_; }
  int64_t LowestValue() const { return lowest_; }

private:
  static constexpr int32_t kNone = -1;

  TItem& At(int32_t place) const { return items_[static_cast<size_t>(place)]; }
  int32_t PlaceOf(const TItem* item) const { return static_cast<int32_t>(item - items_.data()); }
  bool IsDense(int64_t value) const { return value >= -radius_ && value <= radius_; }
  size_t Slot(int64_t value) const { return static_cast<size_t>(value + radius_); }
  int32_t Head(int64_t value) const {
    if (IsDense(value)) return dense_[Slot(value)];
    auto found = sparse_.find(value);
    return found == sparse_.end() ? kNone : found->second;
  }
  void SetHead(int64_t value, int32_t head) {
    if (IsDense(value)) {
      dense_[Slot(value)] = head;
      bits_.Set(Slot(value), head != kNone);
    } else if (head != kNone) {
      sparse_[value] = head;
    } else {
      sparse_.erase(value);
    }
  }
  // The smallest value of a non-empty bucket, after the bucket of lowest_ emptied; every
  // bucket below lowest_ is empty too.
  void FindLowest() {
    if (!sparse_.empty() && sparse_.begin()->first < -radius_) {
      lowest_ = sparse_.begin()->first;
      return;
    }
    if (lowest_ <= radius_) {
      const int64_t slot = bits_.FirstFilled(lowest_ < -radius_ ? 0 : Slot(lowest_));
      if (slot >= 0) {
        lowest_ = slot - radius_;
        return;
      }
    }
    if (!sparse_.empty()) {
      lowest_ = sparse_.begin()->first;
      return;
    }
    hasLowest_ = false;
    lowest_ = 0;
  }

  std::span<TItem> items_;
  int64_t radius_;
  std::vector<int32_t> dense_;  // head of each dense bucket
  TBucketBits bits_;
  std::map<int64_t, int32_t> sparse_;
  bool hasLowest_ = false;
  int64_t lowest_ = 0;
};

}  // namespace gozinto
