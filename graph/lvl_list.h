#pragma once
/// @file
/// The ordered reference list every part of the model uses.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <span>
#include <type_traits>
#include <utility>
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
///
/// Every node carries two lists and most of them hold one edge or none (a hidden node has
/// one in and one out): a list of at most one entry keeps it in place of the storage pointer
/// and allocates nothing, and the list itself is 24 bytes where a vector and its gap took 32.
template <class T>
class TLvlList {
  static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= sizeof(T*), "references only");

public:
  TLvlList() = default;
  /// Copies hold their own storage, exactly as large as the entries.
  TLvlList(const TLvlList& other) { Assign(std::vector<T>(other.begin(), other.end())); }
  /// Takes the storage over (or the one entry kept in place); `other` is left empty.
  TLvlList(TLvlList&& other) noexcept { Take(other); }
  /// As the copy constructor.
  TLvlList& operator=(const TLvlList& other) {
    if (this != &other) Assign(std::vector<T>(other.begin(), other.end()));
    return *this;
  }
  /// As the move constructor; what this list held is freed first.
  TLvlList& operator=(TLvlList&& other) noexcept {
    if (this != &other) {
      FreeStorage();
      Take(other);
    }
    return *this;
  }
  ~TLvlList() { FreeStorage(); }

  /// The number of entries.
  int32_t Count() const { return static_cast<int32_t>(used_ - gapSize_); }
  /// Whether the list has no entry.
  bool Empty() const { return used_ == gapSize_; }

  /// The entry at `index`; raises `List index (<index>) out of bounds` outside 0 .. Count - 1.
  T operator[](int64_t index) const {
    if (index < 0 || index >= Count()) RaiseListIndexError(index);
    return Data()[Slot(static_cast<size_t>(index))];
  }

  /// Appends `item` at the end.
  void Add(T item) {
    if (used_ == capacity_) Grow(used_ + 1);
    Data()[used_++] = item;
  }

  /// The position of the first occurrence of `item`, -1 when there is none.
  int32_t IndexOf(T item) const {
    const T* items = Data();
    const T* gapBegin = items + gapAt_;
    const T* it = std::find(items, gapBegin, item);
    if (it != gapBegin) return static_cast<int32_t>(it - items);
    const T* end = items + used_;
    it = std::find(gapBegin + gapSize_, end, item);
    return it == end ? -1 : static_cast<int32_t>(it - items - gapSize_);
  }

  /// Removes the one occurrence of an item the list holds at most once; false when it is
  /// not there. The search starts where the last removal was (at the back when there was
  /// none) and widens to both sides, so it finds at once what lies next to it.
  bool Remove(T item) {
    const T* items = Data();
    const size_t count = static_cast<size_t>(Count());
    const size_t center = gapSize_ ? gapAt_ : count;
    for (size_t distance = 0; distance < count; ++distance) {
      if (distance < center && items[center - 1 - distance] == item) {
        EraseAt(center - 1 - distance);
        return true;
      }
      if (center + distance < count && items[Slot(center + distance)] == item) {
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
    T* items = Data();
    if (from < to)
      std::rotate(items + from, items + from + 1, items + to + 1);
    else if (from > to)
      std::rotate(items + to, items + from, items + from + 1);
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
  const T* begin() const { return Items().data(); }
  const T* end() const {
    const std::span<const T> items = Items();
    return items.data() + items.size();
  }
  /// @}
  /// The entries in list order; changing the list invalidates the view.
  std::span<const T> Items() const {
    if (gapSize_ != 0) [[unlikely]]
      CloseGap();
    return {Data(), used_};
  }

  /// Replaces the whole content in one step (for writing back a computed order), in
  /// storage of exactly its size.
  void Assign(std::vector<T> items) {
    FreeStorage();
    if (items.size() > 1) {
      heap_ = static_cast<T*>(std::malloc(items.size() * sizeof(T)));
      if (!heap_) throw std::bad_alloc();
      std::memcpy(heap_, items.data(), items.size() * sizeof(T));
    } else if (items.size() == 1) {
      one_ = items[0];
    }
    used_ = capacity_ = static_cast<uint32_t>(items.size());
    capacity_ = std::max<uint32_t>(capacity_, 1);
  }
  /// Removes every entry and gives the storage back.
  void Clear() { Assign({}); }

private:
  // With a capacity of one the entry is stored in place of the pointer to the storage.
  bool Inline() const { return capacity_ <= 1; }
  T* Data() { return Inline() ? &one_ : heap_; }
  const T* Data() const { return Inline() ? &one_ : heap_; }

  size_t Slot(size_t index) const { return index < gapAt_ ? index : index + gapSize_; }

  // Doubles the storage (as a vector grows), moving the entries out of place when they
  // were stored there.
  void Grow(size_t needed) {
    size_t capacity = std::max<size_t>(capacity_, 1);
    while (capacity < needed) capacity *= 2;
    if (capacity <= 1) return;
    if (capacity > UINT32_MAX) throw std::bad_alloc();
    T* grown;
    if (Inline()) {
      grown = static_cast<T*>(std::malloc(capacity * sizeof(T)));
      if (!grown) throw std::bad_alloc();
      if (used_ != 0) grown[0] = one_;
    } else {
      grown = static_cast<T*>(std::realloc(heap_, capacity * sizeof(T)));
      if (!grown) throw std::bad_alloc();
    }
    heap_ = grown;
    capacity_ = static_cast<uint32_t>(capacity);
  }

  void FreeStorage() {
    if (!Inline()) std::free(heap_);
    heap_ = nullptr;
    used_ = gapAt_ = gapSize_ = 0;
    capacity_ = 1;
  }

  void Take(TLvlList& other) {
    heap_ = other.heap_;
    used_ = other.used_;
    capacity_ = other.capacity_;
    gapAt_ = other.gapAt_;
    gapSize_ = other.gapSize_;
    other.heap_ = nullptr;
    other.used_ = other.gapAt_ = other.gapSize_ = 0;
    other.capacity_ = 1;
  }

  // Out of line: only the first whole-list view after removals pays for it.
  [[gnu::noinline]] void CloseGap() const {
    T* items = const_cast<TLvlList*>(this)->Data();
    std::copy(items + gapAt_ + gapSize_, items + used_, items + gapAt_);
    used_ -= gapSize_;
    gapAt_ = 0;
    gapSize_ = 0;
  }

  // Moves the gap to `index` (shifting only the entries between the old place and the new)
  // and widens it over the entry there.
  void EraseAt(size_t index) {
    T* items = Data();
    if (gapSize_ == 0) {
      gapAt_ = static_cast<uint32_t>(index);
    } else if (index < gapAt_) {
      std::move_backward(items + index + 1, items + gapAt_, items + gapAt_ + gapSize_);
      gapAt_ = static_cast<uint32_t>(index);
    } else {
      std::move(items + gapAt_ + gapSize_, items + index + gapSize_, items + gapAt_);
      gapAt_ = static_cast<uint32_t>(index);
    }
    ++gapSize_;
    // A gap at the very end is no gap: the storage just ends earlier.
    if (gapAt_ + gapSize_ == used_) {
      used_ = gapAt_;
      gapAt_ = 0;
      gapSize_ = 0;
    }
  }

  union {
    T* heap_ = nullptr;
    T one_;
  };
  // Slots in use, entries and gap together, and slots allocated (at least one: the place
  // of the storage pointer). Lists hold fewer than 2^31 entries.
  mutable uint32_t used_ = 0;
  uint32_t capacity_ = 1;
  // Where the unused slots begin (meaningful only with a gap) and how many there are.
  mutable uint32_t gapAt_ = 0;
  mutable uint32_t gapSize_ = 0;
};

}  // namespace gozinto
