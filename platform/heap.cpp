#include "platform/heap.h"

#include <cstdlib>
#include <string>

#include "platform/files.h"

namespace platform {

namespace {

struct HeapState {
    uint32_t size = DEFAULT_HEAP_SIZE;
    uint32_t used = 0;
};

HeapState heap;

}  // namespace

void setHeapSize(uint32_t bytes) {
    heap = HeapState{bytes, 0};
}

uint32_t largestFreeBlock() {
    return heap.size - heap.used;
}

void* heapAlloc(std::size_t n) {
    if (n > largestFreeBlock())
        runtimeError(RT_HEAP_OVERFLOW, "heap allocation of " + std::to_string(n) + " bytes (" +
                                           std::to_string(largestFreeBlock()) + " free)");
    void* p = std::calloc(n ? n : 1, 1);
    if (!p) runtimeError(RT_HEAP_OVERFLOW, "heap allocation of " + std::to_string(n) + " bytes");
    heap.used += static_cast<uint32_t>(n);
    return p;
}

void heapFree(void* p, std::size_t n) {
    if (!p) return;
    std::free(p);
    // A block from before the last setHeapSize may be larger than what is counted as used.
    heap.used -= static_cast<uint32_t>(n < heap.used ? n : heap.used);
}

}  // namespace platform
