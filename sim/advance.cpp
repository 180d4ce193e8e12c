#include "sim/advance.h"

#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/speaker.h"
#include "sim/prediction.h"

namespace gasbox {

namespace {

bool validDisk(int16_t i) {
    return i >= 1 && i <= MAX_PARTICLES;
}

// Points the predictions and flights at the caller's arrays for one call.
class FlightBinding {
  public:
    FlightBinding(DiskReals& x, DiskReals& y, DiskReals& vx, DiskReals& vy) {
        sim.flightPosX = &x;
        sim.flightPosY = &y;
        sim.flightVelX = &vx;
        sim.flightVelY = &vy;
    }
    ~FlightBinding() {
        sim.flightPosX = &sim.posX;
        sim.flightPosY = &sim.posY;
        sim.flightVelX = &sim.velX;
        sim.flightVelY = &sim.velY;
        sim.eventClamped = false;
    }
    FlightBinding(const FlightBinding&) = delete;
    FlightBinding& operator=(const FlightBinding&) = delete;
};

void deriveRunValues() {
    // Radii of zero or less make point disks: centres reflect at the walls themselves and
    // never touch one another (no division by a zero contact distance).
    const double r = sim.radius > 0 ? sim.radius : 0.0;
    sim.contactDistSq = r * r * 4;
    sim.centreXMin = sim.boxXMin + r;
    sim.centreXMax = sim.boxXMax - r;
    sim.centreYMin = sim.boxYMin + r;
    sim.centreYMax = sim.boxYMax - r;
    sim.invContactDistSq = sim.contactDistSq > 0 ? 1 / sim.contactDistSq : 0.0;
}

// A floor reflection that does not send the disk clearly up again: it was lying on the floor
// line (or below it) with no speed into the floor, and reflecting again and again at zero time
// would never end. It is set on the line and given a tiny bounce instead. floorSide is +1 for
// the bottom line under g > 0 and -1 for the top line under g < 0.
void settleOnFloor(int16_t k, double floorLine, double g, double floorSide) {
    double& y = (*sim.flightPosY)[k];
    double& vy = (*sim.flightVelY)[k];
    const double height = floorSide * (y - floorLine);  // above the floor, in the pull's frame
    const double up = floorSide * vy;                   // speed away from the floor
    const double pull = std::fabs(g);
    const double rise = up > 0 ? height + up * up / (2 * pull) : height;
    if (up > 0 && rise >= GUARD_FLOOR_MIN_RISE) return;
    if (height < 0) y = floorLine;
    const double kick = std::sqrt(2 * pull * GUARD_FLOOR_KICK_RISE);
    if (!(up >= kick)) vy = floorSide * kick;
}

// The earliest stored event and its disk, the lowest disk number on equal times: the same
// choice as one pass keeping the first strictly smaller time, found with four independent
// minima instead of one long chain of comparisons.
void earliestEvent(int16_t n, double& dtMin, int16_t& k) {
    const double* times = sim.eventTime.data();
    double m0 = times[0], m1 = times[0], m2 = times[0], m3 = times[0];
    int16_t i = 1;
    for (; i + 4 <= n; i += 4) {
        m0 = times[i] < m0 ? times[i] : m0;
        m1 = times[i + 1] < m1 ? times[i + 1] : m1;
        m2 = times[i + 2] < m2 ? times[i + 2] : m2;
        m3 = times[i + 3] < m3 ? times[i + 3] : m3;
    }
    for (; i < n; ++i) m0 = times[i] < m0 ? times[i] : m0;
    m0 = m1 < m0 ? m1 : m0;
    m2 = m3 < m2 ? m3 : m2;
    m0 = m2 < m0 ? m2 : m0;
    // A NaN in the first slot would win the single pass, and matches nothing below.
    dtMin = times[0];
    k = 1;
    for (int16_t j = 0; j < n; ++j) {
        if (times[j] == m0) {
            dtMin = times[j];
            k = static_cast<int16_t>(j + 1);
            break;
        }
    }
}

// Disks 1..n (bit i - 1) whose predicted partner is a or b: their predictions no longer hold.
// Re-predicting a disk changes only its own partner, so the set can be found before the first.
uint32_t staleDisks(const int16_t* partner, int16_t n, int16_t a, int16_t b) {
    uint32_t bits = 0;
    int i = 0;
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi16(a), vb = _mm_set1_epi16(b);
    for (; i + 8 <= n; i += 8) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(partner + i));
        const __m128i hit = _mm_or_si128(_mm_cmpeq_epi16(p, va), _mm_cmpeq_epi16(p, vb));
        bits |= static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(hit, hit)) & 0xFF) << i;
    }
#endif
    for (; i < n; ++i) bits |= static_cast<uint32_t>(partner[i] == a || partner[i] == b) << i;
    return bits;
}

}  // namespace

__attribute__((target_clones("avx512f", "avx2", "default"))) void freeFlight(int16_t n, double dt) {
    n = activeDiskCount(n);
    const double g = sim.gravity;
    DiskReals& x = *sim.flightPosX;
    DiskReals& y = *sim.flightPosY;
    DiskReals& vx = *sim.flightVelX;
    DiskReals& vy = *sim.flightVelY;
    for (int16_t i = 1; i <= n; ++i) {
        x[i] = x[i] + vx[i] * dt;
        y[i] = y[i] + vy[i] * dt - (dt * dt * g) / 2;
        vy[i] = vy[i] - g * dt;
        sim.eventTime[i] = sim.eventTime[i] - dt;
    }
}

void reflectFromWall(int16_t n, int16_t k, int16_t code) {
    n = activeDiskCount(n);
    if (!validDisk(k)) return;
    sim.eventPartner[k] = k;
    if (code > n + 2) {
        (*sim.flightVelY)[k] = -(*sim.flightVelY)[k];
    } else {
        (*sim.flightVelX)[k] = -(*sim.flightVelX)[k];
    }
    if (sim.eventClamped) {
        // Reflected where it is, not flown back to the line: put it back on the line it crossed,
        // or it would creep back in from beyond at whatever speed it has left.
        double& x = (*sim.flightPosX)[k];
        double& y = (*sim.flightPosY)[k];
        if (code == n + WALL_LEFT && x < sim.centreXMin) x = sim.centreXMin;
        if (code == n + WALL_RIGHT && x > sim.centreXMax) x = sim.centreXMax;
        if (code == n + WALL_BOTTOM && y < sim.centreYMin) y = sim.centreYMin;
        if (code == n + WALL_TOP && y > sim.centreYMax) y = sim.centreYMax;
    }
    const double g = sim.gravity;
    if (g > 0 && code == n + WALL_BOTTOM) settleOnFloor(k, sim.centreYMin, g, 1.0);
    if (g < 0 && code == n + WALL_TOP) settleOnFloor(k, sim.centreYMax, g, -1.0);
}

void collidePair(int16_t n, int16_t a, int16_t b) {
    (void)n;
    if (!validDisk(a) || !validDisk(b) || a == b) return;
    DiskReals& x = *sim.flightPosX;
    DiskReals& y = *sim.flightPosY;
    DiskReals& vx = *sim.flightVelX;
    DiskReals& vy = *sim.flightVelY;
    sim.eventPartner[a] = a;
    sim.eventPartner[b] = b;
    const double dx = x[b] - x[a];
    const double dy = y[b] - y[a];
    const double dvx = vx[a] - vx[b];
    const double dvy = vy[a] - vy[b];
    const double p = dx * dvx + dy * dvy;
    double inv = sim.invContactDistSq;
    if (sim.eventClamped) {
        // Carried out where the disks are, not at their contact: reflect the relative velocity
        // about the actual line of centres, which keeps the energy and parts the pair.
        const double distSq = dx * dx + dy * dy;
        inv = distSq > 0 ? 1 / distSq : 0.0;
    }
    const double q = ((2 * inv) * p) / (sim.mass[a] + sim.mass[b]);
    const double jx = q * dx;
    const double jy = q * dy;
    vx[a] = vx[a] - sim.mass[b] * jx;
    vx[b] = vx[b] + sim.mass[a] * jx;
    vy[a] = vy[a] - sim.mass[b] * jy;
    vy[b] = vy[b] + sim.mass[a] * jy;
    if (sim.clickEnabled) {
        platform::sound(860);
        platform::delayMs(30);
        platform::noSound();
    }
}

void advanceFrame(int16_t n, DiskReals& posX, DiskReals& posY, DiskReals& velX, DiskReals& velY,
                  double t, int16_t& predictedCount) {
    n = activeDiskCount(n);
    if (n < 1) return;  // no disks, nothing to advance
    FlightBinding binding(posX, posY, velX, velY);

    if (predictedCount == 0) {
        deriveRunValues();
        sim.eventCount = 0;
        sim.elapsedTime = 0.0;
        sim.framesCutShort = 0;
        sim.clampNegativeTimes = false;
        sim.overlapsPassThrough = false;
        sim.predictionGravity = sim.gravity;
    }
    // Values the dynamics cannot run with: the disks stay where they are.
    if (!std::isfinite(sim.radius) || !std::isfinite(sim.gravity)) return;
    if (!(sim.centreXMin < sim.centreXMax) || !(sim.centreYMin < sim.centreYMax)) return;
    if (!(t >= 0)) return;  // a negative (or NaN) frame time moves nothing

    // Stored predictions assumed the gravity they were made with: after a change every disk
    // is predicted again, or a disk whose old prediction lies far ahead would fall through
    // the floor until then.
    if (sim.gravity != sim.predictionGravity) {
        predictedCount = 0;
        sim.predictionGravity = sim.gravity;
    }

    double remaining = t;
    double dtMin = 0.0;
    double advanced = 0.0;
    int16_t k = 0;
    int16_t code = 0;
    bool haveEvent = false;
    uint32_t events = 0;
    uint32_t stalled = 0;  // events in a row that let no time pass

    // Disks whose stored prediction no longer holds after the last event, and at a run start
    // all of them.
    auto rePredict = [&] {
        if (predictedCount != n) {
            for (int16_t i = 1; i <= n; ++i) {
                predictDisk(n, i);
                predictedCount = i;
            }
            return;
        }
        if (!haveEvent) return;
        uint32_t due = staleDisks(sim.eventPartner.data(), n, k, code <= n ? code : k);
        while (due != 0) {
            const int16_t i = static_cast<int16_t>(__builtin_ctz(due) + 1);
            due &= due - 1;
            predictDisk(n, i);
        }
    };

    for (;;) {
        if (remaining < dtMin) break;
        remaining = remaining - dtMin;

        rePredict();

        earliestEvent(n, dtMin, k);
        code = sim.eventPartner[k];
        haveEvent = true;

        // A negative time flies every disk back to the moment of the event. A real fly-back
        // (longer than round-off) that comes right after an event that let no time pass is a
        // cascade (overlaps uncovered by the previous fly-back, a box too full): from then on,
        // for the rest of the run, such events are carried out at once. So is an absurdly long
        // fly-back. Round-off fly-backs, as at a contact that meets a wall, are flown.
        const bool noTimePassed = dtMin <= GUARD_STALL_TIME;
        sim.eventClamped = false;
        if (dtMin < 0) {
            if (stalled > 0 && dtMin < -GUARD_STALL_TIME) sim.clampNegativeTimes = true;
            if (sim.clampNegativeTimes || dtMin < -GUARD_MAX_FLY_BACK) {
                dtMin = 0.0;
                sim.eventClamped = true;
            }
        }

        const double step = remaining < dtMin ? remaining : dtMin;
        freeFlight(n, step);
        advanced += step;

        if (dtMin <= step) {
            if (code > n) {
                reflectFromWall(n, k, code);
            } else {
                collidePair(n, k, code);
            }
            ++events;
            ++sim.eventCount;
            sim.afterEvent();
            stalled = noTimePassed ? stalled + 1 : 0;
            if (stalled >= GUARD_JAM_EVENTS) sim.overlapsPassThrough = true;
            if (events >= GUARD_MAX_EVENTS_PER_FRAME || stalled >= GUARD_MAX_STALLED_EVENTS) {
                // Bounded work per frame: the frame ends at this event, the rest of its time
                // is dropped. Stored times stay measured from this moment; the disks of this
                // event get their new predictions now, as the next pass would have given them.
                rePredict();
                ++sim.framesCutShort;
                sim.elapsedTime += advanced;
                return;
            }
        }
    }
    sim.elapsedTime += t;
}

}  // namespace gasbox
