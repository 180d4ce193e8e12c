#pragma once
// The hard-disk gas: how a run is defined and started, and the state it runs on.

#include <cstdint>

#include "platform/base/one_based_array.h"
#include "sim/gas_observer.h"
#include "sim/partner.h"

namespace gasbox {

inline constexpr int16_t MAX_PARTICLES = 25;

// A predicted time that stands for "no event"; compared like any other time.
inline constexpr double NO_EVENT = 1e13;

// Guards for values the table may hold but the exact dynamics cannot finish with (the rest of
// them: sim/dynamics_limits.h).
// At most this many events in one frame; beyond it the frame ends early at the last event.
inline constexpr uint32_t GUARD_MAX_EVENTS_PER_FRAME = 1000000;
// At most this many events in a row that let no time pass; then the frame ends there.
inline constexpr uint32_t GUARD_MAX_STALLED_EVENTS = 20000;
// This many events in a row without time passing mark a jam: from then on in the run, deeply
// overlapping disks pass through each other rather than collide where they are.
inline constexpr uint32_t GUARD_JAM_EVENTS = 2000;

using DiskReals = platform::OneBasedArray<double, MAX_PARTICLES>;
using DiskInts = platform::OneBasedArray<int16_t, MAX_PARTICLES>;
using DiskPartners = platform::OneBasedArray<Partner, MAX_PARTICLES>;

// The disk count the operations actually use: n confined to 0..MAX_PARTICLES.
constexpr int16_t activeDiskCount(int16_t n) {
    // The arrays hold MAX_PARTICLES disks: a larger count runs that many, a count below 1 none.
    if (n < 0) return 0;
    if (n > MAX_PARTICLES) return MAX_PARTICLES;
    return n;
}

struct Box {
    double xMin = 0.0, xMax = 256.0, yMin = 0.0, yMax = 256.0;
};

// The work a frame may do before the guards end it. The program runs with the defaults; a
// test may lower them to reach the guards sooner.
struct GuardLimits {
    uint32_t maxEventsPerFrame = GUARD_MAX_EVENTS_PER_FRAME;
    uint32_t maxStalledEvents = GUARD_MAX_STALLED_EVENTS;
    uint32_t jamEvents = GUARD_JAM_EVENTS;
};

// Everything a run starts from. The defaults are the program's own start values.
struct GasDef {
    int16_t n = 5;
    double radius = 20.0;
    double gravity = 1.0;
    double frameTime = 1.5;
    Box box;
    GuardLimits limits;
    // Told of every wall hit, collision and event; none by default.
    GasObserver* observer = nullptr;
};

// Where the disks are and how they move: what a frame changes and what is drawn and counted.
// Each array on a cache line of its own: the passes over every disk move whole rows of lanes,
// none split between two lines.
struct DiskState {
    alignas(64) DiskReals posX;
    alignas(64) DiskReals posY;
    alignas(64) DiskReals velX;
    alignas(64) DiskReals velY;
    alignas(64) DiskReals mass;
};

// Each disk's next event: its time from now, and its partner.
struct Predictions {
    alignas(64) DiskReals time;
    DiskPartners partner;
    // Disks 1..count hold a prediction; 0 at a run start and after a change of gravity.
    int16_t count = 0;
    // Gravity under which the stored predictions were made; a change re-predicts every disk.
    double gravity = 0.0;
};

struct RunGuards {
    GuardLimits limits;
    // Set once a fly-back has led into another fly-back in this run: from then on negative
    // event times are carried out at once.
    bool clampNegativeTimes = false;
    // Set once the run has jammed (see GUARD_JAM_EVENTS).
    bool overlapsPassThrough = false;
};

// What the run has done so far: events carried out, time simulated, frames the guards ended.
struct RunStats {
    uint64_t eventCount = 0;
    double elapsedTime = 0.0;
    uint64_t framesCutShort = 0;
};

struct Gas {
    // The run's parameters. The owner may change frameTime and gravity between frames
    // (setFrameTime, setGravity); n, radius and the box hold for the whole run.
    int16_t n = 0;
    double radius = 0.0;
    double gravity = 0.0;
    double frameTime = 0.0;
    Box box;

    // Derived from them at the start: the lines the centres move between, the squared
    // distance of centres in contact and its inverse.
    double centreXMin = 0.0, centreXMax = 0.0, centreYMin = 0.0, centreYMax = 0.0;
    double contactDistSq = 0.0;
    double invContactDistSq = 0.0;

    DiskState disks;
    Predictions predictions;
    RunGuards guards;
    RunStats stats;
    GasObserver* observer = nullptr;
};

// Starts a run: the whole gas reset to the definition, disks 1..n on their starting grid with
// their starting velocities, nothing predicted yet.
void startGas(Gas& gas, const GasDef& def);

// Changes between frames (heating, cooling, another pull, another frame). Each returns false
// and changes nothing for a value the dynamics cannot run with (not finite; a negative frame
// time). A run that never calls them moves exactly as before.
// Every disk's velocity times `factor`; all disks are predicted afresh at the next frame.
bool scaleSpeeds(Gas& gas, double factor);
// Every velocity turned round (time run backwards); predicted afresh at the next frame.
void reverseVelocities(Gas& gas);
// Another gravity from the next frame on; the disks are predicted afresh under it.
bool setGravity(Gas& gas, double gravity);
// Another frame time from the next frame on; the predictions still hold.
bool setFrameTime(Gas& gas, double frameTime);

}  // namespace gasbox
