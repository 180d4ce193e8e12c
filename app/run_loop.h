#pragma once
// The main program: start-up in the fixed module order, the registration of the six
// parameters, and the experiment's run loop.

#include <cstdint>

namespace gasbox {

struct RunLoopState {
    bool runActive = false;
    double savedRadius = 0.0;
    int16_t savedCount = 0;
};
extern RunLoopState runLoop;

// Module initialisations in their order, the parameters' defaults and registration, and the
// first poll with a forced redraw (which shows the table).
void startUp();
// The start of a run: counters, charts, the starting grid, the mean square speed.
void startRun();
// One frame, window by window, ending with the command-key poll and the restart test.
void runFrame();
// Runs for ever; the process ends inside the command-key poll or the frame limit.
[[noreturn]] void runExperiment();

// The program on a machine that main has connected to its host.
[[noreturn]] void programMain();

}  // namespace gasbox
