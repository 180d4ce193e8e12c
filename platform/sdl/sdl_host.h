#pragma once
// The window host: the emulated screen in a real window, real keys, the speaker's tone.

#include <memory>
#include <string>

#include "platform/host/host.h"

namespace platform {

// Makes GASBOX_DISPLAY=window (the default) open a window. Call before startMachine.
void registerSdlWindowHost();

// The window host itself, for tests that drive it directly.
std::unique_ptr<Host> makeSdlHost();

// Print Screen's file: gasbox-NNNN.png, the first number from 1 that names no file in dir.
std::string nextScreenshotName(const std::string& dir);

}  // namespace platform
