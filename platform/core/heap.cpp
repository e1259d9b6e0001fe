#include "platform/core/heap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace core {

namespace {

// Blocks above this size get a mapping of their own, which goes back to the system when they are
// freed; below it they come from the heap. The allocator's own limit starts at 128 KiB and
// rises to the size of such blocks as they are freed; it is set once here, to where it rises
// at most, so that the prepared block comes from the heap.
constexpr int kOwnMappingFrom = 32 << 20;

}  // namespace

bool PrepareHeap(std::size_t bytes) {
  // The heap's top is never given back: what has been mapped once stays mapped.
  if (mallopt(M_TRIM_THRESHOLD, -1) == 0 || mallopt(M_MMAP_THRESHOLD, kOwnMappingFrom) == 0) {
    return false;
  }
  if (bytes == 0) return true;
  void* block = std::malloc(bytes);
  if (block == nullptr) return false;
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<std::uintptr_t>(block);
  const std::uintptr_t first = (start + page - 1) / page * page;
  const std::uintptr_t end = (start + bytes) / page * page;
  const bool mapped =
      end > first && madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE) == 0;
  std::free(block);
  return mapped;
}

}  // namespace core
