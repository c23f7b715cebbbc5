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
/// once. Every object carries its pool's address just before it, so that a plain `delete`
/// finds its way back; objects of other sizes (a derived class's) get the same header with no
/// pool and live on the general heap. A pool that is destroyed while objects are still alive
/// stays until the last of them is freed. Objects are aligned to 8 bytes. Not thread-safe,
/// like the graph.
class TElementPool {
public:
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

private:
  explicit TElementPool(size_t objectBytes);
  ~TElementPool();
  void* Take();
  void Put(void* slot);
  void ReleaseBlocks();

  size_t slotBytes_;
  size_t live_ = 0;
  bool released_ = false;
  // The free slots, linked through their first word.
  void* freeSlots_ = nullptr;
  // The unused end of the newest block.
  char* next_ = nullptr;
  char* end_ = nullptr;
  size_t nextBlockBytes_;
  size_t heldBytes_ = 0;
  struct TBlock {
    void* memory;
    size_t bytes;
  };
  std::vector<TBlock> blocks_;
};

}  // namespace gozinto
