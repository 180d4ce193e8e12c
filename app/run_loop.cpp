#include "app/run_loop.h"

#include "app/command_keys.h"
#include "app/distribution_charts.h"
#include "app/experiment.h"
#include "app/screen_layout.h"
#include "charts/charts.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/machine.h"
#include "sim/advance.h"
#include "sim/gas.h"
#include "sim/view/particle_view.h"
#include "ui/input/key_source.h"
#include "ui/input/line_editor.h"
#include "ui/table/param_table.h"
#include "ui/text/font.h"
#include "ui/windows/graphics_startup.h"

namespace gasbox {

RunLoopState runLoop;
Experiment experiment;

void startUp() {
    runLoop = RunLoopState{};
    startGraphics();
    initKeySource();
    loadFont();
    initLineEditor();
    initParamTable();
    layoutScreen();
    initCharts();
    distCharts = DistributionCharts{};
    // The defaults: R = 20, t = 1.5, g = 1, n = 5, Sound = 0, and ih = 0 (the table shows 0
    // until the first run sets it).
    experiment = Experiment{};
    probeMouse();

    resetMouse(mouseStatus);
    showMousePointer();
    tableRedrawPeriod = 10000;

    ExperimentParams& p = experiment.params;
    addRealParam(platform::cp866("R="), p.radius);
    addRealParam(platform::cp866("t="), p.frameTime);
    addRealParam(platform::cp866("g="), p.gravity);
    addIntParam(platform::cp866("n="), p.particleCount);
    addIntParam(platform::cp866("Sound="), p.soundOn);
    addIntParam(platform::cp866("ih="), p.histMode);

    pollCommandKeys(true);
}

void startRun() {
    Experiment& e = experiment;
    ExperimentParams& p = e.params;
    GasDef def;
    def.n = p.particleCount;
    def.radius = p.radius;
    def.gravity = p.gravity;
    def.frameTime = p.frameTime;
    e.work.click = p.soundOn == 1 ? &e.click : nullptr;
    def.observer = platform::frameWorkWanted() ? &e.work : e.work.click;
    startGas(e.gas, def);
    e.view.drawnFlag = 0;
    p.histMode = 1;
    runLoop.savedRadius = p.radius;
    runLoop.savedCount = p.particleCount;
    runLoop.runActive = true;
    setUpCharts();
    selectWindow(*vxHistWindow);

    // n is kept within 1..25 by the command keys; the guard only keeps the division sound.
    const int16_t n = e.gas.n;
    const DiskState& d = e.gas.disks;
    DistributionCharts& c = distCharts;
    c.meanSquareSpeed = 0;
    for (int16_t i = 1; i <= n; ++i)
        c.meanSquareSpeed = (d.velX[i] * d.velX[i] + c.meanSquareSpeed) + d.velY[i] * d.velY[i];
    if (n > 0) c.meanSquareSpeed = c.meanSquareSpeed / n;

    c.vxSampleTotal = 0;
    c.ySampleTotal = 0;
}

void runFrame() {
    Experiment& e = experiment;
    selectWindow(*yHistWindow);
    updateHeightHistogram();

    selectWindow(*boxWindow);
    drawParticles(e.view, e.gas, distCharts.boxScale, boxWindow->fillColour);
    // t and g as the table holds them now.
    e.gas.frameTime = e.params.frameTime;
    e.gas.gravity = e.params.gravity;
    advanceFrame(e.gas);

    selectWindow(*scatterWindow);
    plotVelocities();

    selectWindow(*vxHistWindow);
    updateVxHistogram();
    if (e.params.histMode > 1) drawMaxwellCurve();

    selectWindow(*yHistWindow);
    drawBarometricCurve();

    pollCommandKeys(platform::keyWaiting());

    if (e.params.radius != runLoop.savedRadius || e.params.particleCount != runLoop.savedCount)
        runLoop.runActive = false;
}

void runExperiment() {
    for (;;) {
        startRun();
        while (runLoop.runActive) {
            runFrame();
            platform::endOfFrame();
        }
    }
}

void programMain() {
    startUp();
    runExperiment();
}

}  // namespace gasbox
