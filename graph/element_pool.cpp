#include "graph/element_pool.h"

#include <cstdlib>
#include <new>

#include "graph/huge_pages.h"

#if defined(__SANITIZE_ADDRESS__)
#define GOZINTO_POOL_POISONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GOZINTO_POOL_POISONS 1
#endif
#endif

#ifdef GOZINTO_POOL_POISONS
#include <sanitizer/asan_interface.h>
#define POOL_POISON(address, bytes) ASAN_POISON_MEMORY_REGION(address, bytes)
#define POOL_UNPOISON(address, bytes) ASAN_UNPOISON_MEMORY_REGION(address, bytes)
#else
#define POOL_POISON(address, bytes) ((void)(address), (void)(bytes))
#define POOL_UNPOISON(address, bytes) ((void)(address), (void)(bytes))
#endif

namespace gozinto {

namespace {

// The header before every object: its pool, or null for an object on the general heap. It
// takes the place of the general allocator's own header, so a node or an edge costs what it
// did; objects are aligned to 8 bytes (the model's classes need no more).
constexpr size_t kHeaderBytes = sizeof(void*);
// A small graph takes a few kilobytes; the blocks grow to a size the general allocator still
// serves from its heap (larger ones it maps afresh each time, and every page of a fresh
// mapping faults in on first use), and once the pool holds a huge page's worth, blocks of
// huge pages follow.
constexpr size_t kFirstBlockBytes = 4096;
constexpr size_t kLargestHeapBlockBytes = 64 * 1024;

size_t RoundUp(size_t value, size_t to) { return (value + to - 1) / to * to; }

TElementPool*& Owner(void* slot) { return *static_cast<TElementPool**>(slot); }

}  // namespace

TElementPool::TElementPool(size_t objectBytes)
    : slotBytes_(RoundUp(kHeaderBytes + objectBytes, kHeaderBytes)), nextBlockBytes_(kFirstBlockBytes) {}

TElementPool::~TElementPool() { ReleaseBlocks(); }

TElementPool* TElementPool::Create(size_t objectBytes) { return new TElementPool(objectBytes); }

void TElementPool::Release(TElementPool* pool) {
  if (!pool) return;
  if (pool->live_ == 0)
    delete pool;
  else
    pool->released_ = true;
}

void* TElementPool::Allocate(TElementPool* pool, size_t bytes) {
  void* slot;
  if (pool && RoundUp(kHeaderBytes + bytes, kHeaderBytes) == pool->slotBytes_) {
    slot = pool->Take();
  } else {
    slot = ::operator new(kHeaderBytes + bytes);
    pool = nullptr;
  }
  Owner(slot) = pool;
  return static_cast<char*>(slot) + kHeaderBytes;
}

void TElementPool::Free(void* object) {
  if (!object) return;
  void* slot = static_cast<char*>(object) - kHeaderBytes;
  TElementPool* pool = Owner(slot);
  if (pool)
    pool->Put(slot);
  else
    ::operator delete(slot);
}

void* TElementPool::Take() {
  void* slot;
  if (freeSlots_) {
    slot = freeSlots_;
    POOL_UNPOISON(slot, slotBytes_);
    freeSlots_ = *static_cast<void**>(slot);
  } else {
    if (next_ == end_) {
      const size_t bytes = nextBlockBytes_ < slotBytes_ ? slotBytes_ : nextBlockBytes_;
      blocks_.reserve(blocks_.size() + 1);
      void* block = AllocateHugePageBacked(bytes);
      if (!block) throw std::bad_alloc();
      blocks_.push_back({block, bytes});
      next_ = static_cast<char*>(block);
      end_ = next_ + bytes / slotBytes_ * slotBytes_;
      POOL_POISON(block, bytes);
      heldBytes_ += bytes;
      if (heldBytes_ >= kHugePageBytes)
        nextBlockBytes_ = kHugePageBytes;
      else if (nextBlockBytes_ < kLargestHeapBlockBytes)
        nextBlockBytes_ *= 2;
    }
    slot = next_;
    next_ += slotBytes_;
    POOL_UNPOISON(slot, slotBytes_);
  }
  ++live_;
  return slot;
}

void TElementPool::Put(void* slot) {
  *static_cast<void**>(slot) = freeSlots_;
  freeSlots_ = slot;
  POOL_POISON(slot, slotBytes_);
  if (--live_ > 0) return;
  // Everything is free: the blocks go back, or the pool itself when its graph is gone.
  if (released_)
    delete this;
  else
    ReleaseBlocks();
}

void TElementPool::ReleaseBlocks() {
  for (const TBlock& block : blocks_) {
    POOL_UNPOISON(block.memory, block.bytes);
    ReleaseHugePageBacked(block.memory);
  }
  blocks_.clear();
  freeSlots_ = nullptr;
  next_ = end_ = nullptr;
  nextBlockBytes_ = kFirstBlockBytes;
  heldBytes_ = 0;
}

}  // namespace gozinto
