#include "sim/prediction.h"

#include <cmath>

#include "sim/contact_lanes.h"

namespace gasbox {

namespace {

bool validDisk(int16_t i) {
    return i >= 1 && i <= MAX_PARTICLES;
}

// The closed-form roots u -+ sqrt(u^2 + 2(y - line)/g) lose about 1e-16 vy^2 / g of the
// crossing point to cancellation. Up to this ratio vy^2 / g that stays within about 1e-4 of the
// line and the closed form is kept; beyond it (very weak gravity) the same roots are computed
// in a form without the cancellation, which also tends to the straight flight as g goes to 0.
constexpr double CANCELLATION_LIMIT = 1e12;
constexpr double WEAK_GRAVITY = 1e-250;

// Vertical event under a pull toward `floorLine` (g > 0, y measured away from the floor).
// Returns the time; sets hitsCeiling when the disk reaches `ceilLine` first.
double verticalTime(double y, double vy, double g, double floorLine, double ceilLine,
                    bool& hitsCeiling) {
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

// Earlier root of |d + dv tau|^2 = contactDistSq for the disks at zero-based slots i and j,
// or NO_EVENT. passThrough: the run has jammed (a box too full for its disks, collisions of
// overlapping disks going round without time passing); disks that overlap by more than
// round-off then pass through each other.
inline double pairTime(const double* x, const double* y, const double* vx, const double* vy, int i,
                       int j, double contactDistSq, bool passThrough) {
    const double dx = x[i] - x[j];
    const double dy = y[i] - y[j];
    const double dvx = vx[i] - vx[j];
    const double dvy = vy[i] - vy[j];
    const double b = dx * dvx + dy * dvy;
    if (b >= 0) return NO_EVENT;  // not approaching
    const double a = dvx * dvx + dvy * dvy;
    if (a <= EPS) return NO_EVENT;  // no relative motion
    // Point disks (R <= 0) never touch.
    if (!(contactDistSq > 0)) return NO_EVENT;
    const double d = b * b + a * (contactDistSq - dx * dx - dy * dy);
    // Misses, grazes, or (with absurd coordinates) no number at all.
    if (!(d > 0)) return NO_EVENT;
    const double tau = -(b + std::sqrt(d)) / a;
    if (tau < 0 && passThrough &&
        contactDistSq - dx * dx - dy * dy > GUARD_DEEP_OVERLAP * contactDistSq)
        return NO_EVENT;
    return tau;
}

}  // namespace

void predictWallEvent(int16_t n, int16_t i) {
    n = activeDiskCount(n);
    if (!validDisk(i)) return;
    const double x = (*sim.flightPosX)[i];
    const double y = (*sim.flightPosY)[i];
    const double vx = (*sim.flightVelX)[i];
    const double vy = (*sim.flightVelY)[i];
    const double g = sim.gravity;

    double tx;
    int16_t hWall;
    if (vx < -EPS) {
        tx = (sim.centreXMin - x) / vx;
        hWall = WALL_LEFT;
    } else if (vx > EPS) {
        tx = (sim.centreXMax - x) / vx;
        hWall = WALL_RIGHT;
    } else {
        tx = NO_EVENT;
        hWall = WALL_LEFT;
    }

    double ty;
    int16_t vWall;
    bool hitsCeiling = false;
    if (g > 0) {
        ty = verticalTime(y, vy, g, sim.centreYMin, sim.centreYMax, hitsCeiling);
        vWall = hitsCeiling ? WALL_TOP : WALL_BOTTOM;
    } else if (g < 0) {
        // Pulled upward: the same problem mirrored, the top line being the floor.
        ty = verticalTime(-y, -vy, -g, -sim.centreYMax, -sim.centreYMin, hitsCeiling);
        vWall = hitsCeiling ? WALL_BOTTOM : WALL_TOP;
    } else {
        // No gravity: straight flight, found like the horizontal event.
        if (vy > EPS) {
            ty = (sim.centreYMax - y) / vy;
            vWall = WALL_TOP;
        } else if (vy < -EPS) {
            ty = (sim.centreYMin - y) / vy;
            vWall = WALL_BOTTOM;
        } else {
            ty = NO_EVENT;
            vWall = WALL_BOTTOM;
        }
    }

    double time;
    int16_t wall;
    if (ty < tx) {
        time = ty;
        wall = vWall;
    } else {
        time = tx;
        wall = hWall;
    }
    // A wall further away than "no event" is no event: it must never lose to a pair slot that
    // holds NO_EVENT. This also keeps a NaN out of the stored times.
    if (!(time < NO_EVENT)) time = NO_EVENT;
    sim.eventTime[i] = time;
    sim.eventPartner[i] = static_cast<int16_t>(n + wall);
}

double predictPairEvent(int16_t n, int16_t i, int16_t j) {
    (void)n;
    if (i == j || !validDisk(i) || !validDisk(j)) return NO_EVENT;
    return pairTime(sim.flightPosX->data(), sim.flightPosY->data(), sim.flightVelX->data(),
                    sim.flightVelY->data(), i - 1, j - 1, sim.contactDistSq,
                    sim.overlapsPassThrough);
}

void predictDisk(int16_t n, int16_t i) {
    n = activeDiskCount(n);
    if (!validDisk(i)) return;
    predictWallEvent(n, i);
    const double* x = sim.flightPosX->data();
    const double* y = sim.flightPosY->data();
    const double* vx = sim.flightVelX->data();
    const double* vy = sim.flightVelY->data();
    const double contact = sim.contactDistSq;
    const bool passThrough = sim.overlapsPassThrough;
    double best = sim.eventTime[i];
    int16_t partner = sim.eventPartner[i];
    // Point disks (R <= 0) never touch.
    if (!(contact > 0)) return;

    const ContactQuery query{x, y, vx, vy, i - 1, 0, n - 1, contact, passThrough};
    earliestContactLanes(query, best, partner);
    sim.eventTime[i] = best;
    sim.eventPartner[i] = partner;
}

}  // namespace gasbox
