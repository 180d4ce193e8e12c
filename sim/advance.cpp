#include "sim/advance.h"

#include <cmath>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/base/checks.h"
#include "sim/dynamics_limits.h"
#include "sim/prediction.h"

namespace gasbox {

namespace {

// A floor reflection that does not send the disk clearly up again: it was lying on the floor
// line (or below it) with no speed into the floor, and reflecting again and again at zero time
// would never end. It is set on the line and given a tiny bounce instead. floorSide is +1 for
// the bottom line under g > 0 and -1 for the top line under g < 0.
void settleOnFloor(Gas& gas, int16_t disk, double floorLine, double g, double floorSide) {
    double& y = gas.disks.posY[disk];
    double& vy = gas.disks.velY[disk];
    const double height = floorSide * (y - floorLine);  // above the floor, in the pull's frame
    const double up = floorSide * vy;                   // speed away from the floor
    const double pull = std::fabs(g);
    const double rise = up > 0 ? height + up * up / (2 * pull) : height;
    if (up > 0 && rise >= GUARD_FLOOR_MIN_RISE) return;
    if (height < 0) y = floorLine;
    const double kick = std::sqrt(2 * pull * GUARD_FLOOR_KICK_RISE);
    if (!(up >= kick)) vy = floorSide * kick;
}

struct NextEvent {
    double time;  // from now
    int16_t disk;
};

// The earliest stored event among disks 1..n, the lowest disk number on equal times: the same
// choice as one pass keeping the first strictly smaller time, found with four independent
// minima instead of one long chain of comparisons.
NextEvent earliestEvent(const DiskReals& times, int16_t n) {
    const double* const t = times.data();
    double m0;
#if defined(__SSE2__)
    // Two pairs of minima; minpd keeps its second operand unless the first is smaller, as
    // below, so a NaN never replaces a number (and one in the first slot stays).
    __m128d lo = _mm_set1_pd(t[0]), hi = lo;
    int i = 1;
    for (; i + 4 <= n; i += 4) {
        lo = _mm_min_pd(_mm_loadu_pd(t + i), lo);
        hi = _mm_min_pd(_mm_loadu_pd(t + i + 2), hi);
    }
    for (; i + 2 <= n; i += 2) lo = _mm_min_pd(_mm_loadu_pd(t + i), lo);
    lo = _mm_min_pd(hi, lo);
    m0 = _mm_cvtsd_f64(_mm_min_sd(_mm_unpackhi_pd(lo, lo), lo));
    for (; i < n; ++i) m0 = t[i] < m0 ? t[i] : m0;
#else
    double m1 = t[0], m2 = t[0], m3 = t[0];
    m0 = t[0];
    int i = 1;
    for (; i + 4 <= n; i += 4) {
        m0 = t[i] < m0 ? t[i] : m0;
        m1 = t[i + 1] < m1 ? t[i + 1] : m1;
        m2 = t[i + 2] < m2 ? t[i + 2] : m2;
        m3 = t[i + 3] < m3 ? t[i + 3] : m3;
    }
    for (; i < n; ++i) m0 = t[i] < m0 ? t[i] : m0;
    m0 = m1 < m0 ? m1 : m0;
    m2 = m3 < m2 ? m3 : m2;
    m0 = m2 < m0 ? m2 : m0;
#endif
    // The disks that hold it, one bit each, then the lowest: no branch on where it lies, which
    // no predictor can guess.
    uint32_t holding = 0;
    int16_t disk = 1;
#if defined(__SSE2__)
    const __m128d lowest = _mm_set1_pd(m0);
    for (; disk + 1 <= n; disk += 2) {
        const __m128d pair = _mm_loadu_pd(t + disk - 1);
        holding |= static_cast<uint32_t>(_mm_movemask_pd(_mm_cmpeq_pd(pair, lowest))) << (disk - 1);
    }
#endif
    for (; disk <= n; ++disk) holding |= static_cast<uint32_t>(t[disk - 1] == m0) << (disk - 1);
    // A NaN in the first slot would win the single pass, and matches nothing above.
    if (holding == 0) return {times[1], 1};
    const int16_t first = static_cast<int16_t>(__builtin_ctz(holding) + 1);
    return {times[first], first};
}

// Every disk in one pass: as wide as the processor goes (the same operations in each lane).
// Only x86 has the clones; WebAssembly has one kind of processor.
#if defined(__x86_64__) || defined(__i386__)
#define GASBOX_WIDEST_LANES __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define GASBOX_WIDEST_LANES
#endif
GASBOX_WIDEST_LANES void freeFlight(Gas& gas, int16_t n, double dt) {
    const double g = gas.gravity;
    DiskState& d = gas.disks;
    DiskReals& time = gas.predictions.time;
    for (int16_t i = 1; i <= n; ++i) {
        d.posX[i] = d.posX[i] + d.velX[i] * dt;
        d.posY[i] = d.posY[i] + d.velY[i] * dt - (dt * dt * g) / 2;
        d.velY[i] = d.velY[i] - g * dt;
        time[i] = time[i] - dt;
    }
}

// Disks 1..n (bit disk - 1) whose prediction no longer holds after an event of disk `a` with
// disk `b` (b is a again for a wall): those predicted to meet either, and the two themselves,
// left with no partner. Re-predicting a disk changes only its own partner, so the set can be
// found before the first.
uint32_t staleDisks(const DiskPartners& partners, int16_t n, int16_t a, int16_t b) {
    const int16_t none = Partner().code();
    // One int16_t each (partner.h), read as numbers.
    static_assert(sizeof(Partner) == sizeof(int16_t) && std::is_standard_layout_v<Partner>);
    const int16_t* const codes = reinterpret_cast<const int16_t*>(partners.data());
    uint32_t bits = 0;
    int16_t disk = 1;
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi16(a), vb = _mm_set1_epi16(b), vnone = _mm_set1_epi16(none);
    for (; disk + 7 <= n; disk += 8) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(codes + disk - 1));
        const __m128i hit =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(p, va), _mm_cmpeq_epi16(p, vb)),
                         _mm_cmpeq_epi16(p, vnone));
        bits |= static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(hit, hit)) & 0xFF)
                << (disk - 1);
    }
#endif
    for (; disk <= n; ++disk) {
        const int16_t code = codes[disk - 1];
        bits |= static_cast<uint32_t>(code == a || code == b || code == none) << (disk - 1);
    }
    return bits;
}

// The velocity component of `disk` along the outward normal of `wall`.
double towardWall(const Gas& gas, int16_t disk, int16_t wall) {
    switch (wall) {
        case WALL_LEFT:
            return -gas.disks.velX[disk];
        case WALL_RIGHT:
            return gas.disks.velX[disk];
        case WALL_BOTTOM:
            return -gas.disks.velY[disk];
        default:
            return gas.disks.velY[disk];
    }
}

// clamped: the event was due in the past and is carried out where the disks are.
void reflectFromWall(Gas& gas, int16_t disk, int16_t wall, bool clamped) {
    GASBOX_EXPECT(validDisk(disk));
    GasObserver* const observer = gas.observer;
    const double before = observer != nullptr ? towardWall(gas, disk, wall) : 0.0;
    DiskState& d = gas.disks;
    gas.predictions.partner[disk] = Partner();
    const bool floorOrCeiling = wall == WALL_BOTTOM || wall == WALL_TOP;
    if (floorOrCeiling) {
        d.velY[disk] = -d.velY[disk];
    } else {
        d.velX[disk] = -d.velX[disk];
    }
    if (clamped) {
        // Reflected where it is, not flown back to the line: put it back on the line it crossed,
        // or it would creep back in from beyond at whatever speed it has left.
        double& x = d.posX[disk];
        double& y = d.posY[disk];
        if (wall == WALL_LEFT && x < gas.centreXMin) x = gas.centreXMin;
        if (wall == WALL_RIGHT && x > gas.centreXMax) x = gas.centreXMax;
        if (wall == WALL_BOTTOM && y < gas.centreYMin) y = gas.centreYMin;
        if (wall == WALL_TOP && y > gas.centreYMax) y = gas.centreYMax;
    }
    const double g = gas.gravity;
    if (g > 0 && wall == WALL_BOTTOM) settleOnFloor(gas, disk, gas.centreYMin, g, 1.0);
    if (g < 0 && wall == WALL_TOP) settleOnFloor(gas, disk, gas.centreYMax, g, -1.0);
    if (observer != nullptr) observer->wallHit(disk, wall, before, towardWall(gas, disk, wall));
}

void collidePair(Gas& gas, int16_t a, int16_t b, bool clamped) {
    // The prediction never pairs a disk with itself (its relative motion is none).
    GASBOX_EXPECT(validDisk(a) && validDisk(b) && a != b);
    DiskReals& x = gas.disks.posX;
    DiskReals& y = gas.disks.posY;
    DiskReals& vx = gas.disks.velX;
    DiskReals& vy = gas.disks.velY;
    const DiskReals& mass = gas.disks.mass;
    gas.predictions.partner[a] = Partner();
    gas.predictions.partner[b] = Partner();
    const double dx = x[b] - x[a];
    const double dy = y[b] - y[a];
    const double dvx = vx[a] - vx[b];
    const double dvy = vy[a] - vy[b];
    const double approach = dx * dvx + dy * dvy;
    double invDistSq = gas.invContactDistSq;
    if (clamped) {
        // Carried out where the disks are, not at their contact: reflect the relative velocity
        // about the actual line of centres, which keeps the energy and parts the pair.
        const double distSq = dx * dx + dy * dy;
        invDistSq = distSq > 0 ? 1 / distSq : 0.0;
    }
    const double impulse = ((2 * invDistSq) * approach) / (mass[a] + mass[b]);
    const double jx = impulse * dx;
    const double jy = impulse * dy;
    vx[a] = vx[a] - mass[b] * jx;
    vx[b] = vx[b] + mass[a] * jx;
    vy[a] = vy[a] - mass[b] * jy;
    vy[b] = vy[b] + mass[a] * jy;
    if (gas.observer != nullptr) gas.observer->pairCollision(a, b);
}

// Values the dynamics cannot run with: the disks stay where they are. A negative (or NaN)
// frame time moves nothing.
bool dynamicsCanRun(const Gas& gas) {
    if (!std::isfinite(gas.radius) || !std::isfinite(gas.gravity)) return false;
    if (!(gas.centreXMin < gas.centreXMax) || !(gas.centreYMin < gas.centreYMax)) return false;
    return gas.frameTime >= 0;
}

// Disks 1..n predicted afresh, counted as they are (a run start, a change of gravity).
void predictAll(Gas& gas, int16_t n) {
    for (int16_t i = 1; i <= n; ++i) {
        predictDisk(gas, i);
        gas.predictions.count = i;
    }
}

// After the event of `disk` with `partner`: the disks whose stored prediction no longer holds.
void predictStale(Gas& gas, int16_t n, int16_t disk, Partner partner) {
    const int16_t other = partner.isDisk() ? partner.diskNumber() : disk;
    predictDisks(gas, staleDisks(gas.predictions.partner, n, disk, other));
}

// A negative time flies every disk back to the moment of the event. A real fly-back (longer
// than round-off) that comes right after an event that let no time pass is a cascade (overlaps
// uncovered by the previous fly-back, a box too full): from then on, for the rest of the run,
// such events are carried out at once. So is an absurdly long fly-back. Round-off fly-backs, as
// at a contact that meets a wall, are flown. True when this event is carried out at once.
bool carriedOutAtOnce(RunGuards& guards, double untilEvent, uint32_t stalled) {
    if (!(untilEvent < 0)) return false;
    if (stalled > 0 && untilEvent < -GUARD_STALL_TIME) guards.clampNegativeTimes = true;
    return guards.clampNegativeTimes || untilEvent < -GUARD_MAX_FLY_BACK;
}

void carryOut(Gas& gas, int16_t disk, Partner partner, bool clamped) {
    // Every disk has been predicted before its event: a wall or another disk.
    GASBOX_EXPECT(!partner.isNone());
    if (partner.isWall()) {
        reflectFromWall(gas, disk, partner.wallNumber(), clamped);
    } else {
        collidePair(gas, disk, partner.diskNumber(), clamped);
    }
    ++gas.stats.eventCount;
    if (gas.observer != nullptr) gas.observer->afterEvent();
}

}  // namespace

void advanceFrame(Gas& gas) {
    const int16_t n = activeDiskCount(gas.n);
    if (n < 1) return;  // no disks, nothing to advance
    if (!dynamicsCanRun(gas)) return;
    const double t = gas.frameTime;
    Predictions& pred = gas.predictions;
    RunGuards& guards = gas.guards;

    // Stored predictions assumed the gravity they were made with: after a change every disk
    // is predicted again, or a disk whose old prediction lies far ahead would fall through
    // the floor until then.
    if (gas.gravity != pred.gravity) {
        pred.count = 0;
        pred.gravity = gas.gravity;
    }

    const GuardLimits limits = guards.limits;
    double remaining = t;
    double untilEvent = 0.0;  // from the last event to the next
    double advanced = 0.0;
    int16_t eventDisk = 0;
    Partner eventPartner;
    bool haveEvent = false;
    uint32_t events = 0;
    uint32_t stalled = 0;  // events in a row that let no time pass

    // Disks whose stored prediction no longer holds after the last event, and at a run start
    // all of them.
    auto rePredict = [&] {
        if (pred.count != n) return predictAll(gas, n);
        if (haveEvent) predictStale(gas, n, eventDisk, eventPartner);
    };

    for (;;) {
        if (remaining < untilEvent) break;
        remaining = remaining - untilEvent;

        rePredict();

        const NextEvent next = earliestEvent(pred.time, n);
        untilEvent = next.time;
        eventDisk = next.disk;
        eventPartner = pred.partner[eventDisk];
        haveEvent = true;

        const bool noTimePassed = untilEvent <= GUARD_STALL_TIME;
        const bool clamped = carriedOutAtOnce(guards, untilEvent, stalled);
        if (clamped) untilEvent = 0.0;

        const double step = remaining < untilEvent ? remaining : untilEvent;
        freeFlight(gas, n, step);
        advanced += step;
        if (!(untilEvent <= step)) continue;  // the frame ends before the event

        carryOut(gas, eventDisk, eventPartner, clamped);
        ++events;
        stalled = noTimePassed ? stalled + 1 : 0;
        if (stalled >= limits.jamEvents) guards.overlapsPassThrough = true;
        if (events >= limits.maxEventsPerFrame || stalled >= limits.maxStalledEvents) {
            // Bounded work per frame: the frame ends at this event, the rest of its time is
            // dropped. Stored times stay measured from this moment; the disks of this event
            // get their new predictions now, as the next pass would have given them.
            rePredict();
            ++gas.stats.framesCutShort;
            gas.stats.elapsedTime += advanced;
            return;
        }
    }
    gas.stats.elapsedTime += t;
}

}  // namespace gasbox
