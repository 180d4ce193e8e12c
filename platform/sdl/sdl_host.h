#pragma once
// The window host: the emulated screen in a real window, real keys, the speaker's tone.

#include <memory>
#include <string>

#include "platform/host/host.h"
#include "platform/sdl/screenshot.h"

namespace platform {

// Makes GASBOX_DISPLAY=window (the default) open a window. Call before startMachine.
void registerSdlWindowHost();

// The window host itself, for tests that drive it directly.
std::unique_ptr<Host> makeSdlHost();

}  // namespace platform
