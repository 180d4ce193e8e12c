#pragma once
// What every face checks before a run and before a change between frames: that the speeds,
// energies and collision tests the motion can reach stay finite doubles, and that a frame
// time keeps the clock finite. gasbox-sim and the page's module call the same code.

#include <string>

#include "platform/base/result.h"

namespace gasbox::laws {

// What a start gives the motion to work with: the disks' kinetic energy, the lines their
// centres move between, and the pull.
struct MotionStart {
    long n = 0;
    double kinetic = 0.0;  // sum of v^2 / 2, unit masses
    double gravity = 0.0;
    double contact = 0.0;                                   // (2R)^2
    double xMin = 0.0, xMax = 0.0, yMin = 0.0, yMax = 0.0;  // of the centres
    // What made the box, named when the box itself is too large ("--box 1e+154 x 1e+154").
    std::string box = "the box";
};

// Why a motion cannot run, and the bound it broke.
struct MotionCheck {
    enum class Cause { None, Box, Kinetic, Gravity };
    Cause cause = Cause::None;
    // Box: the sides up to about this at the start's kinetic energy (even one unit of energy a
    // disk overflows across it); Kinetic: the kinetic energy must stay below this; Gravity: |g|
    // up to about this.
    double limit = 0.0;
};
MotionCheck checkMotion(const MotionStart& start);

// Refused, in one line in gasbox-sim's words, unless every speed, energy and collision test the
// run can reach stays a finite double.
platform::Result<void> motionOverflow(const MotionStart& start);

// Frames the clock must be able to count at one frame time.
inline constexpr double CLOCK_FRAMES = 1e9;
// Whether frames of time t can follow a clock at `now`: t finite and not negative, and
// CLOCK_FRAMES more of them still a finite time.
bool frameTimeFits(double t, double now);

}  // namespace gasbox::laws
