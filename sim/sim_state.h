#pragma once
// The state of the hard-disk gas: parameters, box, per-disk arrays, derived bounds.

#include <cstdint>

#include "platform/one_based_array.h"

namespace gasbox {

inline constexpr int16_t MAX_PARTICLES = 25;

// A predicted time that stands for "no event"; compared like any other time.
inline constexpr double NO_EVENT = 1e13;
// At or below this a horizontal (or, without gravity, vertical) velocity counts as zero,
// and a squared relative speed counts as no relative motion.
inline constexpr double EPS = 1e-13;

// Wall partner codes are offsets from the disk count n: code = n + WALL_...
inline constexpr int16_t WALL_LEFT = 1;
inline constexpr int16_t WALL_RIGHT = 2;
inline constexpr int16_t WALL_BOTTOM = 3;
inline constexpr int16_t WALL_TOP = 4;

// Guards for values the table may hold but the exact dynamics cannot finish with.
// At most this many events in one frame; beyond it the frame ends early at the last event.
inline constexpr uint32_t GUARD_MAX_EVENTS_PER_FRAME = 1000000;
// An event this close after the previous one lets no time pass, for the guards below.
inline constexpr double GUARD_STALL_TIME = 1e-12;
// At most this many events in a row that let no time pass; then the frame ends there.
inline constexpr uint32_t GUARD_MAX_STALLED_EVENTS = 20000;
// A fly-back (negative event time) longer than this is carried out at once instead.
inline constexpr double GUARD_MAX_FLY_BACK = 1000.0;
// This many events in a row without time passing mark a jam: from then on in the run, disks
// overlapping by more than GUARD_DEEP_OVERLAP of the squared contact distance pass through each
// other rather than collide where they are.
inline constexpr uint32_t GUARD_JAM_EVENTS = 2000;
inline constexpr double GUARD_DEEP_OVERLAP = 1e-6;
// A floor reflection that would leave the disk unable to rise this far above its floor line
// means the disk lies on (or in) the floor; it is set on the line with a small bounce.
inline constexpr double GUARD_FLOOR_MIN_RISE = 1e-9;
inline constexpr double GUARD_FLOOR_KICK_RISE = 1e-6;

using DiskReals = platform::OneBasedArray<double, MAX_PARTICLES>;
using EventHook = void (*)();
inline void noEventHook() {}
using DiskInts = platform::OneBasedArray<int16_t, MAX_PARTICLES>;

struct SimState {
    // Parameters owned by the simulation.
    double radius = 20.0;
    double gravity = 1.0;

    // Parameters and state owned by the run loop, kept here so that all of the gas is in one
    // place; the loop hands them to the operations by value or reference.
    int16_t particleCount = 5;
    double frameTime = 1.5;
    int16_t soundOn = 0;
    int16_t histMode = 1;
    DiskReals posX, posY, velX, velY;
    int16_t predictedCount = 0;
    int16_t drawnFlag = 0;
    double meanSquareSpeed = 0.0;

    // The box.
    double boxXMin = 0.0, boxXMax = 256.0, boxYMin = 0.0, boxYMax = 256.0;

    // Per-disk data of the simulation.
    DiskReals mass;
    DiskInts colour;
    DiskReals eventTime;
    DiskInts eventPartner;
    DiskInts screenX, screenY;

    // Derived at the start of a run.
    double centreXMin = 0.0, centreXMax = 0.0, centreYMin = 0.0, centreYMax = 0.0;
    double contactDistSq = 0.0;
    double invContactDistSq = 0.0;
    int16_t pixelRadius = 0;

    bool clickEnabled = false;

    // Bookkeeping of the advance, reset at the start of every run: events carried out, time
    // simulated, frames that the guards ended early.
    uint64_t eventCount = 0;
    double elapsedTime = 0.0;
    uint64_t framesCutShort = 0;

    // The arrays the predictions and flights work on: those handed to the current
    // advanceFrame call, the state's own arrays otherwise.
    // A copy of a SimState still points at the original's arrays until initSimulation.
    DiskReals* flightPosX = &posX;
    DiskReals* flightPosY = &posY;
    DiskReals* flightVelX = &velX;
    DiskReals* flightVelY = &velY;

    // Gravity under which the stored predictions were made; a change re-predicts every disk.
    double predictionGravity = 0.0;
    // Set once a fly-back has led into another fly-back in this run: from then on negative
    // event times are carried out at once.
    bool clampNegativeTimes = false;
    // Set once the run has jammed (see GUARD_JAM_EVENTS).
    bool overlapsPassThrough = false;
    // The event being carried out was due in the past and is carried out now (the disks were
    // not flown back): a pair collision then uses the measured distance of the centres.
    bool eventClamped = false;

    // Called after every event the advance carries out; does nothing unless a checker (a test's
    // validation mode) installs itself.
    EventHook afterEvent = noEventHook;
};

// The one instance of the module.
extern SimState sim;

// Resets the whole state and sets the defaults: masses, colours, R = 20, g = 1, the box.
void initSimulation();
// Puts disks 1..particleCount on their starting grid with their starting velocities.
void placeParticles();

// The disk count the operations actually use: n confined to 0..MAX_PARTICLES.
int16_t activeDiskCount(int16_t n);

}  // namespace gasbox
