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
    // The pull as the face names it.
    std::string gravityName = "--gravity";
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

// The motion of n disks of radius r in a width x height box: their centres keep r from the
// walls, or range over the whole box when it is periodic.
MotionStart boxMotion(long n, double kinetic, double gravity, double radius, double width,
                      double height, bool periodic);

// Refused, in one line in gasbox-sim's words, unless every speed, energy and collision test the
// run can reach stays a finite double.
platform::Result<void> motionOverflow(const MotionStart& start);

// Frames the clock must be able to count at one frame time.
inline constexpr double CLOCK_FRAMES = 1e9;
// Whether frames of time t can follow a clock at `now`: t finite and not negative, and
// CLOCK_FRAMES more of them still a finite time.
bool frameTimeFits(double t, double now);

// Refused as "<name> must not be negative" for a value below 0.
platform::Result<void> notNegative(double value, const std::string& name);

// The most disks a face starts the many-disk gas with (the engine holds more).
inline constexpr long MAX_MANY_DISKS = 1000000;
// The closest packing of disks: a packing must stay below it.
inline constexpr double CLOSEST_PACKING = 0.9069;

// A many-disk start as it is asked for, before the engine sees it; names as the face spells
// them ("--kT" or "kT").
struct ManyRequest {
    long n = 0;
    double radius = 0.0;
    bool packingGiven = false, boxGiven = false;
    double packing = 0.0;
    bool periodic = false;
    double gravity = 0.0;  // given, or 0
    bool kTGiven = false, energyGiven = false;
    double kT = 1.0, energy = 0.0;
    struct Names {
        std::string n = "--n", radius = "--radius", packing = "--packing", box = "--box-side/--box",
                    periodic = "--periodic", gravity = "--gravity", kT = "--kT",
                    energy = "--energy";
    } names;
};
// Refused, in that order: a count outside 1..MAX_MANY_DISKS, a packing with a box or outside
// (0, CLOSEST_PACKING), a radius not above 0, a pull in a periodic box, kT with an energy, a kT
// or an energy not above 0.
platform::Result<void> checkManyRequest(const ManyRequest& r);

// A started many-disk gas, as the checks before its run see it.
struct ManyStart {
    double n = 0;
    double radius = 0.0;
    double width = 0.0, height = 0.0;
    bool periodic = false;
    double gravity = 0.0;
    double frameTime = 0.0;
    double kinetic = 0.0;    // sum of v^2 / 2, unit masses
    double potential = 0.0;  // sum of g (y - R)
};

// Between walls the centres move over W - 2R and H - 2R: refused where that is nothing, the
// box named as `box` made it ("--box 3 3").
platform::Result<void> roomToMove(const ManyStart& s, const std::string& box);

// More events than this in one frame are refused before the run: minutes of work at a few
// million events a second.
inline constexpr double MAX_FRAME_EVENTS = 1e9;
// Collisions and wall hits per unit time once the start's energy is shared out, estimated: the
// collision rate of hard disks at their density (Henderson's contact value; under a pull, in the
// column whose pressure holds their weight) and the flux of disks onto the walls. Within a few
// percent of the engine's in equilibrium.
double eventsPerTime(const ManyStart& s);
// Who a frame too long blames: the temperature or the energy given (empty names: not given),
// the frame time given, or else the start as a whole, the box named as `box` made it.
struct WorkloadNames {
    std::string kT, energy, frameTime;
    double kTValue = 0.0, energyValue = 0.0;
    std::string box;
    std::string frameTimeSetter = "--frame-time";
};
// Refused, naming the value at fault, when one frame would take more than MAX_FRAME_EVENTS.
platform::Result<void> frameWorkload(const ManyStart& s, const WorkloadNames& names);

}  // namespace gasbox::laws
