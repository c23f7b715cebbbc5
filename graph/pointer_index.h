#pragma once
/// @file
/// TPointerIndex, the open-addressing hash index the graph keeps beside its ordered lists.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>

#include "huge_pages.h"

namespace gozinto {

/// A hash index of pointers whose keys live in the pointed-to objects: a slot is one word,
/// the pointer (user-space addresses take 48 bits) with the top 16 bits of its hash above
/// it, so an entry costs 8 bytes of one flat array instead of a heap node per entry, and a
/// probe touches an object only when those 16 bits match. Linear probing with
/// backward-shift erasure (no tombstones); at most three quarters full. The caller hashes
/// and `THash` hashes an entry again when the table needs its home slot (growing, erasing);
/// `matches(item)` decides equality of keys.
template <class T, class THash>
class TPointerIndex {
public:
  /// The number of entries.
  size_t Size() const { return size_; }

  /// The entry with `hash` for which `matches` holds, or null.
  template <class TMatches>
  T* Find(uint64_t hash, TMatches matches) const {
    const uint64_t* slot = FindSlot(hash, matches);
    return slot ? ItemOf(*slot) : nullptr;
  }

  /// The first entry stored under `hash`, or null, judged by the hashes' top bits alone: the
  /// entry is never visited, so it may have another key. For guessing ahead what a lookup
  /// will find.
  T* FirstWithHash(uint64_t hash) const {
    if (capacity_ == 0) return nullptr;
    const size_t mask = capacity_ - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      const uint64_t slot = slots_[i];
      if (slot == 0 || SameTag(slot, hash)) return ItemOf(slot);
    }
  }

  /// Asks the processor to fetch the slot a lookup of `hash` starts at.
  void Prefetch(uint64_t hash) const {
    if (capacity_ != 0) __builtin_prefetch(&slots_[hash & (capacity_ - 1)]);
  }

  /// Adds `item` under `hash`; the caller has made sure no entry matches its key.
  void Insert(T* item, uint64_t hash) {
    if ((size_ + 1) * 4 > capacity_ * 3) Grow();
    Place(MakeSlot(item, hash), hash);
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
    uint64_t* slot = const_cast<uint64_t*>(FindSlot(hash, [item](const T* other) { return other == item; }));
    if (!slot) return false;
    *slot = MakeSlot(replacement, hash);
    return true;
  }

  /// Removes `item`; false when it is not indexed.
  bool Erase(const T* item, uint64_t hash) {
    const uint64_t* slot = FindSlot(hash, [item](const T* other) { return other == item; });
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
  static constexpr int kAddressBits = 48;
  static constexpr uint64_t kAddressMask = (uint64_t{1} << kAddressBits) - 1;

  static uint64_t MakeSlot(T* item, uint64_t hash) {
    const auto address = reinterpret_cast<uintptr_t>(item);
    if (address & ~kAddressMask) [[unlikely]]
      throw std::length_error("an address beyond 48 bits cannot be indexed");
    return (hash & ~kAddressMask) | address;
  }
  static T* ItemOf(uint64_t slot) { return reinterpret_cast<T*>(static_cast<uintptr_t>(slot & kAddressMask)); }
  static bool SameTag(uint64_t slot, uint64_t hash) { return ((slot ^ hash) & ~kAddressMask) == 0; }
  static uint64_t HashOf(uint64_t slot) { return THash{}(ItemOf(slot)); }

  template <class TMatches>
  const uint64_t* FindSlot(uint64_t hash, TMatches matches) const {
    if (capacity_ == 0) return nullptr;
    const size_t mask = capacity_ - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      const uint64_t& slot = slots_[i];
      if (slot == 0) return nullptr;
      if (SameTag(slot, hash) && matches(ItemOf(slot))) return &slot;
    }
  }

  void Place(uint64_t entry, uint64_t hash) {
    const size_t mask = capacity_ - 1;
    size_t i = hash & mask;
    while (slots_[i] != 0) i = (i + 1) & mask;
    slots_[i] = entry;
  }

  void Grow() { Rehash(capacity_ ? capacity_ * 2 : 16); }

  void Rehash(size_t newCapacity) {
    const size_t oldCapacity = capacity_;
    TSlots old = std::move(slots_);
    slots_ = AllocateSlots(newCapacity);
    capacity_ = newCapacity;
    // Each entry is hashed again from its object and lands at a random place of the new
    // table: the objects are fetched well ahead, and the entries wait in a short queue
    // (placed in their old order) until their new place has had time to arrive, so that
    // the trips of a table larger than the caches overlap.
    constexpr size_t kObjectAhead = 32;
    constexpr size_t kQueue = 8;
    uint64_t entries[kQueue];
    uint64_t hashes[kQueue];
    size_t queued = 0;
    const size_t mask = capacity_ - 1;
    for (size_t i = 0; i < oldCapacity; ++i) {
      if (i + kObjectAhead < oldCapacity && old[i + kObjectAhead] != 0) __builtin_prefetch(ItemOf(old[i + kObjectAhead]));
      if (old[i] == 0) continue;
      const uint64_t hash = HashOf(old[i]);
      __builtin_prefetch(&slots_[hash & mask], 1);
      const size_t k = queued++ % kQueue;
      if (queued > kQueue) Place(entries[k], hashes[k]);
      entries[k] = old[i];
      hashes[k] = hash;
    }
    for (size_t n = queued > kQueue ? queued - kQueue : 0; n < queued; ++n) Place(entries[n % kQueue], hashes[n % kQueue]);
  }

  // Moves every later entry of the probe run that may live at `hole` into it, so that no
  // lookup stops early at the gap.
  void EraseAt(size_t hole) {
    const size_t mask = capacity_ - 1;
    for (size_t j = (hole + 1) & mask; slots_[j] != 0; j = (j + 1) & mask) {
      const size_t home = HashOf(slots_[j]) & mask;
      if (((j - home) & mask) >= ((j - hole) & mask)) {
        slots_[hole] = slots_[j];
        hole = j;
      }
    }
    slots_[hole] = 0;
  }

  struct TFree {
    void operator()(uint64_t* table) const { ReleaseHugePageBacked(table); }
  };
  using TSlots = std::unique_ptr<uint64_t[], TFree>;

  // Zeroed slots. A large table is probed at random places all over it: backed by huge
  // pages, a probe costs one cache miss instead of a cache miss and a page-table walk.
  static TSlots AllocateSlots(size_t count) {
    const size_t bytes = count * sizeof(uint64_t);
    void* memory = AllocateHugePageBacked(bytes);
    if (!memory) throw std::bad_alloc();
    std::memset(memory, 0, bytes);
    return TSlots(static_cast<uint64_t*>(memory));
  }

  TSlots slots_;
  size_t capacity_ = 0;
  size_t size_ = 0;
};

}  // namespace gozinto
