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
/// and allocates nothing, and the list itself is 16 bytes. A gap only ever exists in a list
/// with storage of its own (removing the one entry kept in place leaves an empty list), so
/// where it lies is kept in a header in front of that storage, and a bit of the capacity
/// says whether there is one: a list without a gap never reads the header.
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
  int32_t Count() const { return static_cast<int32_t>(count_); }
  /// Whether the list has no entry.
  bool Empty() const { return count_ == 0; }

  /// The entry at `index`; raises `List index (<index>) out of bounds` outside 0 .. Count - 1.
  T operator[](int64_t index) const {
    if (index < 0 || index >= Count()) RaiseListIndexError(index);
    return Data()[Slot(static_cast<size_t>(index))];
  }

  /// Appends `item` at the end.
  void Add(T item) {
    const size_t used = Used();
    if (used == Capacity()) Grow(used + 1);
    Data()[used] = item;
    ++count_;
  }

  /// The position of the first occurrence of `item`, -1 when there is none.
  int32_t IndexOf(T item) const {
    const T* items = Data();
    const TGap gap = HasGap() ? GapHeader() : TGap{count_, 0};
    const T* gapBegin = items + gap.at;
    const T* it = std::find(items, gapBegin, item);
    if (it != gapBegin) return static_cast<int32_t>(it - items);
    const T* end = items + count_ + gap.size;
    it = std::find(gapBegin + gap.size, end, item);
    return it == end ? -1 : static_cast<int32_t>(it - items - gap.size);
  }

  /// Removes the one occurrence of an item the list holds at most once; false when it is
  /// not there. The search starts where the last removal was (at the back when there was
  /// none) and widens to both sides, so it finds at once what lies next to it.
  bool Remove(T item) {
    const T* items = Data();
    const size_t count = static_cast<size_t>(Count());
    const size_t center = HasGap() ? GapHeader().at : count;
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
    if (HasGap()) CloseGap();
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
    if (HasGap()) [[unlikely]]
      CloseGap();
    return {Data(), count_};
  }

  /// Replaces the whole content in one step (for writing back a computed order), in
  /// storage of exactly its size.
  void Assign(std::vector<T> items) {
    FreeStorage();
    if (items.size() > kMaxCapacity) throw std::bad_alloc();
    if (items.size() > 1) {
      heap_ = AllocateStorage(items.size());
      std::memcpy(heap_, items.data(), items.size() * sizeof(T));
    } else if (items.size() == 1) {
      one_ = items[0];
    }
    count_ = static_cast<uint32_t>(items.size());
    capacity_ = std::max<uint32_t>(count_, 1);
  }
  /// Removes every entry and gives the storage back.
  void Clear() { Assign({}); }

private:
  // Where the unused slots of a gap begin and how many there are.
  struct TGap {
    uint32_t at;
    uint32_t size;
  };
  // The header in front of a list's own storage. The general allocator rounds a block of
  // 2^k pointers and its own word up to 16 bytes anyway: the header takes that place.
  static constexpr size_t kHeaderBytes = sizeof(TGap);
  static_assert(kHeaderBytes % alignof(T) == 0);
  static constexpr uint32_t kGapBit = uint32_t{1} << 31;
  static constexpr size_t kMaxCapacity = kGapBit - 1;

  // With a capacity of one the entry is stored in place of the pointer to the storage.
  size_t Capacity() const { return capacity_ & ~kGapBit; }
  bool Inline() const { return Capacity() <= 1; }
  bool HasGap() const { return (capacity_ & kGapBit) != 0; }
  T* Data() { return Inline() ? &one_ : heap_; }
  const T* Data() const { return Inline() ? &one_ : heap_; }
  TGap& GapHeader() const { return *reinterpret_cast<TGap*>(reinterpret_cast<char*>(heap_) - kHeaderBytes); }
  // Slots in use, entries and gap together.
  size_t Used() const { return HasGap() ? count_ + GapHeader().size : count_; }

  size_t Slot(size_t index) const {
    if (!HasGap()) return index;
    const TGap gap = GapHeader();
    return index < gap.at ? index : index + gap.size;
  }

  static T* AllocateStorage(size_t capacity) {
    void* block = std::malloc(kHeaderBytes + capacity * sizeof(T));
    if (!block) throw std::bad_alloc();
    return reinterpret_cast<T*>(static_cast<char*>(block) + kHeaderBytes);
  }
  static void FreeStorage(T* storage) { std::free(reinterpret_cast<char*>(storage) - kHeaderBytes); }

  // Doubles the storage (as a vector grows), moving the entries out of place when they
  // were stored there. The header (and so the gap) moves with the storage.
  void Grow(size_t needed) {
    size_t capacity = std::max<size_t>(Capacity(), 1);
    while (capacity < needed) capacity *= 2;
    if (capacity <= 1) return;
    if (needed > kMaxCapacity) throw std::bad_alloc();
    capacity = std::min(capacity, kMaxCapacity);
    T* grown;
    if (Inline()) {
      grown = AllocateStorage(capacity);
      if (count_ != 0) grown[0] = one_;
    } else {
      void* block = std::realloc(reinterpret_cast<char*>(heap_) - kHeaderBytes, kHeaderBytes + capacity * sizeof(T));
      if (!block) throw std::bad_alloc();
      grown = reinterpret_cast<T*>(static_cast<char*>(block) + kHeaderBytes);
    }
    heap_ = grown;
    capacity_ = static_cast<uint32_t>(capacity) | (capacity_ & kGapBit);
  }

  void FreeStorage() {
    if (!Inline()) FreeStorage(heap_);
    heap_ = nullptr;
    count_ = 0;
    capacity_ = 1;
  }

  void Take(TLvlList& other) {
    heap_ = other.heap_;
    count_ = other.count_;
    capacity_ = other.capacity_;
    other.heap_ = nullptr;
    other.count_ = 0;
    other.capacity_ = 1;
  }

  // Out of line: only the first whole-list view after removals pays for it.
  [[gnu::noinline]] void CloseGap() const {
    T* items = const_cast<TLvlList*>(this)->Data();
    const TGap gap = GapHeader();
    std::copy(items + gap.at + gap.size, items + count_ + gap.size, items + gap.at);
    capacity_ &= ~kGapBit;
  }

  // Moves the gap to `index` (shifting only the entries between the old place and the new)
  // and widens it over the entry there.
  void EraseAt(size_t index) {
    --count_;
    // A gap at the very end is no gap: the storage just ends earlier.
    if (!HasGap()) {
      if (index == count_) return;
      GapHeader() = {static_cast<uint32_t>(index), 1};
      capacity_ |= kGapBit;
      return;
    }
    T* items = Data();
    TGap& gap = GapHeader();
    if (index < gap.at)
      std::move_backward(items + index + 1, items + gap.at, items + gap.at + gap.size);
    else
      std::move(items + gap.at + gap.size, items + index + gap.size, items + gap.at);
    gap.at = static_cast<uint32_t>(index);
    ++gap.size;
    if (gap.at == count_) capacity_ &= ~kGapBit;
  }

  union {
    T* heap_ = nullptr;
    T one_;
  };
  // The entries, and the slots allocated (at least one: the place of the storage pointer)
  // with kGapBit set while there is a gap. Lists hold fewer than 2^31 entries.
  uint32_t count_ = 0;
  mutable uint32_t capacity_ = 1;
};

}  // namespace gozinto
