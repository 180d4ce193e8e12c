#include "app/program.h"

#include "charts/charts.h"
#include "platform/base/checks.h"
#include "platform/machine/keyboard.h"
#include "sim/advance.h"
#include "sim/gas.h"
#include "ui/windows/mouse.h"
#include "view/particle_view.h"

namespace gasbox {

Program::Program(platform::Machine& machine)
    : screen(), keys(), font(loadFont()), editor(screen, keys, font), layout(screen) {
    GASBOX_EXPECT(&machine == &platform::machine());
    mousePresent = probeMouse();
    resetMouse(mousePresent);  // its answer says nothing the program uses
    showMousePointer(mousePresent);
    commands.tableRedrawPeriod = 10000;

    ParamTable& table = *layout.table;
    ExperimentParams& p = experiment.params;
    addRealParam(table, platform::cp866("R="), p.radius);
    addRealParam(table, platform::cp866("t="), p.frameTime);
    addRealParam(table, platform::cp866("g="), p.gravity);
    addIntParam(table, platform::cp866("n="), p.particleCount);
    addIntParam(table, platform::cp866("Sound="), p.soundOn);
    addIntParam(table, platform::cp866("ih="), p.histMode);

    pollCommandKeys(*this, true);
}

void Program::startRun() {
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
    p.histMode = HIST_FRESH;
    runLoop.savedRadius = p.radius;
    runLoop.savedCount = p.particleCount;
    runLoop.runActive = true;
    setUpCharts(screen, layout, charts, e.gas);
    screen.select(*layout.vxHistWindow);

    // n is kept within 1..25 by the command keys; the guard only keeps the division sound.
    const int16_t n = e.gas.n;
    const DiskState& d = e.gas.disks;
    DistributionCharts& c = charts;
    c.meanSquareSpeed = 0;
    for (int16_t i = 1; i <= n; ++i)
        c.meanSquareSpeed = (d.velX[i] * d.velX[i] + c.meanSquareSpeed) + d.velY[i] * d.velY[i];
    if (n > 0) c.meanSquareSpeed = c.meanSquareSpeed / n;

    c.vxSampleTotal = 0;
    c.ySampleTotal = 0;
}

void Program::runFrame() {
    Experiment& e = experiment;
    ExperimentParams& p = e.params;
    const ScreenLayout& l = layout;
    screen.select(*l.yHistWindow);
    p.histMode = updateHeightHistogram(*l.yHistWindow, charts, e.gas, p.histMode);

    screen.select(*l.boxWindow);
    drawParticles(e.view, e.gas, charts.boxScale, l.boxWindow->fillColour);
    // t and g as the table holds them now.
    e.gas.frameTime = p.frameTime;
    e.gas.gravity = p.gravity;
    advanceFrame(e.gas);

    screen.select(*l.scatterWindow);
    plotVelocities(*l.scatterWindow, charts, e.gas);

    screen.select(*l.vxHistWindow);
    p.histMode = updateVxHistogram(*l.vxHistWindow, charts, e.gas, p.histMode);
    if (p.histMode > 1) drawMaxwellCurve(*l.vxHistWindow, charts, e.gas);

    screen.select(*l.yHistWindow);
    drawBarometricCurve(*l.yHistWindow, charts, e.gas);

    pollCommandKeys(*this, platform::keyWaiting());

    if (p.radius != runLoop.savedRadius || p.particleCount != runLoop.savedCount)
        runLoop.runActive = false;
}

void Program::run() {
    for (;;) {
        startRun();
        while (runLoop.runActive) {
            runFrame();
            platform::endOfFrame();
        }
    }
}

void programMain() {
    Program program(platform::machine());
    program.run();
}

}  // namespace gasbox
