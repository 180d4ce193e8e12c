#include "app/run_loop.h"

#include "app/command_keys.h"
#include "app/distribution_charts.h"
#include "app/screen_layout.h"
#include "charts/charts.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/machine.h"
#include "sim/advance.h"
#include "sim/particle_view.h"
#include "sim/sim_state.h"
#include "ui/input/key_source.h"
#include "ui/input/line_editor.h"
#include "ui/table/param_table.h"
#include "ui/text/font.h"
#include "ui/windows/graphics_startup.h"

namespace gasbox {

RunLoopState runLoop;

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
    initSimulation();
    probeMouse();

    resetMouse(mouseStatus);
    showMousePointer();
    tableRedrawPeriod = 10000;
    sim.particleCount = 5;
    sim.soundOn = 0;
    sim.frameTime = 1.5;
    // ih is 0 until the first run sets it: the table shows 0 before then.
    sim.histMode = 0;

    addRealParam(platform::cp866("R="), sim.radius);
    addRealParam(platform::cp866("t="), sim.frameTime);
    addRealParam(platform::cp866("g="), sim.gravity);
    addIntParam(platform::cp866("n="), sim.particleCount);
    addIntParam(platform::cp866("Sound="), sim.soundOn);
    addIntParam(platform::cp866("ih="), sim.histMode);

    pollCommandKeys(true);
}

void startRun() {
    SimState& s = sim;
    DistributionCharts& c = distCharts;
    s.predictedCount = 0;
    s.drawnFlag = 0;
    s.histMode = 1;
    runLoop.savedRadius = s.radius;
    runLoop.savedCount = s.particleCount;
    runLoop.runActive = true;
    setUpCharts();
    s.clickEnabled = s.soundOn == 1;
    selectWindow(*vxHistWindow);
    placeParticles();

    // n is kept within 1..25 by the command keys; the guard only keeps the division sound.
    const int16_t n = activeDiskCount(s.particleCount);
    s.meanSquareSpeed = 0;
    for (int16_t i = 1; i <= n; ++i)
        s.meanSquareSpeed = (s.velX[i] * s.velX[i] + s.meanSquareSpeed) + s.velY[i] * s.velY[i];
    if (n > 0) s.meanSquareSpeed = s.meanSquareSpeed / n;

    c.vxSampleTotal = 0;
    c.ySampleTotal = 0;
}

void runFrame() {
    SimState& s = sim;
    selectWindow(*yHistWindow);
    updateHeightHistogram();

    selectWindow(*boxWindow);
    drawParticles(s.particleCount, s.posX, s.posY, s.drawnFlag, distCharts.boxScale);
    advanceFrame(s.particleCount, s.posX, s.posY, s.velX, s.velY, s.frameTime, s.predictedCount);

    selectWindow(*scatterWindow);
    plotVelocities();

    selectWindow(*vxHistWindow);
    updateVxHistogram();
    if (s.histMode > 1) drawMaxwellCurve();

    selectWindow(*yHistWindow);
    drawBarometricCurve();

    pollCommandKeys(platform::keyWaiting());

    if (s.radius != runLoop.savedRadius || s.particleCount != runLoop.savedCount)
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
