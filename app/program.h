#pragma once
// The program: its screen with the windows and the colours, the key source, the font, the
// editors, the parameter table, the experiment and its charts, made in the order the program
// has always started them.

#include <cstdint>

#include "app/command_keys.h"
#include "app/distribution_charts.h"
#include "app/experiment.h"
#include "app/screen_layout.h"
#include "platform/machine/machine.h"
#include "ui/input/key_source.h"
#include "ui/input/line_editor.h"
#include "ui/text/font.h"
#include "ui/windows/screen.h"

namespace gasbox {

struct RunLoopState {
    bool runActive = false;
    double savedRadius = 0.0;
    int16_t savedCount = 0;
};

class Program {
  public:
    // Start-up on the machine, which must be the current one: graphics, the key source, the
    // font, the editors, the layout with the table, the defaults of the experiment, the
    // mouse, the six parameters registered, and the first poll with a forced redraw (which
    // shows the table). Ends the process where start-up cannot go on.
    explicit Program(platform::Machine& machine);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The start of a run: counters, charts, the starting grid, the mean square speed.
    void startRun();
    // One frame, window by window, ending with the command-key poll and the restart test.
    void runFrame();
    // Runs for ever; the process ends inside the command-key poll or the frame limit.
    [[noreturn]] void run();

    Screen screen;
    KeySource keys;
    Font font;
    LineEditor editor;
    ScreenLayout layout;
    CommandKeys commands;
    DistributionCharts charts;
    // The defaults: R = 20, t = 1.5, g = 1, n = 5, Sound = 0, and ih = 0 (the table shows 0
    // until the first run sets it).
    Experiment experiment;
    RunLoopState runLoop;
    bool mousePresent = false;
};

// The program on the current machine, which main has connected to its host.
[[noreturn]] void programMain();

}  // namespace gasbox
