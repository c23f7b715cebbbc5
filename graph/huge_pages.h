#pragma once
/// @file
/// Memory for the large tables and blocks of a graph, backed by huge pages where it pays.

#include <sys/mman.h>

#include <cstddef>
#include <cstdlib>

namespace gozinto {

/// The size of a huge page and the smallest allocation worth backing with them.
inline constexpr size_t kHugePageBytes = size_t{2} << 20;

/// `bytes` of memory for ReleaseHugePageBacked, null when there is none. From kHugePageBytes on it is
/// aligned to a huge page and advised to be backed by huge pages: a structure that is read
/// at random places all over it then costs one translation per 2 MB instead of per 4 KB.
/// The advice is only a hint; where the system refuses it, the memory is ordinary.
inline void* AllocateHugePageBacked(size_t bytes) {
  if (bytes < kHugePageBytes) return std::malloc(bytes);
  const size_t rounded = (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
  void* memory = std::aligned_alloc(kHugePageBytes, rounded);
#ifdef MADV_HUGEPAGE
  if (memory) madvise(memory, rounded, MADV_HUGEPAGE);
#endif
  return memory;
}

/// Gives back memory from AllocateHugePageBacked.
inline void ReleaseHugePageBacked(void* memory) { std::free(memory); }

}  // namespace gozinto
