#pragma once
// The program's heap: blocks of known size, and the largest free block the old run time
// reported. The limit is settable so that out-of-memory paths can be reached.

#include <cstddef>
#include <cstdint>

namespace platform {

// Allocates n bytes (zeroed); when the heap cannot meet it, run-time error 203.
void* heapAlloc(std::size_t n);
// Frees a block of n bytes from heapAlloc; nullptr is ignored.
void heapFree(void* p, std::size_t n);

// Size of the largest block heapAlloc could give now.
uint32_t largestFreeBlock();
// The free heap the machine starts with (GASBOX_HEAP sets it); resets the bookkeeping.
void setHeapSize(uint32_t bytes);
inline constexpr uint32_t DEFAULT_HEAP_SIZE = 400u * 1024u;

// The heap's bookkeeping, kept by the machine.
struct HeapState {
    uint32_t size = DEFAULT_HEAP_SIZE;
    uint32_t used = 0;
};

}  // namespace platform
