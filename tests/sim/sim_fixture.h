#pragma once
// Helpers to start the gas afresh in a test.

#include <cmath>
#include <cstdint>

#include "sim/advance.h"
#include "sim/prediction.h"
#include "sim/sim_state.h"

namespace gasbox::testing {

// What the run loop does at a run start: defaults, R, g, n, the grid, predictedCount = 0.
inline void startRun(int16_t n, double r, double g) {
    initSimulation();
    sim.radius = r;
    sim.gravity = g;
    sim.particleCount = n;
    placeParticles();
    sim.predictedCount = 0;
}

// A run with hand-placed disks; the derived values are computed as the first advance does.
struct DiskSpec {
    double x, y, vx, vy;
};
template <typename... Disks>
void startCustomRun(double r, double g, Disks... disks) {
    initSimulation();
    sim.radius = r;
    sim.gravity = g;
    const DiskSpec list[] = {disks...};
    sim.particleCount = static_cast<int16_t>(sizeof...(disks));
    int16_t i = 1;
    for (const DiskSpec& d : list) {
        sim.posX[i] = d.x;
        sim.posY[i] = d.y;
        sim.velX[i] = d.vx;
        sim.velY[i] = d.vy;
        ++i;
    }
    sim.predictedCount = 0;
}

inline void advance(double t) {
    advanceFrame(sim.particleCount, sim.posX, sim.posY, sim.velX, sim.velY, t,
                 sim.predictedCount);
}

// Only the derived values of a run start, without predicting or moving anything.
inline void deriveBounds() {
    int16_t fresh = 0;
    advanceFrame(sim.particleCount, sim.posX, sim.posY, sim.velX, sim.velY, -1.0, fresh);
}

inline double energy() {
    double e = 0;
    for (int16_t i = 1; i <= activeDiskCount(sim.particleCount); ++i)
        e += sim.velX[i] * sim.velX[i] + sim.velY[i] * sim.velY[i] + 2 * sim.gravity * sim.posY[i];
    return e;
}

inline bool stateIsFinite() {
    for (int16_t i = 1; i <= MAX_PARTICLES; ++i)
        if (!std::isfinite(sim.posX[i]) || !std::isfinite(sim.posY[i]) ||
            !std::isfinite(sim.velX[i]) || !std::isfinite(sim.velY[i]))
            return false;
    return true;
}

}  // namespace gasbox::testing
