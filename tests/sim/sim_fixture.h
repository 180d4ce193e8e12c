#pragma once
// Helpers to start the gas afresh in a test.

#include <cmath>
#include <cstdint>
#include <ostream>

#include "sim/advance.h"
#include "sim/gas.h"
#include "sim/prediction.h"

namespace gasbox {
// A partner in a failed expectation: "disk 3", "wall 2", "none".
inline void PrintTo(Partner p, std::ostream* os) {
    if (p.isDisk()) *os << "disk " << p.diskNumber();
    if (p.isWall()) *os << "wall " << p.wallNumber();
    if (p.isNone()) *os << "none";
}
}  // namespace gasbox

namespace gasbox::testing {

// The gas the tests of a program run on; every start resets it whole.
inline Gas gas;

// A run as the program starts it: n disks of radius r on the starting grid under g.
inline void startRun(int16_t n, double r, double g, GuardLimits limits = {},
                     GasObserver* observer = nullptr) {
    GasDef def;
    def.n = n;
    def.radius = r;
    def.gravity = g;
    def.limits = limits;
    def.observer = observer;
    startGas(gas, def);
}

// A run with hand-placed disks instead of the grid.
struct DiskSpec {
    double x, y, vx, vy;
};
template <typename... Disks>
void startCustomRun(double r, double g, Disks... disks) {
    const DiskSpec list[] = {disks...};
    startRun(static_cast<int16_t>(sizeof...(disks)), r, g);
    int16_t i = 1;
    for (const DiskSpec& d : list) {
        gas.disks.posX[i] = d.x;
        gas.disks.posY[i] = d.y;
        gas.disks.velX[i] = d.vx;
        gas.disks.velY[i] = d.vy;
        ++i;
    }
}

inline void advance(double t) {
    gas.frameTime = t;
    advanceFrame(gas);
}

inline double energy() {
    const DiskState& d = gas.disks;
    double e = 0;
    for (int16_t i = 1; i <= gas.n; ++i)
        e += d.velX[i] * d.velX[i] + d.velY[i] * d.velY[i] + 2 * gas.gravity * d.posY[i];
    return e;
}

inline bool stateIsFinite() {
    const DiskState& d = gas.disks;
    for (int16_t i = 1; i <= MAX_PARTICLES; ++i)
        if (!std::isfinite(d.posX[i]) || !std::isfinite(d.posY[i]) || !std::isfinite(d.velX[i]) ||
            !std::isfinite(d.velY[i]))
            return false;
    return true;
}

}  // namespace gasbox::testing
