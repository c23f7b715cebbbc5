#pragma once
/// @file
/// The ordered reference list every part of the model uses.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "error.h"

namespace gozinto {

/// An ordered list of references (pointers) with 0-based, checked index access: appending
/// adds at the end, removing closes the gap and keeps the order of the rest. The order is
/// significant to the layout.
///
/// Removals leave a gap in the storage where the last one was instead of shifting the rest at
/// once, and the next removal searches outward from that gap: removing a run of neighbouring
/// entries one by one (a hub's edges, walked from the back while new entries are appended)
/// costs the distance walked, not the list's length each time. Positions behind the gap are
/// stored that many slots further on. Whole-list views (iteration, Items, Move) close the gap
/// first; they are the only const members that write, so a list must not be read from two
/// threads at once.
template <class T>
class TLvlList {
public:
  /// The number of entries.
  int32_t Count() const { return static_cast<int32_t>(items_.size() - gapSize_); }
  /// Whether the list has no entry.
  bool Empty() const { return items_.size() == gapSize_; }

  /// The entry at `index`; raises `List index (<index>) out of bounds` outside 0 .. Count - 1.
  T operator[](int64_t index) const {
    if (index < 0 || index >= Count()) RaiseListIndexError(index);
    return items_[Slot(static_cast<size_t>(index))];
  }

  /// Appends `item` at the end.
  void Add(T item) { items_.push_back(item); }

  /// The position of the first occurrence of `item`, -1 when there is none.
  int32_t IndexOf(T item) const {
    const auto gapBegin = items_.begin() + static_cast<std::ptrdiff_t>(gapAt_);
    auto it = std::find(items_.begin(), gapBegin, item);
    if (it != gapBegin) return static_cast<int32_t>(it - items_.begin());
    it = std::find(gapBegin + static_cast<std::ptrdiff_t>(gapSize_), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<int32_t>(it - items_.begin() - gapSize_);
  }

  /// Removes the one occurrence of an item the list holds at most once; false when it is
  /// not there. The search starts where the last removal was (at the back when there was
  /// none) and widens to both sides, so it finds at once what lies next to it.
  bool Remove(T item) {
    const size_t count = static_cast<size_t>(Count());
    const size_t center = gapSize_ ? gapAt_ : count;
    for (size_t distance = 0; distance < count; ++distance) {
      if (distance < center && items_[center - 1 - distance] == item) {
        EraseAt(center - 1 - distance);
        return true;
      }
      if (center + distance < count && items_[Slot(center + distance)] == item) {
        EraseAt(center + distance);
        return true;
      }
      if (distance >= center && center + distance >= count) break;
    }
    return false;
  }

  /// Takes the item at `from` out and inserts it at `to`; the items between shift toward
  /// `from`. Raises the list-index error for a position outside the list.
  void Move(int32_t from, int32_t to) {
    if (from < 0 || from >= Count()) RaiseListIndexError(from);
    if (to < 0 || to >= Count()) RaiseListIndexError(to);
    if (gapSize_ != 0) CloseGap();
    if (from < to)
      std::rotate(items_.begin() + from, items_.begin() + from + 1, items_.begin() + to + 1);
    else if (from > to)
      std::rotate(items_.begin() + to, items_.begin() + from, items_.begin() + from + 1);
  }

  /// Removes the entry at `index`; raises the list-index error outside the list.
  void Delete(int32_t index) {
    if (index < 0 || index >= Count()) RaiseListIndexError(index);
    EraseAt(static_cast<size_t>(index));
  }

  /// The last entry; raises the list-index error on an empty list.
  T Last() const { return (*this)[Count() - 1]; }

  /// @{
  /// Iteration in list order, for range-for loops. Changing the list invalidates iterators.
  typename std::vector<T>::const_iterator begin() const { return Items().begin(); }
  typename std::vector<T>::const_iterator end() const { return Items().end(); }
  /// @}
  /// The entries in list order.
  const std::vector<T>& Items() const {
    if (gapSize_ != 0) [[unlikely]]
      CloseGap();
    return items_;
  }

  /// Replaces the whole content in one step (for writing back a computed order).
  void Assign(std::vector<T> items) {
    items_ = std::move(items);
    gapAt_ = 0;
    gapSize_ = 0;
  }
  /// Removes every entry.
  void Clear() { Assign({}); }

private:
  size_t Slot(size_t index) const { return index < gapAt_ ? index : index + gapSize_; }

  // Out of line: only the first whole-list view after removals pays for it.
  [[gnu::noinline]] void CloseGap() const;

  // Moves the gap to `index` (shifting only the entries between the old place and the new)
  // and widens it over the entry there.
  void EraseAt(size_t index) {
    if (gapSize_ == 0) {
      gapAt_ = static_cast<uint32_t>(index);
    } else if (index < gapAt_) {
      std::move_backward(items_.begin() + static_cast<std::ptrdiff_t>(index + 1),
                         items_.begin() + static_cast<std::ptrdiff_t>(gapAt_),
                         items_.begin() + static_cast<std::ptrdiff_t>(gapAt_ + gapSize_));
      gapAt_ = static_cast<uint32_t>(index);
    } else {
      std::move(items_.begin() + static_cast<std::ptrdiff_t>(gapAt_ + gapSize_),
                items_.begin() + static_cast<std::ptrdiff_t>(index + gapSize_),
                items_.begin() + static_cast<std::ptrdiff_t>(gapAt_));
      gapAt_ = static_cast<uint32_t>(index);
    }
    ++gapSize_;
    // A gap at the very end is no gap: the storage just ends earlier.
    if (gapAt_ + gapSize_ == items_.size()) {
      items_.resize(gapAt_);
      gapAt_ = 0;
      gapSize_ = 0;
    }
  }

  mutable std::vector<T> items_;
  // Where the unused slots begin (meaningful only with a gap) and how many there are; lists
  // hold fewer than 2^31 entries, and every node carries two lists.
  mutable uint32_t gapAt_ = 0;
  mutable uint32_t gapSize_ = 0;
};

template <class T>
void TLvlList<T>::CloseGap() const {
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(gapAt_),
               items_.begin() + static_cast<std::ptrdiff_t>(gapAt_ + gapSize_));
  gapAt_ = 0;
  gapSize_ = 0;
}

}  // namespace gozinto
