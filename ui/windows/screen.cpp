#include "ui/windows/screen.h"

#include <string>

#include "platform/machine/console.h"
#include "platform/machine/heap.h"
#include "platform/machine/language.h"
#include "platform/machine/process.h"
#include "ui/windows/exit_codes.h"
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

[[noreturn]] void graphicsFailed(gfx::GraphicsResult result) {
    platform::consoleWriteLine(gfx::graphicsErrorMessage(result));
    // A missing display names its remedy already; a mode the adapter lacks does not.
    if (result == gfx::GR_INVALID_MODE || result == gfx::GR_NOT_DETECTED)
        platform::hintLine(
            "эмулируемый адаптер (GASBOX_ADAPTER) не показывает этот режим: без слова "
            "программа просит VGA 640 x 480; для ega дайте слово egalo, для hercules - любое "
            "другое слово (поиск адаптера)",
            "the emulated adapter (GASBOX_ADAPTER) cannot show this mode: without a word the "
            "program asks for VGA 640 x 480; on ega give the word egalo, on hercules any "
            "other word (the adapter is then detected)");
    platform::exitProcess(EXIT_GRAPHICS_FAILED);
}

}  // namespace

gfx::GraphicsRequest requestedGraphics() {
    if (platform::argumentCount() == 0) return {gfx::DRIVER_VGA, gfx::MODE_VGA_HI};
    // Only the first word counts, compared exactly.
    const std::string word = platform::argument(1);
    if (word == "cga") return {gfx::DRIVER_CGA, gfx::MODE_CGA_C1};
    if (word == "cgahi") return {gfx::DRIVER_CGA, gfx::MODE_CGA_HI};
    if (word == "egalo") return {gfx::DRIVER_EGA, gfx::MODE_EGA_LO};
    return {gfx::DRIVER_DETECT, gfx::Mode{0}};
}

Screen::Screen() {
    const gfx::GraphicsStart start = gfx::initGraphics(requestedGraphics());
    if (start.result != gfx::GR_OK) graphicsFailed(start.result);
    driver_ = start.driver;
    mode_ = start.mode;
    maxX_ = gfx::maxX();
    maxY_ = gfx::maxY();

    FrameStyle* plain = styles_.plain();
    whole_ = createWindow(Rect{0, maxX_, 0, maxY_}, plain, 0, {});
    plain->refCount = 1;
    whole_->flags = WF_OPEN | WF_CURRENT;
    current_ = whole_;
}

Window* Screen::createRelative(Rect outer, FrameStyle* style, uint8_t fillColour,
                               WindowOptions options) {
    const int16_t dx = current_->innerLeft;
    const int16_t dy = current_->innerTop;
    const Rect shifted{static_cast<int16_t>(outer.left + dx),
                       static_cast<int16_t>(outer.right + dx), static_cast<int16_t>(outer.top + dy),
                       static_cast<int16_t>(outer.bottom + dy)};
    return createWindow(shifted, style, fillColour, options);
}

Window* Screen::createAndOpen(Rect outer, FrameStyle* style, uint8_t fillColour,
                              WindowOptions options) {
    Window* w = createWindow(outer, style, fillColour, options);
    open(*w);
    return w;
}

Window* Screen::createAndOpenRelative(Rect outer, FrameStyle* style, uint8_t fillColour,
                                      WindowOptions options) {
    Window* w = createRelative(outer, style, fillColour, options);
    open(*w);
    return w;
}

void Screen::open(Window& w) {
    select(*whole_);
    if (!w.isOpen()) {
        if ((w.flags & WF_SAVE_BACKGROUND) != 0) {
            const uint16_t n = gfx::imageSize(w.outerLeft, w.outerTop, w.outerRight, w.outerBottom);
            // Strict: a largest block of exactly n + 2 bytes is not enough.
            if (n == 0 || uint32_t{n} + 2u >= platform::largestFreeBlock()) {
                noRoomForBackground();
            }
            w.savedBackground = allocSized(n);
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
    select(w);
}

void Screen::select(Window& w) {
    if (!w.isOpen()) open(w);
    gfx::setViewport(w.innerLeft, w.innerTop, w.innerRight, w.innerBottom, true);
    current_->flags &= static_cast<uint8_t>(~WF_CURRENT);
    current_ = &w;
    w.flags |= WF_CURRENT;
}

void Screen::clear(Window& w) {
    Window& previous = *current_;
    select(*whole_);
    gfx::setWriteMode(gfx::COPY_WRITE);
    gfx::setFillStyle(gfx::SOLID_FILL, w.fillColour);
    gfx::bar(w.innerLeft, w.innerTop, w.innerRight, w.innerBottom);
    select(previous);
}

void Screen::close(Window& w) {
    if (!w.isOpen()) return;
    if (w.isCurrent()) select(*whole_);
    Window& previous = *current_;
    select(*whole_);
    if ((w.flags & WF_SAVE_BACKGROUND) != 0) {
        gfx::putImage(w.outerLeft, w.outerTop, w.savedBackground->payload());
        freeSized(w.savedBackground);
    } else if ((w.flags & WF_CLEAR_ON_CLOSE) != 0) {
        gfx::setFillStyle(gfx::SOLID_FILL, 0);
        gfx::setWriteMode(gfx::COPY_WRITE);
        gfx::bar(w.outerLeft, w.outerTop, w.outerRight, w.outerBottom);
    }
    w.flags &= static_cast<uint8_t>(~WF_OPEN);
    select(previous);
}

void Screen::destroy(Window* w) {
    if (w->isCurrent()) select(*whole_);
    if (w->isOpen()) close(*w);
    styles_.release(w->frameStyle);
    w->~Window();
    platform::heapFree(w, sizeof(Window));
}

}  // namespace gasbox
