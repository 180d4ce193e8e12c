#pragma once
// The fixture of the gas's tests: a gas of each test's own and the helpers that start it.

#include <gtest/gtest.h>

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

// A run with hand-placed disks instead of the grid.
struct DiskSpec {
    double x, y, vx, vy;
};

// Every test of the gas on a gas of its own, started afresh by the helpers.
class GasTest : public ::testing::Test {
  protected:
    // A run as the program starts it: n disks of radius r on the starting grid under g.
    void startRun(int16_t n, double r, double g, GuardLimits limits = {},
                  GasObserver* observer = nullptr) {
        GasDef def;
        def.n = n;
        def.radius = r;
        def.gravity = g;
        def.limits = limits;
        def.observer = observer;
        startGas(gas, def);
    }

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

    void advance(double t) {
        gas.frameTime = t;
        advanceFrame(gas);
    }

    double energy() const {
        const DiskState& d = gas.disks;
        double e = 0;
        for (int16_t i = 1; i <= gas.n; ++i)
            e += d.velX[i] * d.velX[i] + d.velY[i] * d.velY[i] + 2 * gas.gravity * d.posY[i];
        return e;
    }

    bool stateIsFinite() const {
        const DiskState& d = gas.disks;
        for (int16_t i = 1; i <= MAX_PARTICLES; ++i)
            if (!std::isfinite(d.posX[i]) || !std::isfinite(d.posY[i]) ||
                !std::isfinite(d.velX[i]) || !std::isfinite(d.velY[i]))
                return false;
        return true;
    }

    Gas gas;
};

template <typename Param>
class GasTestWithParam : public GasTest, public ::testing::WithParamInterface<Param> {};

}  // namespace gasbox::testing
