#include "sim/gas.h"

#include <cmath>

namespace gasbox {

namespace {

// Disk i sits in column (i mod 5) + 1 and row (i div 5) + 1 of a grid of 2R + 1, moving with
// (i, i / 2).
void placeOnGrid(Gas& gas) {
    const double r = gas.radius;
    DiskState& d = gas.disks;
    for (int16_t i = 1; i <= gas.n; ++i) {
        const int column = (i % 5) + 1;
        const int row = (i / 5) + 1;
        d.posX[i] = (2 * r + 1) * column - r;
        d.posY[i] = (2 * r + 1) * row - r;
        d.velX[i] = i;
        d.velY[i] = 0.5 * i;
    }
}

void deriveRunValues(Gas& gas) {
    // Radii of zero or less make point disks: centres reflect at the walls themselves and
    // never touch one another (no division by a zero contact distance).
    const double r = gas.radius > 0 ? gas.radius : 0.0;
    gas.contactDistSq = r * r * 4;
    gas.centreXMin = gas.box.xMin + r;
    gas.centreXMax = gas.box.xMax - r;
    gas.centreYMin = gas.box.yMin + r;
    gas.centreYMax = gas.box.yMax - r;
    gas.invContactDistSq = gas.contactDistSq > 0 ? 1 / gas.contactDistSq : 0.0;
}

}  // namespace

void startGas(Gas& gas, const GasDef& def) {
    gas = Gas{};
    gas.n = activeDiskCount(def.n);
    gas.radius = def.radius;
    gas.gravity = def.gravity;
    gas.frameTime = def.frameTime;
    gas.box = def.box;
    gas.observer = def.observer;
    gas.guards.limits = def.limits;
    gas.disks.mass.fill(1.0);
    gas.predictions.gravity = def.gravity;
    deriveRunValues(gas);
    placeOnGrid(gas);
}

bool scaleSpeeds(Gas& gas, double factor) {
    if (!std::isfinite(factor)) return false;
    const int16_t n = activeDiskCount(gas.n);
    for (int16_t i = 1; i <= n; ++i) {
        gas.disks.velX[i] = gas.disks.velX[i] * factor;
        gas.disks.velY[i] = gas.disks.velY[i] * factor;
    }
    // Every stored time assumed the old velocities.
    gas.predictions.count = 0;
    return true;
}

void reverseVelocities(Gas& gas) {
    const int16_t n = activeDiskCount(gas.n);
    for (int16_t i = 1; i <= n; ++i) {
        gas.disks.velX[i] = -gas.disks.velX[i];
        gas.disks.velY[i] = -gas.disks.velY[i];
    }
    gas.predictions.count = 0;
}

bool setGravity(Gas& gas, double gravity) {
    if (!std::isfinite(gravity)) return false;
    gas.gravity = gravity;
    // The next frame sees the change against predictions.gravity and predicts afresh.
    return true;
}

bool setFrameTime(Gas& gas, double frameTime) {
    if (!std::isfinite(frameTime) || frameTime < 0) return false;
    gas.frameTime = frameTime;
    return true;
}

}  // namespace gasbox
