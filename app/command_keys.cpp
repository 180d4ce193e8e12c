#include "app/command_keys.h"

#include <algorithm>
#include <cmath>

#include "app/experiment.h"
#include "app/screen_layout.h"
#include "platform/machine/graphics.h"
#include "platform/machine/process.h"
#include "ui/input/key_source.h"
#include "ui/table/table_draw.h"
#include "ui/table/table_edit.h"
#include "ui/windows/exit_codes.h"

namespace gasbox {

uint16_t pollCount = 0;
uint16_t tableRedrawPeriod = 1000;

void addIntParam(const platform::PString& label, int16_t& variable) {
    addIntegerEntry(&variable, label, 6, VT_INT16, true, 0);
}

void addRealParam(const platform::PString& label, double& variable) {
    addRealEntry(&variable, label, 8, 5, true, 0);
}

bool enforceParameterBounds() {
    ExperimentParams& s = experiment.params;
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

void pollCommandKeys(bool force) {
    if (keyPressed()) {
        const KeyCode k = readKey();
        switch (k) {
            case KEY_TAB:
                selectWindow(*tableWindow);
                drawTable(*paramTable);
                editTable(*paramTable);
                if (enforceParameterBounds()) {
                    selectWindow(*tableWindow);
                    drawTable(*paramTable);
                }
                break;
            case KEY_SPACE:
                selectWindow(*tableWindow);
                drawTable(*paramTable);
                break;
            case KEY_END:
                gfx::closeGraphics();
                platform::exitProcess(EXIT_END_KEY);
            case KEY_DEL:
                clearWindow(*mainWindow);
                closeWindow(*boxWindow);
                closeWindow(*scatterWindow);
                closeWindow(*vxHistWindow);
                closeWindow(*yHistWindow);
                break;
            default:
                break;  // used up
        }
    } else if (force || !tableShown(*paramTable) ||
               (tableRedrawPeriod != 0 && pollCount % tableRedrawPeriod == 0)) {
        selectWindow(*tableWindow);
        drawTable(*paramTable);
    }
    ++pollCount;
    selectWindow(*mainWindow);
}

}  // namespace gasbox
