#include "graph/element_pool.h"

#include <cstdlib>
#include <mutex>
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

// The header at the start of every chunk: its pool, or null for an object on the general
// heap. Objects follow it, aligned to 8 bytes (the model's classes need no more).
constexpr size_t kHeaderBytes = sizeof(void*);
// A small graph takes a few kilobytes; the blocks grow to a size the general allocator still
// serves from its heap (larger ones it maps afresh each time, and every page of a fresh
// mapping faults in on first use), and once the pool holds a huge page's worth, blocks of
// huge pages follow.
constexpr size_t kFirstBlockBytes = TElementPool::kChunkBytes;
constexpr size_t kLargestHeapBlockBytes = 64 * 1024;
static_assert(kHugePageBytes % TElementPool::kChunkBytes == 0);

size_t RoundUp(size_t value, size_t to) { return (value + to - 1) / to * to; }

// The chunk an object lies in: its header tells the pool.
TElementPool*& Owner(const void* object) {
  const auto address = reinterpret_cast<uintptr_t>(object);
  return *reinterpret_cast<TElementPool**>(address & ~uintptr_t{TElementPool::kChunkBytes - 1});
}

// Objects of a size their graph's pool does not serve (a derived class's, made by a factory
// with a plain `new`) come from pools shared by the whole process, one per size, so that
// such an object costs its size and not a chunk of its own. Graphs on different threads
// (the viewer reads into a graph of its own on a worker) may make and free them at once.
struct TSharedPools {
  std::mutex lock;
  std::vector<TElementPool*> pools;
};

TSharedPools& SharedPools() {
  // Never destroyed: objects may outlive every static destructor.
  static auto* shared = new TSharedPools;
  return *shared;
}

void* AllocateBlock(size_t bytes) {
  if (bytes >= kHugePageBytes) return AllocateHugePageBacked(bytes);
  return std::aligned_alloc(TElementPool::kChunkBytes, bytes);
}

}  // namespace

TElementPool::TElementPool(size_t objectBytes)
    : slotBytes_(RoundUp(objectBytes, kHeaderBytes)),
      slotsPerChunk_((kChunkBytes - kHeaderBytes) / slotBytes_),
      nextBlockBytes_(kFirstBlockBytes) {}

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
  const size_t slotBytes = RoundUp(bytes, kHeaderBytes);
  if (pool && pool->slotsPerChunk_ > 0 && slotBytes == pool->slotBytes_) return pool->Take();
  if (slotBytes + kHeaderBytes <= kChunkBytes) {
    TSharedPools& shared = SharedPools();
    const std::lock_guard<std::mutex> hold(shared.lock);
    TElementPool* sized = nullptr;
    for (TElementPool* candidate : shared.pools)
      if (candidate->slotBytes_ == slotBytes) sized = candidate;
    if (!sized) {
      sized = new TElementPool(slotBytes);
      sized->shared_ = true;
      shared.pools.push_back(sized);
    }
    return sized->Take();
  }
  // A chunk of its own, as large as the object needs: the object lies within its first
  // kChunkBytes, so its header is found like any other. The general allocator hands the
  // space in front of an aligned block back to its free lists.
  void* chunk = ::operator new(kHeaderBytes + bytes, std::align_val_t{kChunkBytes});
  *static_cast<TElementPool**>(chunk) = nullptr;
  return static_cast<char*>(chunk) + kHeaderBytes;
}

void TElementPool::Free(void* object) {
  if (!object) return;
  TElementPool* pool = Owner(object);
  if (pool && pool->shared_) {
    const std::lock_guard<std::mutex> hold(SharedPools().lock);
    pool->Put(object);
  } else if (pool) {
    pool->Put(object);
  } else
    ::operator delete(static_cast<char*>(object) - kHeaderBytes, std::align_val_t{kChunkBytes});
}

bool TElementPool::Holds(const void* object) const { return Owner(object) == this; }

void TElementPool::FreeAll() {
  live_ = 0;
  ReleaseBlocks();
}

void TElementPool::StartChunk() {
  if (nextChunk_ == blockEnd_) {
    const size_t bytes = nextBlockBytes_;
    blocks_.reserve(blocks_.size() + 1);
    void* block = AllocateBlock(bytes);
    if (!block) throw std::bad_alloc();
    blocks_.push_back({block, bytes});
    nextChunk_ = static_cast<char*>(block);
    blockEnd_ = nextChunk_ + bytes;
    POOL_POISON(block, bytes);
    heldBytes_ += bytes;
    if (heldBytes_ >= kHugePageBytes)
      nextBlockBytes_ = kHugePageBytes;
    else if (nextBlockBytes_ < kLargestHeapBlockBytes)
      nextBlockBytes_ *= 2;
  }
  char* chunk = nextChunk_;
  nextChunk_ += kChunkBytes;
  POOL_UNPOISON(chunk, kHeaderBytes);
  *reinterpret_cast<TElementPool**>(chunk) = this;
  next_ = chunk + kHeaderBytes;
  end_ = next_ + slotsPerChunk_ * slotBytes_;
}

void* TElementPool::Take() {
  void* slot;
  if (freeSlots_) {
    slot = freeSlots_;
    POOL_UNPOISON(slot, slotBytes_);
    freeSlots_ = *static_cast<void**>(slot);
  } else {
    if (next_ == end_) StartChunk();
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
  next_ = end_ = nextChunk_ = blockEnd_ = nullptr;
  nextBlockBytes_ = kFirstBlockBytes;
  heldBytes_ = 0;
}

}  // namespace gozinto
