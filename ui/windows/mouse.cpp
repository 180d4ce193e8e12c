#include "ui/windows/mouse.h"

#include "platform/machine/mouse.h"

namespace gasbox {

bool probeMouse() {
    return platform::mouseDriverInstalled();
}

MouseReset resetMouse(bool mousePresent) {
    if (mousePresent) {
        const uint16_t ax = platform::mouseReset();
        if (ax != 0) return {true, ax};
    }
    return {false, 0};
}

void showMousePointer(bool mousePresent) {
    if (mousePresent) platform::mouseShowPointer();
}

}  // namespace gasbox
