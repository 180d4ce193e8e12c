#pragma once
// Graphics start-up with the whole-screen window, and the probe of the mouse driver.

#include <cstdint>

namespace gasbox {

// The driver and mode handed to graphics initialisation; afterwards what is in use.
extern int16_t graphDriver;
extern int16_t graphMode;
// Largest x and y of the screen.
extern int16_t screenMaxX;
extern int16_t screenMaxY;
extern bool mousePresent;
extern uint16_t mouseStatus;  // the main program's reset status; nothing reads it

// The windows module's initialisation: display mode from the first command-line word
// ("cga", "cgahi", "egalo"; none: VGA; anything else: detection), the empty style registry,
// screenWindow open and current. Ends the process with code 1 when graphics cannot start.
void startGraphics();

void probeMouse();
// True with the driver's answer in status when a mouse was reset; otherwise false, status 0.
bool resetMouse(uint16_t& status);
void showMousePointer();

}  // namespace gasbox
