#include "platform/machine/mouse.h"

#include "platform/machine/machine.h"

namespace platform {

void setMouseAvailable(bool available) {
    machine().mousePresent = available;
}

bool mouseDriverInstalled() {
    return machine().mousePresent;
}

uint16_t mouseReset() {
    return machine().mousePresent ? 0xFFFF : 0;
}

void mouseShowPointer() {
    if (machine().mousePresent) machinePort().pointerShown();
}

}  // namespace platform
