#include "ui/windows/graphics_startup.h"

#include <string>

#include "platform/machine/console.h"
#include "platform/machine/graphics.h"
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
