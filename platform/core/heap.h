// The process's heap made ready ahead of the work that will need it.
#ifndef PLATFORM_CORE_HEAP_H_
#define PLATFORM_CORE_HEAP_H_

#include <cstddef>

namespace core {

// Takes `bytes` more into the heap now, their pages mapped in one call, and keeps every page the
// heap holds from then on (a free no longer hands the heap's top back to the system). Memory
// that the heap takes as it goes is mapped a page at a time at its first touch, one fault each,
// and on a virtual machine a fault costs tens of microseconds where the one call maps a page for
// about one: the first actions of a run (the first drawing, the first translation) take a
// megabyte or more that a later one finds there. Returns whether the pages were mapped; where
// the system cannot map them ahead they are left to their first touch, as before.
bool PrepareHeap(std::size_t bytes);

}  // namespace core

#endif  // PLATFORM_CORE_HEAP_H_
