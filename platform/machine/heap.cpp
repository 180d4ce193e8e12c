#include "platform/machine/heap.h"

#include <cstdlib>
#include <string>
#include <unordered_map>

#include "platform/machine/files.h"
#include "platform/machine/language.h"
#include "platform/machine/machine.h"

namespace platform {

namespace {

// Every live block, so that blocks the program never frees (it never needs to: the process ends)
// stay owned by the heap rather than lost, across machine restarts in one process too.
std::unordered_map<void*, std::size_t>& liveBlocks() {
    // Never destroyed: the blocks outlive every static destructor, up to the process's end.
    static auto* blocks = new std::unordered_map<void*, std::size_t>;
    return *blocks;
}

}  // namespace

void setHeapSize(uint32_t bytes) {
    machine().heap = HeapState{bytes, 0};
}

uint32_t largestFreeBlock() {
    const HeapState& heap = machine().heap;
    return heap.size - heap.used;
}

namespace {

[[noreturn]] void heapExhausted(const std::string& where) {
    const std::string size = std::to_string(machine().heap.size);
    runtimeError(RT_HEAP_OVERFLOW, where,
                 localText("программе не хватило памяти машины (" + size +
                               " байт): дайте ей больше через GASBOX_HEAP или не задавайте его",
                           "the program ran out of the machine's memory (" + size +
                               " bytes): give it more with GASBOX_HEAP, or leave that unset"));
}

}  // namespace

void* heapAlloc(std::size_t n) {
    if (n > largestFreeBlock())
        heapExhausted("heap allocation of " + std::to_string(n) + " bytes (" +
                      std::to_string(largestFreeBlock()) + " free)");
    void* p = std::calloc(n ? n : 1, 1);
    if (!p) heapExhausted("heap allocation of " + std::to_string(n) + " bytes");
    machine().heap.used += static_cast<uint32_t>(n);
    liveBlocks().emplace(p, n);
    return p;
}

void heapFree(void* p, std::size_t n) {
    if (!p) return;
    // Only blocks of this heap are released; anything else would corrupt the C heap.
    if (liveBlocks().erase(p) == 0) return;
    std::free(p);
    // A block from before the last setHeapSize may be larger than what is counted as used.
    HeapState& heap = machine().heap;
    heap.used -= static_cast<uint32_t>(n < heap.used ? n : heap.used);
}

}  // namespace platform
