#include "app/command_keys.h"

#include <algorithm>
#include <cmath>

#include "app/program.h"
#include "platform/machine/graphics.h"
#include "platform/machine/process.h"
#include "ui/input/key_source.h"
#include "ui/table/table_draw.h"
#include "ui/table/table_edit.h"
#include "ui/windows/exit_codes.h"

namespace gasbox {

using namespace platform::keys;

void addIntParam(ParamTable& table, const platform::PString& label, int16_t& variable) {
    table.add(&variable, label, 6, 0, true, 0);
}

void addRealParam(ParamTable& table, const platform::PString& label, double& variable) {
    table.add(&variable, label, 8, 5, true, 0);
}

bool enforceParameterBounds(ExperimentParams& s) {
    bool changed = false;
    const auto keep = [&changed](auto& value, auto lo, auto hi) {
        // A NaN compares false everywhere: it goes to the lower bound.
        auto bounded = value;
        if (!(bounded >= lo)) bounded = lo;
        if (bounded > hi) bounded = hi;
        if (bounded != value) {
            value = bounded;
            changed = true;
        }
    };
    keep(s.particleCount, PARTICLE_COUNT_MIN, PARTICLE_COUNT_MAX);
    keep(s.radius, RADIUS_MIN, radiusLimit(s.particleCount));
    keep(s.frameTime, FRAME_TIME_MIN, FRAME_TIME_MAX);
    if (std::isnan(s.gravity)) {
        s.gravity = 0.0;
        changed = true;
    }
    keep(s.gravity, -GRAVITY_LIMIT, GRAVITY_LIMIT);
    return changed;
}

void pollCommandKeys(Program& p, bool force) {
    Screen& screen = p.screen;
    ScreenLayout& layout = p.layout;
    ParamTable& table = *layout.table;
    CommandKeys& c = p.commands;
    if (p.keys.keyPressed()) {
        const KeyCode k = p.keys.readKey();
        switch (k) {
            case KEY_TAB:
                screen.select(*layout.tableWindow);
                drawTable(screen, p.font, table);
                editTable(p.editor, table);
                if (enforceParameterBounds(p.experiment.params)) {
                    screen.select(*layout.tableWindow);
                    drawTable(screen, p.font, table);
                }
                break;
            case KEY_SPACE:
                screen.select(*layout.tableWindow);
                drawTable(screen, p.font, table);
                break;
            case KEY_END:
                gfx::closeGraphics();
                platform::exitProcess(EXIT_END_KEY);
            case KEY_DEL:
                screen.clear(*layout.mainWindow);
                screen.close(*layout.boxWindow);
                screen.close(*layout.scatterWindow);
                screen.close(*layout.vxHistWindow);
                screen.close(*layout.yHistWindow);
                break;
            default:
                break;  // used up
        }
    } else if (force || !table.shown() ||
               (c.tableRedrawPeriod != 0 && c.pollCount % c.tableRedrawPeriod == 0)) {
        screen.select(*layout.tableWindow);
        drawTable(screen, p.font, table);
    }
    ++c.pollCount;
    screen.select(*layout.mainWindow);
}

}  // namespace gasbox
