#include "ui/windows/graphics_startup.h"

#include <string>

#include "platform/machine/console.h"
#include "platform/machine/graphics.h"
#include "platform/machine/language.h"
#include "platform/machine/mouse.h"
#include "platform/machine/process.h"
#include "ui/windows/exit_codes.h"
#include "ui/windows/frame_style.h"
#include "ui/windows/window.h"

namespace gasbox {

int16_t graphDriver = 0;
int16_t graphMode = 0;
int16_t screenMaxX = 0;
int16_t screenMaxY = 0;
bool mousePresent = false;
uint16_t mouseStatus = 0;

void startGraphics() {
    graphDriver = 0;
    graphMode = 0;
    screenMaxX = 0;
    screenMaxY = 0;
    currentWindow = nullptr;
    screenWindow = nullptr;

    if (platform::argumentCount() == 0) {
        graphDriver = gfx::DRIVER_VGA;
        graphMode = gfx::MODE_VGA_HI;
    } else {
        // Only the first word counts, compared exactly.
        const std::string word = platform::argument(1);
        if (word == "cga") {
            graphDriver = gfx::DRIVER_CGA;
            graphMode = gfx::MODE_CGA_C1;
        } else if (word == "cgahi") {
            graphDriver = gfx::DRIVER_CGA;
            graphMode = gfx::MODE_CGA_HI;
        } else if (word == "egalo") {
            graphDriver = gfx::DRIVER_EGA;
            graphMode = gfx::MODE_EGA_LO;
        } else {
            graphDriver = gfx::DRIVER_DETECT;
        }
    }

    gfx::initGraphics(graphDriver, graphMode, "");
    const int16_t result = gfx::graphicsResult();
    if (result != gfx::GR_OK) {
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

    screenMaxX = gfx::maxX();
    screenMaxY = gfx::maxY();

    // Styles of an earlier start are forgotten, not freed: windows may still point at them.
    frameRegistry = nullptr;

    FrameStyle* plain = plainFrame();
    createWindow(screenWindow, 0, screenMaxX, 0, screenMaxY, plain, 0, false, false, false);
    plain->refCount = 1;
    screenWindow->flags = WF_OPEN | WF_CURRENT;
    currentWindow = screenWindow;
}

void probeMouse() {
    mousePresent = platform::mouseDriverInstalled();
}

bool resetMouse(uint16_t& status) {
    if (mousePresent) {
        const uint16_t ax = platform::mouseReset();
        if (ax != 0) {
            status = ax;
            return true;
        }
    }
    status = 0;
    return false;
}

void showMousePointer() {
    if (mousePresent) platform::mouseShowPointer();
}

}  // namespace gasbox
