#pragma once
/// @file
/// TElementPool, the blocks a graph's nodes and edges are allocated from.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gozinto {

/// Memory for objects of one size, handed out from large blocks: creating a node or an edge
/// costs a pointer bump instead of a trip through the general allocator, the objects of a
/// graph read in order lie side by side, and a graph that is cleared returns whole blocks at
/// once. The blocks are made of chunks aligned to kChunkBytes, each starting with its pool's
/// address, so that a plain `delete` finds its way back from the object's address alone
/// and an object costs no more than its size. Objects of other sizes (a derived class's) and
/// those allocated without a pool come from pools shared by the process, one per size and
/// guarded by a lock; only an object too large for a chunk gets memory of its own, aligned
/// like a chunk with a header saying so. A pool that is destroyed while objects are still
/// alive stays until the last of them is freed. Objects are aligned to 8 bytes. Not thread-safe,
/// like the graph.
class TElementPool {
public:
  /// The alignment and size of a chunk.
  static constexpr size_t kChunkBytes = 4096;

  /// A pool for objects of `objectBytes` bytes.
  static TElementPool* Create(size_t objectBytes);
  /// Destroys the pool once nothing allocated from it is alive any more.
  static void Release(TElementPool* pool);

  /// Memory for one object of `bytes` (from the pool when that is its size).
  static void* Allocate(TElementPool* pool, size_t bytes);
  /// Gives back memory from Allocate.
  static void Free(void* object);

  /// The number of objects alive.
  size_t Live() const { return live_; }
  /// Whether `object`, from Allocate, lies in this pool's blocks.
  bool Holds(const void* object) const;
  /// Takes every object back at once, without visiting them, and returns the blocks: for an
  /// owner that knows each object it allocated here is done with (its destructor has run, or
  /// has nothing left to do). Not for the process's shared pools.
  void FreeAll();

private:
  explicit TElementPool(size_t objectBytes);
  ~TElementPool();
  void* Take();
  void Put(void* slot);
  void StartChunk();
  void ReleaseBlocks();

  size_t slotBytes_;
  size_t slotsPerChunk_;
  size_t live_ = 0;
  bool released_ = false;
  // One of the process's pools for objects of other sizes: freed under their lock.
  bool shared_ = false;
  // The free slots, linked through their first word.
  void* freeSlots_ = nullptr;
  // The unused end of the newest chunk, and the chunks of the newest block not yet started.
  char* next_ = nullptr;
  char* end_ = nullptr;
  char* nextChunk_ = nullptr;
  char* blockEnd_ = nullptr;
  size_t nextBlockBytes_;
  size_t heldBytes_ = 0;
  struct TBlock {
    void* memory;
    size_t bytes;
  };
  std::vector<TBlock> blocks_;
};

}  // namespace gozinto
