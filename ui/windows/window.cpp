#include "ui/windows/window.h"

#include <cstring>
#include <new>

#include "platform/machine/graphics.h"
#include "platform/machine/heap.h"
#include "platform/machine/language.h"
#include "ui/windows/fatal_error.h"

namespace gasbox {

namespace {

[[noreturn]] void noRoomForBackground() {
    fatalError(platform::localCp866("Нет памяти для окна переднего плана",
                                    "No memory for the foreground window"),
               "в куче машины не осталось места, чтобы сохранить экран под окном: дайте ей "
               "больше памяти через GASBOX_HEAP или не задавайте его",
               "the machine's heap has no room left to save the screen under a window: give it "
               "more with GASBOX_HEAP, or leave that unset");
}

}  // namespace

Window* currentWindow = nullptr;
Window* screenWindow = nullptr;

void createWindow(Window*& w, int16_t x1, int16_t x2, int16_t y1, int16_t y2, FrameStyle* style,
                  uint8_t fillColour, bool saveBackground, bool fill, bool clearOnClose) {
    w = new (platform::heapAlloc(sizeof(Window))) Window{};
    w->outerLeft = x1;
    w->innerLeft = static_cast<int16_t>(x1 + style->leftWidth());
    w->outerRight = x2;
    w->innerRight = static_cast<int16_t>(x2 - style->rightWidth());
    w->outerTop = y1;
    w->innerTop = static_cast<int16_t>(y1 + style->topWidth());
    w->outerBottom = y2;
    w->innerBottom = static_cast<int16_t>(y2 - style->bottomWidth());
    w->frameStyle = style;
    style->refCount = static_cast<int16_t>(style->refCount + 1);
    w->fillColour = fillColour;
    uint8_t flags = 0;
    if (saveBackground) flags |= WF_SAVE_BACKGROUND;
    if (fill) flags |= WF_FILL;
    if (clearOnClose) flags |= WF_CLEAR_ON_CLOSE;
    w->flags = flags;
}

void createWindowRelative(Window*& w, int16_t x1, int16_t x2, int16_t y1, int16_t y2,
                          FrameStyle* style, uint8_t fillColour, bool saveBackground, bool fill,
                          bool clearOnClose) {
    const int16_t dx = currentWindow->innerLeft;
    const int16_t dy = currentWindow->innerTop;
    createWindow(w, static_cast<int16_t>(x1 + dx), static_cast<int16_t>(x2 + dx),
                 static_cast<int16_t>(y1 + dy), static_cast<int16_t>(y2 + dy), style, fillColour,
                 saveBackground, fill, clearOnClose);
}

void openWindow(Window& w) {
    selectWindow(*screenWindow);
    if ((w.flags & WF_OPEN) == 0) {
        if ((w.flags & WF_SAVE_BACKGROUND) != 0) {
            const uint16_t n = gfx::imageSize(w.outerLeft, w.outerTop, w.outerRight, w.outerBottom);
            // Strict: a largest block of exactly n + 2 bytes is not enough.
            if (n == 0 || uint32_t{n} + 2u >= platform::largestFreeBlock()) {
                noRoomForBackground();
            }
            allocSized(w.savedBackground, n);
            gfx::getImage(w.outerLeft, w.outerTop, w.outerRight, w.outerBottom,
                          w.savedBackground->payload());
        }
        if ((w.flags & WF_FILL) != 0) {
            gfx::setWriteMode(gfx::COPY_WRITE);
            gfx::setFillStyle(gfx::SOLID_FILL, w.fillColour);
            gfx::bar(w.innerLeft, w.innerTop, w.innerRight, w.innerBottom);
        }
        w.frameStyle->draw(w.innerLeft, w.innerRight, w.innerTop, w.innerBottom);
        w.flags |= WF_OPEN;
    }
    selectWindow(w);
}

void selectWindow(Window& w) {
    if ((w.flags & WF_OPEN) == 0) openWindow(w);
    gfx::setViewport(w.innerLeft, w.innerTop, w.innerRight, w.innerBottom, true);
    if (currentWindow != nullptr) currentWindow->flags &= static_cast<uint8_t>(~WF_CURRENT);
    currentWindow = &w;
    w.flags |= WF_CURRENT;
}

void clearWindow(Window& w) {
    Window* previous = currentWindow;
    selectWindow(*screenWindow);
    gfx::setWriteMode(gfx::COPY_WRITE);
    gfx::setFillStyle(gfx::SOLID_FILL, w.fillColour);
    gfx::bar(w.innerLeft, w.innerTop, w.innerRight, w.innerBottom);
    selectWindow(*previous);
}

void closeWindow(Window& w) {
    if ((w.flags & WF_OPEN) == 0) return;
    if ((w.flags & WF_CURRENT) != 0) selectWindow(*screenWindow);
    Window* previous = currentWindow;
    selectWindow(*screenWindow);
    if ((w.flags & WF_SAVE_BACKGROUND) != 0) {
        gfx::putImage(w.outerLeft, w.outerTop, w.savedBackground->payload());
        freeSized(w.savedBackground);
    } else if ((w.flags & WF_CLEAR_ON_CLOSE) != 0) {
        gfx::setFillStyle(gfx::SOLID_FILL, 0);
        gfx::setWriteMode(gfx::COPY_WRITE);
        gfx::bar(w.outerLeft, w.outerTop, w.outerRight, w.outerBottom);
    }
    w.flags &= static_cast<uint8_t>(~WF_OPEN);
    selectWindow(*previous);
}

void destroyWindow(Window*& w) {
    if ((w->flags & WF_CURRENT) != 0) selectWindow(*screenWindow);
    if ((w->flags & WF_OPEN) != 0) closeWindow(*w);
    FrameStyle* style = w->frameStyle;
    style->refCount = static_cast<int16_t>(style->refCount - 1);
    if (style->refCount == 0) style->destroy(true);
    w->~Window();
    platform::heapFree(w, sizeof(Window));
}

void createAndOpen(Window*& w, int16_t x1, int16_t x2, int16_t y1, int16_t y2, FrameStyle* style,
                   uint8_t fillColour, bool saveBackground, bool fill, bool clearOnClose) {
    createWindow(w, x1, x2, y1, y2, style, fillColour, saveBackground, fill, clearOnClose);
    openWindow(*w);
}

void createAndOpenRelative(Window*& w, int16_t x1, int16_t x2, int16_t y1, int16_t y2,
                           FrameStyle* style, uint8_t fillColour, bool saveBackground, bool fill,
                           bool clearOnClose) {
    createWindowRelative(w, x1, x2, y1, y2, style, fillColour, saveBackground, fill, clearOnClose);
    openWindow(*w);
}

int16_t windowWidth(const Window& w) {
    return static_cast<int16_t>(w.innerRight - w.innerLeft + 1);
}

int16_t windowHeight(const Window& w) {
    return static_cast<int16_t>(w.innerBottom - w.innerTop + 1);
}

void allocSized(SizedBlock*& p, uint16_t n) {
    p = new (platform::heapAlloc(std::size_t{n} + sizeof(uint16_t))) SizedBlock{n};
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

}  // namespace gasbox
