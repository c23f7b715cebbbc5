/*
 * Interns strings in a linear-probing hash table that owns its slots but not the key bytes. Intern
 * probes from the hash's low bits until it meets a match or an empty slot, which then takes the
 * new key. Capacity stays a power of two so that a mask can wrap the index, and the load limit
 * leaves an empty slot to end every search.
 */
#include "graph/caption_ordinals.h"

#include <cstring>
#include <new>

#include "graph/huge_pages.h"

namespace gozinto {

namespace {

constexpr int kAddressBits = 48;
constexpr uint64_t kAddressMask = (uint64_t{1} << kAddressBits) - 1;

const char* KeyOf(uint64_t keyAndTag) {
  return reinterpret_cast<const char*>(static_cast<uintptr_t>(keyAndTag & kAddressMask));
}

}  // namespace

void TCaptionOrdinals::TFree::operator()(TSlot* slots) const { ReleaseHugePageBacked(slots); }

TCaptionOrdinals::TCaptionOrdinals(size_t expected, THash hash) : hash_(hash) {
  // 12 expected captions fit 16 slots (48 > 48 is false); 13 need 32.
  size_t capacity = 16;
  while (expected * 4 > capacity * 3) capacity *= 2;
  Rehash(capacity);
}

void TCaptionOrdinals::PrefetchKey(uint64_t hash) const {
  const TSlot& slot = slots_[hash & (capacity_ - 1)];
  if (slot.number != 0) __builtin_prefetch(KeyOf(slot.keyAndTag));
}

uint32_t TCaptionOrdinals::Intern(std::string_view caption, uint64_t hash) {
  const auto address = reinterpret_cast<uintptr_t>(caption.data());
  if (caption.size() > UINT32_MAX || (address & ~kAddressMask)) [[unlikely]]
    return kNone;
  const uint64_t keyAndTag = (hash & ~kAddressMask) | address;
  const auto size = static_cast<uint32_t>(caption.size());
  const size_t mask = capacity_ - 1;
  size_t i = hash & mask;
  for (; slots_[i].number != 0; i = (i + 1) & mask) {
    const TSlot& slot = slots_[i];
    if (slot.size == size && ((slot.keyAndTag ^ hash) & ~kAddressMask) == 0 &&
        std::memcmp(KeyOf(slot.keyAndTag), caption.data(), size) == 0)
      return slot.number - 1;
  }
  // Tested after the search, so captions already numbered are still found once the numbers run
  // out.
  if (count_ == kNone) [[unlikely]]
    return kNone;
  // The empty slot the search ended at takes it, unless the table grows first.
  if ((size_t{count_} + 1) * 4 > capacity_ * 3) {
    // Growing moves the slots, so the index found above is stale.
    Rehash(capacity_ * 2);
    i = EmptySlot(hash);
  }
  slots_[i] = {keyAndTag, size, count_ + 1};
  return count_++;
}

size_t TCaptionOrdinals::EmptySlot(uint64_t hash) const {
  const size_t mask = capacity_ - 1;
  size_t i = hash & mask;
  while (slots_[i].number != 0) i = (i + 1) & mask;
  return i;
}

void TCaptionOrdinals::Rehash(size_t capacity) {
  const size_t bytes = capacity * sizeof(TSlot);
  void* memory = AllocateHugePageBacked(bytes);
  if (!memory) throw std::bad_alloc();
  std::memset(memory, 0, bytes);
  // Replaced only once the new block exists: a failed allocation leaves the table as it was.
  std::unique_ptr<TSlot[], TFree> old(std::move(slots_));
  const size_t oldCapacity = capacity_;
  slots_.reset(static_cast<TSlot*>(memory));
  capacity_ = capacity;
  for (size_t k = 0; k < oldCapacity; ++k) {
    const TSlot& slot = old[k];
    if (slot.number == 0) continue;
    // A slot keeps just the top 16 hash bits, but its place depends on the low ones, hence the
    // full hash again.
    slots_[EmptySlot(hash_(std::string_view(KeyOf(slot.keyAndTag), slot.size)))] = slot;
  }
}

}  // namespace gozinto
