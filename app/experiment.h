#pragma once
// The experiment's own state: the parameter table's six values, the gas they start, and how
// the gas is shown and heard.

#include <cstdint>

#include "app/frame_work.h"
#include "sim/gas.h"
#include "view/collision_click.h"
#include "view/particle_view.h"

namespace gasbox {

// What the table edits. R and n act from the next run start (a change restarts the run), t and
// g from the next frame, Sound (1 = the click) from the next run start; ih is the histogram
// mode, 0 until the first run sets it.
struct ExperimentParams {
    double radius = GasDef{}.radius;
    double frameTime = GasDef{}.frameTime;
    double gravity = GasDef{}.gravity;
    int16_t particleCount = GasDef{}.n;
    int16_t soundOn = 0;
    int16_t histMode = 0;
};

struct Experiment {
    ExperimentParams params;
    Gas gas;
    // Lives across runs: a new run erases the previous run's circles from where they are.
    ParticleView view;
    CollisionClick click;
    FrameWork work;
};

}  // namespace gasbox
