#include "sim/prediction.h"

#include <cmath>

#include "sim/contact_lanes.h"
#include "sim/dynamics_limits.h"

namespace gasbox {

namespace {

// The closed-form roots u -+ sqrt(u^2 + 2(y - line)/g) lose about 1e-16 vy^2 / g of the
// crossing point to cancellation. Up to this ratio vy^2 / g that stays within about 1e-4 of the
// line and the closed form is kept; beyond it (very weak gravity) the same roots are computed
// in a form without the cancellation, which also tends to the straight flight as g goes to 0.
constexpr double CANCELLATION_LIMIT = 1e12;
constexpr double WEAK_GRAVITY = 1e-250;

// Vertical event under a pull toward `floorLine` (g > 0, y measured away from the floor).
// Returns the time; sets hitsCeiling when the disk reaches `ceilLine` first.
[[gnu::always_inline]] inline double verticalTime(double y, double vy, double g, double floorLine,
                                                  double ceilLine, bool& hitsCeiling) {
    if (vy * vy <= CANCELLATION_LIMIT * g && g >= WEAK_GRAVITY) {
        const double u = vy / g;  // time to the top of the parabola
        const double dTop = u * u + (2 / g) * (y - ceilLine);
        if (vy > 0 && dTop > 0) {
            hitsCeiling = true;
            return u - std::sqrt(dTop);
        }
        double dBottom = u * u + (2 / g) * (y - floorLine);
        // Negative only for a disk lying below its floor line lower than it can rise: its
        // parabola never meets the line, so it is taken to touch at the apex.
        if (dBottom < 0) dBottom = 0;
        hitsCeiling = false;
        return u + std::sqrt(dBottom);
    }
    const double sTop = vy * vy + 2 * g * (y - ceilLine);
    if (vy > 0 && sTop > 0) {
        hitsCeiling = true;
        return 2 * (ceilLine - y) / (vy + std::sqrt(sTop));
    }
    double sBottom = vy * vy + 2 * g * (y - floorLine);
    if (sBottom < 0) sBottom = 0;
    const double s = std::sqrt(sBottom);
    hitsCeiling = false;
    double ty;
    if (vy <= 0) {
        const double den = s - vy;
        ty = den > 0 ? 2 * (y - floorLine) / den : 0.0;
    } else {
        ty = (vy + s) / g;
    }
    return ty < NO_EVENT ? ty : NO_EVENT;
}

// The earliest contact of disk i with one of the disks first..last that comes strictly before
// `before` (else `before` and no partner). Every pair time of the program is found here.
// Several partners at a time where the processor can (contact_lanes.h), with the same bits.
// A disk never meets itself: its b is 0. Point disks (R <= 0) never touch. Once the run has
// jammed (a box too full for its disks, collisions of overlapping disks going round without
// time passing) disks that overlap by more than round-off pass through each other.
ContactQuery contactQuery(const Gas& gas, int16_t i, int16_t first, int16_t last) {
    return ContactQuery{gas.disks.posX.data(),
                        gas.disks.posY.data(),
                        gas.disks.velX.data(),
                        gas.disks.velY.data(),
                        i,
                        first,
                        last,
                        gas.contactDistSq,
                        gas.guards.overlapsPassThrough};
}
inline Contact earliestContact(const Gas& gas, int16_t i, int16_t first, int16_t last,
                               double before) {
    if (!(gas.contactDistSq > 0)) return {before, Partner()};
    return earliestContactLanes(contactQuery(gas, i, first, last), before);
}

}  // namespace

namespace {

// The wall prediction of a valid disk, inlined where a disk is predicted in full.
[[gnu::always_inline]] inline void wallEvent(Gas& gas, int16_t i) {
    const double x = gas.disks.posX[i];
    const double y = gas.disks.posY[i];
    const double vx = gas.disks.velX[i];
    const double vy = gas.disks.velY[i];
    const double g = gas.gravity;

    double tx;
    int16_t sideWall;
    if (vx < -EPS) {
        tx = (gas.centreXMin - x) / vx;
        sideWall = WALL_LEFT;
    } else if (vx > EPS) {
        tx = (gas.centreXMax - x) / vx;
        sideWall = WALL_RIGHT;
    } else {
        tx = NO_EVENT;
        sideWall = WALL_LEFT;
    }

    double ty;
    int16_t floorOrCeiling;
    bool hitsCeiling = false;
    if (g > 0) {
        ty = verticalTime(y, vy, g, gas.centreYMin, gas.centreYMax, hitsCeiling);
        floorOrCeiling = hitsCeiling ? WALL_TOP : WALL_BOTTOM;
    } else if (g < 0) {
        // Pulled upward: the same problem mirrored, the top line being the floor.
        ty = verticalTime(-y, -vy, -g, -gas.centreYMax, -gas.centreYMin, hitsCeiling);
        floorOrCeiling = hitsCeiling ? WALL_BOTTOM : WALL_TOP;
    } else {
        // No gravity: straight flight, found like the horizontal event.
        if (vy > EPS) {
            ty = (gas.centreYMax - y) / vy;
            floorOrCeiling = WALL_TOP;
        } else if (vy < -EPS) {
            ty = (gas.centreYMin - y) / vy;
            floorOrCeiling = WALL_BOTTOM;
        } else {
            ty = NO_EVENT;
            floorOrCeiling = WALL_BOTTOM;
        }
    }

    double time;
    int16_t wall;
    if (ty < tx) {
        time = ty;
        wall = floorOrCeiling;
    } else {
        time = tx;
        wall = sideWall;
    }
    // A wall further away than "no event" is no event: it must never lose to a pair slot that
    // holds NO_EVENT. This also keeps a NaN out of the stored times.
    if (!(time < NO_EVENT)) time = NO_EVENT;
    gas.predictions.time[i] = time;
    gas.predictions.partner[i] = Partner::wall(wall);
}

}  // namespace

void predictWallEvent(Gas& gas, int16_t i) {
    if (validDisk(i)) wallEvent(gas, i);
}

double pairContactTime(const Gas& gas, int16_t i, int16_t j) {
    if (!validDisk(i) || !validDisk(j)) return NO_EVENT;
    return earliestContact(gas, i, j, j, NO_EVENT).time;
}

namespace {

// Disk i's wall event (stored) replaced by its earliest pair contact, if it has one strictly
// earlier. The pairs are searched against no bound: the earliest pair strictly before the wall
// is the earliest pair of all when that is strictly before the wall, so the choice is the same,
// and the pair search does not wait for the wall's roots.
[[gnu::always_inline]] inline void wallOrPair(Gas& gas, int16_t i, const Contact& pair) {
    if (pair.partner.isDisk() && gas.predictions.time[i] > pair.time) {
        gas.predictions.time[i] = pair.time;
        gas.predictions.partner[i] = pair.partner;
    }
}

}  // namespace

void predictDisk(Gas& gas, int16_t i) {
    const int16_t n = activeDiskCount(gas.n);
    if (!validDisk(i)) return;
    wallEvent(gas, i);
    wallOrPair(gas, i, earliestContact(gas, i, 1, n, HUGE_VAL));
}

namespace {

// Disks i and k, different and valid: their wall events, and both against all disks at once.
void predictTwo(Gas& gas, int16_t i, int16_t k) {
    const int16_t n = activeDiskCount(gas.n);
    wallEvent(gas, i);
    wallEvent(gas, k);
    // As earliestContact, for both.
    if (!(gas.contactDistSq > 0)) return;
    const ContactsOfTwo pairs = earliestContactLanesOfTwo(contactQuery(gas, i, 1, n), k, HUGE_VAL);
    wallOrPair(gas, i, pairs.self);
    wallOrPair(gas, k, pairs.other);
}

}  // namespace

void predictDisks(Gas& gas, uint32_t disks) {
    // Only disks the arrays hold.
    disks &= (uint32_t{1} << MAX_PARTICLES) - 1;
    while (disks != 0) {
        const int16_t i = static_cast<int16_t>(__builtin_ctz(disks) + 1);
        disks &= disks - 1;
        if (disks == 0) return predictDisk(gas, i);
        const int16_t k = static_cast<int16_t>(__builtin_ctz(disks) + 1);
        disks &= disks - 1;
        predictTwo(gas, i, k);
    }
}

}  // namespace gasbox
