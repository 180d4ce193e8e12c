#pragma once
// Stand-in for the mouse driver: present when the host has a pointer; no input is read.

#include <cstdint>

namespace platform {

// What the program's probe of the driver's entry finds: true when a driver is installed
// (vector set and its first instruction not a bare return).
bool mouseDriverInstalled();
// Reset call: the driver answers 0xFFFF when a mouse is there, 0 otherwise.
uint16_t mouseReset();
void mouseShowPointer();

// Whether the machine has a mouse: the host sets it when it connects (it has a pointer).
void setMouseAvailable(bool available);

}  // namespace platform
