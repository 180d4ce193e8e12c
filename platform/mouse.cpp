/*
 * Holds one flag for the presence of a mouse; the driver check, the reset answer (0xFFFF or 0) and
 * the pointer call all depend on it.
 */
#include "platform/mouse.h"

#include "platform/host.h"

namespace platform {

namespace {
bool mouseAvailable = false;
}

void setMouseAvailable(bool available) {
    mouseAvailable = available;
}

bool mouseDriverInstalled() {
    return mouseAvailable;
}

uint16_t mouseReset() {
    return mouseAvailable ? 0xFFFF : 0;
}

void mouseShowPointer() {
    if (mouseAvailable) host().showPointer();
}

}  // namespace platform
