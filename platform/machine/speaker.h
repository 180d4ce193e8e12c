#pragma once
// The PC speaker and the millisecond wait. Both go out through the machine's port.

#include <cstdint>

namespace platform {

void sound(uint16_t hz);    // tone on
void noSound();             // tone off
void delayMs(uint16_t ms);  // blocks the program

}  // namespace platform
