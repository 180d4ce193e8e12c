/*
 * Passes tones and waits straight to the machine's port and keeps no state.
 */
#include "platform/machine/speaker.h"

#include "platform/machine/machine.h"

namespace platform {

void sound(uint16_t hz) {
    machinePort().toneOn(hz);
}

void noSound() {
    machinePort().toneOff();
}

void delayMs(uint16_t ms) {
    machinePort().delay(ms);
}

}  // namespace platform
