#pragma once
// The keys of the running experiment and the registration of its parameters in the table.

#include <cstdint>

#include "app/experiment.h"
#include "platform/base/pstring.h"
#include "sim/start_limits.h"
#include "ui/table/param_table.h"

namespace gasbox {

class Program;

// Polls so far (wrapping) and the number of polls between two periodic table redraws.
struct CommandKeys {
    uint16_t pollCount = 0;
    uint16_t tableRedrawPeriod = 1000;
};

// A signed 16-bit variable as a table row: width 6, editable.
void addIntParam(ParamTable& table, const platform::PString& label, int16_t& variable);
// A real variable as a table row: width 8 with 5 decimals, editable.
void addRealParam(ParamTable& table, const platform::PString& label, double& variable);

// Handles one waiting key (Tab edits the table, Space redraws it, Del clears the experiment
// area, End ends the program); without a key, draws the table when forced, when it was never
// shown, or every tableRedrawPeriod polls. Returns with the main window current.
void pollCommandKeys(Program& program, bool force);

// What the experiment can run with. Values typed outside these are brought to the nearest
// bound as soon as the table editor is left, and the table shows the value in effect.
inline constexpr int16_t PARTICLE_COUNT_MIN = 1;
inline constexpr int16_t PARTICLE_COUNT_MAX = 25;
// Smaller disks are dots; R <= 0 would leave nothing to draw and nothing to collide.
inline constexpr double RADIUS_MIN = 0.5;
// Frames longer than this hold so many events that the program stops answering.
inline constexpr double FRAME_TIME_MAX = 1000.0;
// Time runs forward only.
inline constexpr double FRAME_TIME_MIN = 0.0;
// Stronger pulls make the disks so fast that a frame is nothing but floor bounces.
// Weak, zero and upward pulls are the simulation's own business.
inline constexpr double GRAVITY_LIMIT = 1000.0;

// R is bounded by radiusLimit (sim/start_limits.h): the starting grid of n disks must fit.

// Brings n, R, t and g into the ranges above (n first: R's bound depends on it).
// True when a value was changed.
bool enforceParameterBounds(ExperimentParams& params);

}  // namespace gasbox
