#pragma once
// The probe of the mouse driver.

#include <cstdint>

namespace gasbox {

// Whether a mouse driver is installed.
bool probeMouse();
struct MouseReset {
    bool done;        // a mouse was there and answered
    uint16_t status;  // the driver's answer; 0 when not done
};
MouseReset resetMouse(bool mousePresent);
void showMousePointer(bool mousePresent);

}  // namespace gasbox
