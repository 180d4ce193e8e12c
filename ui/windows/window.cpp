/*
 * Builds window records and the small counted blocks that go with them, on the program's heap. A
 * block's size is not kept elsewhere: the free functions work it out again from the count at its
 * start, so that count must stay unchanged while the block lives.
 */
#include "ui/windows/window.h"

#include <cstring>
#include <new>

#include "platform/machine/heap.h"

namespace gasbox {

Window* createWindow(Rect outer, FrameStyle* style, uint8_t fillColour, WindowOptions options) {
    auto* w = new (platform::heapAlloc(sizeof(Window))) Window{};
    w->outerLeft = outer.left;
    // The frame lies inside the outer rectangle: outer.left 10 with a left width of 3 puts
    // innerLeft at 13.
    w->innerLeft = static_cast<int16_t>(outer.left + style->leftWidth());
    w->outerRight = outer.right;
    w->innerRight = static_cast<int16_t>(outer.right - style->rightWidth());
    w->outerTop = outer.top;
    w->innerTop = static_cast<int16_t>(outer.top + style->topWidth());
    w->outerBottom = outer.bottom;
    w->innerBottom = static_cast<int16_t>(outer.bottom - style->bottomWidth());
    w->frameStyle = style;
    style->refCount = static_cast<int16_t>(style->refCount + 1);
    w->fillColour = fillColour;
    // Open and current stay unset; saving plus filling gives 0xC0.
    uint8_t flags = 0;
    if (options.saveBackground) flags |= WF_SAVE_BACKGROUND;
    if (options.fill) flags |= WF_FILL;
    if (options.clearOnClose) flags |= WF_CLEAR_ON_CLOSE;
    w->flags = flags;
    return w;
}

int16_t windowWidth(const Window& w) {
    // Both edges belong to the window, hence the 1: 0 to 639 is 640 wide.
    return static_cast<int16_t>(w.innerRight - w.innerLeft + 1);
}

int16_t windowHeight(const Window& w) {
    return static_cast<int16_t>(w.innerBottom - w.innerTop + 1);
}

SizedBlock* allocSized(uint16_t n) {
    return new (platform::heapAlloc(std::size_t{n} + sizeof(uint16_t))) SizedBlock{n};
}

void freeSized(SizedBlock*& p) {
    if (p == nullptr) return;
    platform::heapFree(p, std::size_t{p->size} + sizeof(uint16_t));
    p = nullptr;
}

platform::PString HeapString::text() const {
    return platform::PString(std::string_view(reinterpret_cast<const char*>(chars()), length));
}

HeapString* newString(const platform::PString& s) {
    const auto n = static_cast<std::size_t>(s.length());
    auto* copy = new (platform::heapAlloc(n + 1)) HeapString{static_cast<uint8_t>(n)};
    if (n > 0) std::memcpy(reinterpret_cast<uint8_t*>(copy) + 1, s.bytes().data(), n);
    return copy;
}

void freeString(HeapString*& p) {
    if (p == nullptr) return;
    platform::heapFree(p, std::size_t{p->length} + 1);
    p = nullptr;
}

// The address is dropped, so these bytes can't be given back.
void chargeHeap(std::size_t n) {
    (void)platform::heapAlloc(n);
}

}  // namespace gasbox
