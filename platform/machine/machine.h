#pragma once
// The emulated machine as one object: its display adapter, the state of the graphics
// services, the keyboard, the heap, the mouse, the command line and the language of the
// program's texts. The program runs on one
// current machine; a test makes a fresh one with resetMachine.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/graphics_state.h"
#include "platform/machine/heap.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/language.h"
#include "platform/machine/machine_port.h"
#include "platform/machine/video_adapter.h"

namespace platform {

struct Machine {
    explicit Machine(Adapter adapter) : video(adapter) {}

    VideoAdapter video;
    gfx::GraphicsState graphics;
    KeyboardState keyboard;
    HeapState heap;
    bool mousePresent = false;
    std::vector<std::string> arguments;  // the command line after the program name
    uint64_t frames = 0;                 // frames the program has finished
    Language language = Language::RU;    // of the program's own texts
    // The file the program is writing now (its recording), by the object writing it and as an
    // absolute path: the window's title names it.
    struct Writing {
        const void* file = nullptr;
        std::string path;
    } writing;
};

namespace detail {
// Set by resetMachine; every device of the machine reaches its state through it, pixel by
// pixel, so it is read inline.
extern Machine* currentMachine;
}  // namespace detail

// The current machine (a VGA one until the first reset).
inline Machine& machine() {
    return *detail::currentMachine;
}
// A fresh machine with this adapter replaces the current one: text mode, memory cleared,
// every setting at its power-on value, the keyboard empty, the heap at its default size.
// Its connection stays: the port and the exit hook.
void resetMachine(Adapter adapter);

// Where the machine's output goes; nullptr: a StandalonePort. The port outlives its use.
void connectMachine(MachinePort* port);
MachinePort& machinePort();
// Where the console's text goes instead of standard output (a test's capture); empty: standard
// output. Part of the connection, so a reset keeps it.
using ConsoleSink = std::function<void(std::string_view)>;
ConsoleSink& consoleSink();

// The run loop's frame boundary: counts the frame, then the port presents and paces.
void endOfFrame();
uint64_t framesDone();
// Whether the port would hear of a frame's work as it goes; then, every few events of the
// gas, frameWorkGoesOn tells it.
bool frameWorkWanted();
void frameWorkGoesOn();

}  // namespace platform
