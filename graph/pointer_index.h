#pragma once
/// @file
/// TPointerIndex, the open-addressing hash index the graph keeps beside its ordered lists.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "huge_pages.h"

namespace gozinto {

/// A hash index of pointers whose keys live in the pointed-to objects: a slot holds only
/// the pointer and its hash, so an entry costs 16 bytes of one flat array instead of a
/// heap node per entry, and a probe touches an object only when the full hash matches.
/// Linear probing with backward-shift erasure (no tombstones); at most three quarters full.
/// The caller hashes; `matches(item)` decides equality of keys.
template <class T>
class TPointerIndex {
public:
  /// The number of entries.
  size_t Size() const { return size_; }

  /// The entry with `hash` for which `matches` holds, or null.
  template <class TMatches>
  T* Find(uint64_t hash, TMatches matches) const {
    const TSlot* slot = FindSlot(hash, matches);
    return slot ? slot->item : nullptr;
  }

  /// The first entry stored under `hash`, or null, judged by the hashes alone: the entry is
  /// never visited, so it may have another key. For guessing ahead what a lookup will find.
  T* FirstWithHash(uint64_t hash) const {
    if (capacity_ == 0) return nullptr;
    const size_t mask = capacity_ - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      const TSlot& slot = slots_[i];
      if (!slot.item || slot.hash == hash) return slot.item;
    }
  }

  /// Asks the processor to fetch the slot a lookup of `hash` starts at.
  void Prefetch(uint64_t hash) const {
    if (capacity_ != 0) __builtin_prefetch(&slots_[hash & (capacity_ - 1)]);
  }

  /// Adds `item` under `hash`; the caller has made sure no entry matches its key.
  void Insert(T* item, uint64_t hash) {
    if ((size_ + 1) * 4 > capacity_ * 3) Grow();
    Place(TSlot{item, hash});
    ++size_;
  }

  /// Makes room for `count` entries in all, so that inserting up to that many grows nothing.
  void Reserve(size_t count) {
    if (count * 4 <= capacity_ * 3) return;
    size_t capacity = capacity_ ? capacity_ : 16;
    while (count * 4 > capacity * 3) capacity *= 2;
    Rehash(capacity);
  }

  /// Puts `replacement` (same key) where `item` is; false when `item` is not indexed.
  bool Replace(const T* item, uint64_t hash, T* replacement) {
    TSlot* slot = const_cast<TSlot*>(FindSlot(hash, [item](const T* other) { return other == item; }));
    if (!slot) return false;
    slot->item = replacement;
    return true;
  }

  /// Removes `item`; false when it is not indexed.
  bool Erase(const T* item, uint64_t hash) {
    const TSlot* slot = FindSlot(hash, [item](const T* other) { return other == item; });
    if (!slot) return false;
    EraseAt(static_cast<size_t>(slot - slots_.get()));
    if (--size_ == 0) {
      // An emptied graph gives its memory back.
      slots_.reset();
      capacity_ = 0;
    }
    return true;
  }

  /// Removes every entry and gives the table's memory back.
  void Clear() {
    slots_.reset();
    capacity_ = 0;
    size_ = 0;
  }

private:
  struct TSlot {
    T* item = nullptr;
    uint64_t hash = 0;
  };

  template <class TMatches>
  const TSlot* FindSlot(uint64_t hash, TMatches matches) const {
    if (capacity_ == 0) return nullptr;
    const size_t mask = capacity_ - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      const TSlot& slot = slots_[i];
      if (!slot.item) return nullptr;
      if (slot.hash == hash && matches(slot.item)) return &slot;
    }
  }

  void Place(TSlot entry) {
    const size_t mask = capacity_ - 1;
    size_t i = entry.hash & mask;
    while (slots_[i].item) i = (i + 1) & mask;
    slots_[i] = entry;
  }

  void Grow() { Rehash(capacity_ ? capacity_ * 2 : 16); }

  void Rehash(size_t newCapacity) {
    const size_t oldCapacity = capacity_;
    TSlots old = std::move(slots_);
    slots_ = AllocateSlots(newCapacity);
    capacity_ = newCapacity;
    // The entries land at random places of the new table: fetch each place a few entries
    // ahead, so that the moves of a table larger than the caches overlap.
    constexpr size_t kAhead = 16;
    const size_t mask = capacity_ - 1;
    for (size_t i = 0; i < oldCapacity; ++i) {
      if (i + kAhead < oldCapacity && old[i + kAhead].item) __builtin_prefetch(&slots_[old[i + kAhead].hash & mask], 1);
      if (old[i].item) Place(old[i]);
    }
  }

  // Moves every later entry of the probe run that may live at `hole` into it, so that no
  // lookup stops early at the gap.
  void EraseAt(size_t hole) {
    const size_t mask = capacity_ - 1;
    for (size_t j = (hole + 1) & mask; slots_[j].item; j = (j + 1) & mask) {
      const size_t home = slots_[j].hash & mask;
      if (((j - home) & mask) >= ((j - hole) & mask)) {
        slots_[hole] = slots_[j];
        hole = j;
      }
    }
    slots_[hole] = TSlot{};
  }

  struct TFree {
    void operator()(TSlot* table) const { ReleaseHugePageBacked(table); }
  };
  using TSlots = std::unique_ptr<TSlot[], TFree>;

  // Zeroed slots. A large table is probed at random places all over it: backed by huge
  // pages, a probe costs one cache miss instead of a cache miss and a page-table walk.
  static TSlots AllocateSlots(size_t count) {
    const size_t bytes = count * sizeof(TSlot);
    void* memory = AllocateHugePageBacked(bytes);
    if (!memory) throw std::bad_alloc();
    std::memset(memory, 0, bytes);
    return TSlots(static_cast<TSlot*>(memory));
  }

  TSlots slots_;
  size_t capacity_ = 0;
  size_t size_ = 0;
};

}  // namespace gozinto
