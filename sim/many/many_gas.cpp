#include "sim/many/many_gas.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <utility>
#include <vector>

#include "sim/many/calendar.h"
#include "sim/many/event.h"
#include "sim/many/lattice.h"
#include "sim/many/motion.h"
#include "sim/many/random.h"
#include "sim/many/shells.h"

namespace gasbox::many {

namespace {

// The half side of a disk's (square) shell, in radii: a list holds the disks whose shells may
// touch its own, so it reaches contact + a margin of 1.5 radii along each axis. Measured at
// packing 0.5: 0.5 rebuilds a list at almost every collision, 1.5 makes the lists too long.
constexpr double SHELL_HALF_SIDE = 0.75;
// From this many disks on, the gas's state (some 200 bytes a disk) is several times a core's
// own cache.
constexpr uint32_t LARGE_GAS_DISKS = 16384;

// The shells' half side for n disks of radius r whose start lattice has this spacing. A disk
// leaves its shell about once every delta it flies, and each exit is an event of its own (a
// list rebuilt, the neighbours' lists mended); a larger shell lists more neighbours (about the
// density times (2R + 4 delta)^2), each looked at in every prediction. A thin gas flies far
// between collisions (a mean free path of about 0.55 R / packing when dilute), so its shells
// grow with the room between the disks. Measured (time per collision at packings 0.01, 0.05
// and 0.24, 10^3 to 10^6 disks): up to 10^4 disks, shares of the gap from 0.3 to 1.3 are
// within about 10 % of each other and half of it within 10 % of the best; in a gas larger
// than the caches an exit's misses cost more than a longer list, and three quarters of the
// gap take 10 to 20 % off the time at packings 0.05 and 0.24 (the whole gap gains as much
// there, but loses at 0.01 and once the gas has settled under gravity). From packing about
// 0.3 on, the gap is less than the least shell, which is kept.
double shellHalfSideFor(double r, double spacing, uint32_t n) {
    const double share = n >= LARGE_GAS_DISKS ? 0.75 : 0.5;
    return std::fmax(SHELL_HALF_SIDE * r, share * (spacing - 2 * r));
}
// All disks are brought to one time, renumbered and predicted afresh after this many events
// per disk: the clocks stay small and the arrays follow the disks' neighbourhoods.
constexpr uint64_t RESYNC_EVENTS_PER_DISK = 64;
// A floor bounce slower than this (in sqrt(g R)) is raised to it, or a disk lying on the floor
// would bounce ever faster in ever shorter hops.
constexpr double MIN_FLOOR_BOUNCE_RISE = 1e-9;

// A disk's next event as found so far: when (from now), and what.
struct Contact {
    double time;
    Event event;
};

#ifdef __wasm__
// x kept as it is computed: the compiler can neither see through it nor split it into branches.
template <typename T>
inline void opaque(T& x) {
    __asm__("" : "+r"(x));
}
// a when c, else b, bit for bit and without a branch: the WebAssembly engines turn a select of
// two doubles into a branch, which the pair tests' outcomes defeat.
inline double chosen(bool c, double a, double b) {
    uint64_t mask = 0 - static_cast<uint64_t>(c);
    opaque(mask);
    return __builtin_bit_cast(double, (__builtin_bit_cast(uint64_t, a) & mask) |
                                          (__builtin_bit_cast(uint64_t, b) & ~mask));
}
#endif

}  // namespace

// The engine: it drives the disks' motion, their shells and lists, and the calendar, from
// event to event.
struct ManyGas::Impl {
    // The run's values.
    uint32_t n = 0;
    double radius = 0, mass = 1, frameTime = 0;  // radius: the largest; mass: the first kind's
    Motion motion;                               // the box and the pull
    double contactSq = 0;
    double lineXMin = 0, lineXMax = 0, lineYMin = 0, lineYMax = 0;  // the centres' lines
    ManyObserver* observer = nullptr;
    ManyStats stats;
    uint64_t maxEventsPerFrame = 0;
    double shellDelta = 0;  // the shells' half side

    // Kinds: more than one makes every pair and wall use the disks' own mass and radius.
    std::vector<Species> kinds;
    bool mixed = false;
    std::vector<uint8_t> kindSlot;             // each slot's kind
    std::vector<double> massSlot, radiusSlot;  // each slot's mass and radius

    // The walls (index WALL_LEFT..WALL_TOP): each a line at pos + vel (t - since), vel along
    // +x or +y; a temperature (0: elastic); what it has taken and given.
    double wallPos[5] = {}, wallVel[5] = {}, wallSince[5] = {}, wallKT[5] = {};
    bool wallStopped[5] = {};
    double impulse[8] = {};           // along each wall's outward normal (the divider's: +x)
    std::vector<double> kindImpulse;  // the same for each kind: 8 a kind
    double work = 0, heat = 0;
    bool moving = false, thermal = false;
    // The divider at x = dividerX, solid but for (holeLo, holeHi).
    bool hasDivider = false, dividerOn = false;
    double dividerX = 0, holeLo = 0, holeHi = 0;
    // Anything but a fixed box of one kind: the walls found by the general rule.
    bool general = false;
    Xoshiro256 random{1};

    double wallAt(int w, double t) const { return wallPos[w] + wallVel[w] * (t - wallSince[w]); }
    double radiusOf(uint32_t i) const { return mixed ? radiusSlot[i] : radius; }
    double massOf(uint32_t i) const { return mixed ? massSlot[i] : mass; }
    void settle() {
        moving = false;
        thermal = false;
        for (int w = WALL_LEFT; w <= WALL_TOP; ++w) {
            moving = moving || wallVel[w] != 0;
            thermal = thermal || wallKT[w] > 0;
        }
        general = mixed || moving || dividerOn;
        lineXMin = wallAt(WALL_LEFT, now) + radius;
        lineXMax = wallAt(WALL_RIGHT, now) - radius;
        lineYMin = wallAt(WALL_BOTTOM, now) + radius;
        lineYMax = wallAt(WALL_TOP, now) - radius;
    }
    // Every wall's line fixed at now, so that a speed can change.
    void fixWalls() {
        for (int w = WALL_LEFT; w <= WALL_TOP; ++w) {
            wallPos[w] = wallAt(w, now);
            wallSince[w] = now;
        }
    }

    // Times are kept from `origin`, moved up at every resync.
    double origin = 0, now = 0;
    uint64_t eventsSinceResync = 0;
    // Beyond this many disks the state outgrows the caches (about 200 bytes a disk) and the
    // events fetch their neighbourhoods two events ahead.
    static constexpr uint32_t DEEP_FETCH_DISKS = 32768;
    bool deepFetch = false;

    std::vector<Disk> disks;
    std::vector<uint32_t> ids;     // stable number of each slot
    std::vector<uint32_t> slotOf;  // slot of each stable number
    NeighbourShells shells;
    BlockCalendar calendar;

    const Box& box() const { return motion.box; }
    void bringUp(Disk& d) const { motion.bringUp(d, now); }
    DiskNow seen(const Disk& d) const { return motion.seen(d, now); }

    // --- the calendar's view of the disks -------------------------------------------------

    // The disk fetched with i's event: its partner, or i itself.
    static uint32_t companionOf(uint32_t i, Event e) { return e.isDisk() ? e.disk() : i; }
    struct CalendarSource {
        const Impl& g;
        double time(uint32_t i) const { return g.disks[i].tEvent; }
        uint32_t companion(uint32_t i) const { return companionOf(i, g.disks[i].event); }
        // Always inlined, as the fetches are (see fetchAhead).
        [[gnu::always_inline]] void arrived(uint32_t i) const {
            // A gas larger than the caches: the block's disks and lists are on their way
            // while its first events are carried out.
            if (g.deepFetch) {
                g.fetchAhead(i);
                const Event e = g.disks[i].event;
                if (e.isDisk()) g.fetchAhead(e.disk());
            }
        }
    };
    void calendarInsert(uint32_t i) {
        calendar.insert(i, disks[i].tEvent, companionOf(i, disks[i].event));
    }
    void buildCalendar() {
        // Block width from the predicted events: their mean distance ahead, shared by n disks.
        double sum = 0;
        uint64_t finite = 0;
        for (const Disk& d : disks) {
            if (d.tEvent < NEVER) {
                sum += d.tEvent - now;
                ++finite;
            }
        }
        const double meanAhead = finite > 0 && sum > 0 ? sum / static_cast<double>(finite) : 1.0;
        calendar.reset(n, CalendarShape::forEvents(n, meanAhead), now);
        for (uint32_t i = 0; i < n; ++i) calendarInsert(i);
    }

    // --- prediction -----------------------------------------------------------------------

    // The earliest contact of disk i (brought up to t0) with a listed disk that comes before
    // `soFar` and before that disk's own next event (which predicts the pair again anyway);
    // soFar when none does.
    template <bool Wrap, bool Pull, bool Mixed>
    Contact earliestPair(uint32_t i, double t0, Contact soFar) const {
        const Disk& a = disks[i];
        const double g = motion.gravity;
        const uint32_t* list = shells.listOf(i);
        const uint32_t count = a.listCount;
        double best = soFar.time;
        Event event = soFar.event;
        // A fixed number (lists have room for 8 at least), so that the loop's end is never
        // guessed wrong: the slots past the count hold disks listed before, harmless to fetch.
        for (uint32_t k = 0; k < NeighbourShells::MIN_LIST_ROOM; ++k)
            __builtin_prefetch(&disks[list[k]]);
        for (uint32_t k = 0; k < count; ++k) {
            const uint32_t j = list[k];
            const Disk& b = disks[j];
            const double dt = t0 - b.t;
            double dx, dy, dvy;
            if constexpr (!Pull) {
                dx = (b.x + b.vx * dt) - a.x;
                dy = (b.y + b.vy * dt) - a.y;
                if constexpr (Wrap) box().nearestImage(dx, dy);
                dvy = b.vy - a.vy;
            } else {
                dx = (b.x + b.vx * dt) - a.x;
                dy = (b.y + b.vy * dt - (g * dt * dt) / 2) - a.y;
                dvy = (b.vy - g * dt) - a.vy;
            }
            const double dvx = b.vx - a.vx;
            // Closing (p < 0) on a course that meets (disc > 0): the earlier root of
            // |d + dv s| = 2R, in the form without cancellation; touching or overlapping by
            // round-off (c <= 0) gives 0, now.
            const double p = dx * dvx + dy * dvy;
            double contact = contactSq;
            if constexpr (Mixed) {
                const double sum = radiusSlot[i] + radiusSlot[j];
                contact = sum * sum;
            }
            const double c = dx * dx + dy * dy - contact;
            const double v2 = dvx * dvx + dvy * dvy;
            const double disc = p * p - v2 * c;
            // Most neighbours are moving apart or pass by: the root only for the others
            // (closing, p < 0, on a course that meets, disc > 0), and only when even its lower
            // bound c / (-2p) comes before the best so far and before the neighbour's own next
            // event. One test, not four: which way each neighbour goes cannot be guessed.
#ifdef __wasm__
            // The same test as four comparisons in one word (the engines make a branch of
            // each minimum of two doubles); the bounds' minimum splits exactly, -2p being > 0.
            {
                uint32_t go = (-p > 0) & (disc > 0) & (-2 * p * best - c > 0) &
                              (-2 * p * (b.tEvent - t0) - c > 0);
                opaque(go);
                if (!go) continue;
            }
#else
            if (!(minOf(minOf(-p, disc), -2 * p * minOf(best, b.tEvent - t0) - c) > 0)) continue;
#endif
            double s = c / (std::sqrt(disc) - p);
#ifdef __wasm__
            s = chosen(s > 0, s, 0.0);
            const bool earlier = (s < best) & (t0 + s <= b.tEvent);
            best = chosen(earlier, s, best);
#else
            s = s > 0 ? s : 0.0;
            const bool earlier = s < best && t0 + s <= b.tEvent;
            best = earlier ? s : best;
#endif
            event = earlier ? Event::withDisk(j) : event;
        }
        return Contact{best, event};
    }
    // Disk i's next event, it being brought up to now: leaving its shell, a wall, or the
    // earliest contact with a listed disk that comes before that disk's own next event (which
    // predicts the pair again anyway).
    void predict(uint32_t i) {
        if (box().periodic) {
            if (mixed) {
                predictIn<true, true>(i);
            } else {
                predictIn<true, false>(i);
            }
        } else if (mixed) {
            predictIn<false, true>(i);
        } else {
            predictIn<false, false>(i);
        }
    }
    // A periodic box has no walls and no pull: its terms in g drop out (they are exact
    // zeros there, so the times are the same to the bit).
    template <bool Periodic, bool Mixed>
    void predictIn(uint32_t i) {
        Disk& a = disks[i];
        const double g = motion.gravity;
        const double delta = shells.delta();
        const Point shell = shells.centre(i);
        double ox = a.x - shell.x, oy = a.y - shell.y;
        box().nearestImage(ox, oy);
        Contact next{0.0, Event::shell()};
        if constexpr (Periodic) {
            next.time = freeExitTime(ox, a.vx, delta);
            const double sy = freeExitTime(oy, a.vy, delta);
            if (sy < next.time) next.time = sy;
        } else {
#ifdef __wasm__
            // The same times without their branches (exitTime's is the free one's without a
            // pull), the earlier chosen.
            const double sx = freeExitTime(ox, a.vx, delta);
            const double sy =
                g == 0 ? freeExitTime(oy, a.vy, delta) : exitTime(oy, a.vy, g, -delta, delta).time;
            next.time = chosen(sy < sx, sy, sx);
#else
            next.time = exitTime(ox, a.vx, 0.0, -delta, delta).time;
            const double sy = exitTime(oy, a.vy, g, -delta, delta).time;
            if (sy < next.time) next.time = sy;
#endif
            if (general) {
                next = generalWalls(i, next);
            } else {
                // A wall can come first only where the shell reaches past its line.
                if (shell.x - delta <= lineXMin || shell.x + delta >= lineXMax) {
                    const Exit e = exitTime(a.x, a.vx, 0.0, lineXMin, lineXMax);
                    if (e.time <= next.time)
                        next = {e.time, Event::wall(e.upper ? WALL_RIGHT : WALL_LEFT)};
                }
                if (shell.y - delta <= lineYMin || shell.y + delta >= lineYMax) {
                    const Exit e = exitTime(a.y, a.vy, g, lineYMin, lineYMax);
                    if (e.time <= next.time)
                        next = {e.time, Event::wall(e.upper ? WALL_TOP : WALL_BOTTOM)};
                }
            }
        }
        const double t0 = now;
        if constexpr (Periodic) {
            if (shells.awayFromEdges(a.x, a.y)) {
                next = earliestPair<false, false, Mixed>(i, t0, next);
            } else {
                next = earliestPair<true, false, Mixed>(i, t0, next);
            }
        } else {
            next = earliestPair<false, true, Mixed>(i, t0, next);
        }
        const Event event = next.event;
        a.event = next.time < NEVER ? event : Event::none();
        // The partner's counter read without a branch.
        const uint32_t counter = disks[event.isDisk() ? event.disk() : i].counter;
        a.partnerCounter = event.isDisk() ? counter : 0;
        a.tEvent = t0 + next.time;
    }
    // The first s >= 0 at which p + v s - g s^2 / 2 comes down to 0 (p >= 0 by rights).
    static double fallTime(double p, double v, double g) {
        p = maxOf(p, 0.0);
        if (g == 0) return v < 0 ? p / -v : NEVER;
        if (g > 0) {
            const double s = std::sqrt(v * v + 2 * g * p);
            if (v <= 0) {
                const double den = s - v;
                return den > 0 ? 2 * p / den : 0.0;
            }
            return (v + s) / g;
        }
        // Pushed away from the line: reached only when closing fast enough.
        const double disc = v * v + 2 * g * p;
        if (!(v < 0) || disc < 0) return NEVER;
        return 2 * p / (std::sqrt(disc) - v);
    }
    // When a disk at d (from a point) moving at v comes within r of the point; NEVER when not
    // closing on a course that meets.
    static double pointTime(double dx, double dy, double vx, double vy, double r) {
        const double p = dx * vx + dy * vy;
        const double c = dx * dx + dy * dy - r * r;
        const double v2 = vx * vx + vy * vy;
        const double disc = p * p - v2 * c;
        if (!(p < 0) || !(disc > 0)) return NEVER;
        const double s = c / (std::sqrt(disc) - p);
        return s > 0 ? s : 0.0;
    }
    // The walls (each a line moving at its own speed, the centre's line R_i inside it) and the
    // divider, for any disk: no shell test, since a moving wall may reach any shell.
    Contact generalWalls(uint32_t i, Contact next) const {
        const Disk& a = disks[i];
        const double r = radiusOf(i), g = motion.gravity;
        auto take = [&](double s, int wall) {
            if (s <= next.time) next = {s, Event::wall(wall)};
        };
        {
            const double v = a.vx - wallVel[WALL_LEFT];
            if (v < 0) take(maxOf((a.x - (wallAt(WALL_LEFT, now) + r)) / -v, 0.0), WALL_LEFT);
        }
        {
            const double v = a.vx - wallVel[WALL_RIGHT];
            if (v > 0) take(maxOf(((wallAt(WALL_RIGHT, now) - r) - a.x) / v, 0.0), WALL_RIGHT);
        }
        take(fallTime(a.y - (wallAt(WALL_BOTTOM, now) + r), a.vy - wallVel[WALL_BOTTOM], g),
             WALL_BOTTOM);
        take(fallTime((wallAt(WALL_TOP, now) - r) - a.y, wallVel[WALL_TOP] - a.vy, -g), WALL_TOP);
        if (dividerOn) {
            // A face is hit where the centre reaches R_i from it off the hole; inside the hole
            // only the hole's edges can be.
            const double lo = dividerX - r, hi = dividerX + r;
            double s = NEVER;
            if (a.x <= lo && a.vx > 0) s = (lo - a.x) / a.vx;
            if (a.x >= hi && a.vx < 0) s = (hi - a.x) / a.vx;
            if (s < NEVER) {
                const double y = a.y + a.vy * s;
                if (!(y > holeLo && y < holeHi)) take(s, WALL_DIVIDER);
            }
            if (holeHi > holeLo) {
                take(pointTime(a.x - dividerX, a.y - holeLo, a.vx, a.vy, r), WALL_HOLE_LOW);
                take(pointTime(a.x - dividerX, a.y - holeHi, a.vx, a.vy, r), WALL_HOLE_HIGH);
            }
        }
        return next;
    }
    // A Gaussian of unit variance from the run's generator (Box-Muller).
    double gaussian() {
        const double u = 1.0 - random.uniform();  // (0, 1]
        const double angle = 2 * std::numbers::pi * random.uniform();
        return std::sqrt(-2 * std::log(u)) * std::cos(angle);
    }
    // A hit carried out by the general rule: a moving wall gives 2u - v along its normal (and
    // does the work), a wall at a temperature gives a velocity drawn from its flux law (and
    // the heat), the divider reflects, a hole's edge reflects about the line to the centre.
    void hitGeneral(uint32_t i, int wall) {
        Disk& a = disks[i];
        const double r = radiusOf(i), m = massOf(i);
        if (wall == WALL_DIVIDER) {
            impulse[WALL_DIVIDER] += m * 2 * a.vx;
            a.vx = -a.vx;
            a.x = a.x < dividerX ? minOf(a.x, dividerX - r) : maxOf(a.x, dividerX + r);
        } else if (wall == WALL_HOLE_LOW || wall == WALL_HOLE_HIGH) {
            const double dx = a.x - dividerX, dy = a.y - (wall == WALL_HOLE_LOW ? holeLo : holeHi);
            const double d2 = dx * dx + dy * dy;
            const double f = d2 > 0 ? 2 * (a.vx * dx + a.vy * dy) / d2 : 0.0;
            if (f < 0) {
                impulse[wall] += m * f * dx;
                a.vx -= f * dx;
                a.vy -= f * dy;
            }
        } else {
            const bool across = wall <= WALL_RIGHT;
            double& v = across ? a.vx : a.vy;
            double& t = across ? a.vy : a.vx;
            const double outward = (wall == WALL_LEFT || wall == WALL_BOTTOM) ? -1.0 : 1.0;
            const double u = wallVel[wall];
            const double before = outward * v;
            const double energyBefore = m * (v * v + t * t) / 2;
            if (wallKT[wall] > 0) {
                const double kT = wallKT[wall];
                const double uniform = 1.0 - random.uniform();  // (0, 1]
                const double normal = std::sqrt(-2 * kT / m * std::log(uniform));
                const double tangent = std::sqrt(kT / m) * gaussian();
                const double was = v;
                v = u - outward * normal;
                t = tangent;
                // A moving bath does work (its force times its speed); the rest is heat.
                const double done = u * m * (v - was);
                work += done;
                heat += m * (v * v + t * t) / 2 - energyBefore - done;
            } else {
                v = 2 * u - v;
                work += m * (v * v + t * t) / 2 - energyBefore;
                const double gravity = motion.gravity;
                const bool floor =
                    (gravity > 0 && wall == WALL_BOTTOM) || (gravity < 0 && wall == WALL_TOP);
                if (floor && u == 0) {
                    const double floorSide = gravity > 0 ? 1.0 : -1.0;
                    const double least =
                        std::sqrt(2 * std::fabs(gravity) * MIN_FLOOR_BOUNCE_RISE * r);
                    if (floorSide * a.vy < least) a.vy = floorSide * least;
                }
            }
            impulse[wall] += m * (before - outward * v);
            kindImpulse[8 * kindSlot[i] + static_cast<unsigned>(wall)] +=
                m * (before - outward * v);
            a.x = std::clamp(a.x, wallAt(WALL_LEFT, now) + r, wallAt(WALL_RIGHT, now) - r);
            a.y = std::clamp(a.y, wallAt(WALL_BOTTOM, now) + r, wallAt(WALL_TOP, now) - r);
            if (observer != nullptr) observer->wallHit(ids[i], wall, before, outward * v);
        }
        ++a.counter;
        ++stats.wallHits;
    }

    void reschedule(uint32_t i) {
        calendar.remove(i);
        predict(i);
        calendarInsert(i);
    }

    // --- events ---------------------------------------------------------------------------

    void collide(uint32_t i, uint32_t j) {
        Disk& a = disks[i];
        Disk& b = disks[j];
        double dx = b.x - a.x, dy = b.y - a.y;
        box().nearestImage(dx, dy);
        const double dvx = b.vx - a.vx, dvy = b.vy - a.vy;
        const double p = dx * dvx + dy * dvy;
        const double distSq = dx * dx + dy * dy;
        // About the actual line of centres: momentum and energy kept whatever the round-off.
        if (mixed && p < 0 && distSq > 0) {
            // Impulse 2 m_a m_b / (m_a + m_b) (dv . n) n.
            const double ma = massSlot[i], mb = massSlot[j];
            const double f = p / distSq;
            const double fa = 2 * mb / (ma + mb) * f, fb = 2 * ma / (ma + mb) * f;
            a.vx = a.vx + fa * dx;
            a.vy = a.vy + fa * dy;
            b.vx = b.vx - fb * dx;
            b.vy = b.vy - fb * dy;
            if (observer != nullptr)
                observer->pairCollision(ids[i], ids[j], -mb * fb * dx, -mb * fb * dy, dx, dy);
        } else if (p < 0 && distSq > 0) {
            const double f = p / distSq;
            a.vx = a.vx + f * dx;
            a.vy = a.vy + f * dy;
            b.vx = b.vx - f * dx;
            b.vy = b.vy - f * dy;
            if (observer != nullptr)
                observer->pairCollision(ids[i], ids[j], -mass * f * dx, -mass * f * dy, dx, dy);
        } else if (observer != nullptr) {
            observer->pairCollision(ids[i], ids[j], 0.0, 0.0, dx, dy);
        }
        ++a.counter;
        ++b.counter;
        ++stats.pairCollisions;
    }
    void reflect(uint32_t i, int wall) {
        Disk& a = disks[i];
        const double gravity = motion.gravity;
        double& v = wall <= WALL_RIGHT ? a.vx : a.vy;
        const double outward = (wall == WALL_LEFT || wall == WALL_BOTTOM) ? -1.0 : 1.0;
        const double before = outward * v;
        v = -v;
        // Reflected on the line it reached, never beyond it.
        a.x = std::clamp(a.x, lineXMin, lineXMax);
        a.y = std::clamp(a.y, lineYMin, lineYMax);
        const double floorSide = gravity > 0 ? 1.0 : -1.0;
        const bool floor =
            (gravity > 0 && wall == WALL_BOTTOM) || (gravity < 0 && wall == WALL_TOP);
        if (floor) {
            const double least = std::sqrt(2 * std::fabs(gravity) * MIN_FLOOR_BOUNCE_RISE * radius);
            if (floorSide * a.vy < least) a.vy = floorSide * least;
        }
        ++a.counter;
        ++stats.wallHits;
        impulse[wall] += mass * (before - outward * v);
        kindImpulse[static_cast<unsigned>(wall)] += mass * (before - outward * v);
        if (observer != nullptr) observer->wallHit(ids[i], wall, before, outward * v);
    }
    void rebuildShell(uint32_t i) {
        shells.rebuild(i, disks);
        ++stats.listRebuilds;
    }
    void carryOut(uint32_t i) {
        Disk& a = disks[i];
        const Event event = a.event;
        ++stats.events;
        if (event.isDisk()) {
            const uint32_t partner = event.disk();
            Disk& b = disks[partner];
            bringUp(a);
            if (b.counter != a.partnerCounter) {
                ++stats.staleEvents;
                predict(i);
                calendarInsert(i);
                return;
            }
            bringUp(b);
            collide(i, partner);
            predict(i);
            calendarInsert(i);
            reschedule(partner);
        } else if (event.kind() == EventKind::Shell) {
            bringUp(a);
            rebuildShell(i);
            predict(i);
            calendarInsert(i);
            return;
        } else if (event.kind() == EventKind::Wall) {
            bringUp(a);
            if (general || thermal) {
                hitGeneral(i, event.wall());
            } else {
                reflect(i, event.wall());
            }
            predict(i);
            calendarInsert(i);
        }
        if (observer != nullptr) observer->afterEvent();
    }

    // The starts other than one kind at equilibrium. Equilibrium: components Gaussian with
    // variance kT / m, no net momentum within each group (the whole gas, or each half when
    // hot and cold), each group scaled to its energy. Equal speed and jet: one speed for all,
    // so that the mean kinetic energy is kT (the heavy start hotter).
    void startVelocities(const ManyGasDef& def) {
        const StartKind kind = def.startKind;
        if (kind == StartKind::EqualSpeed || kind == StartKind::Jet) {
            double massSum = 0;
            for (uint32_t i = 0; i < n; ++i) massSum += massOf(i);
            const double wanted = def.kineticEnergy > 0 ? def.kineticEnergy : n * def.kT;
            const double speed = std::sqrt(2 * wanted / massSum);
            for (uint32_t i = 0; i < n; ++i) {
                const double angle =
                    kind == StartKind::Jet ? 0.0 : 2 * std::numbers::pi * random.uniform();
                disks[i].vx = speed * std::cos(angle);
                disks[i].vy = speed * std::sin(angle);
            }
            return;
        }
        const bool split = kind == StartKind::HotCold;
        const double middle = box().width / 2;
        for (int group = 0; group < (split ? 2 : 1); ++group) {
            auto in = [&](uint32_t i) { return !split || ((disks[i].x < middle) == (group == 0)); };
            double px = 0, py = 0, massSum = 0, kinetic = 0;
            uint32_t count = 0;
            for (uint32_t i = 0; i < n; ++i) {
                if (!in(i)) continue;
                const double u = 1.0 - random.uniform();  // (0, 1]
                const double angle = 2 * std::numbers::pi * random.uniform();
                const double size = std::sqrt(-2 * std::log(u) / massOf(i));
                disks[i].vx = size * std::cos(angle);
                disks[i].vy = size * std::sin(angle);
                px += massOf(i) * disks[i].vx;
                py += massOf(i) * disks[i].vy;
                massSum += massOf(i);
                ++count;
            }
            for (uint32_t i = 0; i < n; ++i) {
                if (!in(i)) continue;
                if (count >= 2) {
                    disks[i].vx -= px / massSum;
                    disks[i].vy -= py / massSum;
                }
                kinetic += massOf(i) * (disks[i].vx * disks[i].vx + disks[i].vy * disks[i].vy) / 2;
            }
            const double kT = split ? (group == 0 ? def.kTLeft : def.kTRight) : def.kT;
            const double wanted = !split && def.kineticEnergy > 0 ? def.kineticEnergy : count * kT;
            const double scale = kinetic > 0 ? std::sqrt(wanted / kinetic) : 0.0;
            for (uint32_t i = 0; i < n; ++i) {
                if (!in(i)) continue;
                disks[i].vx *= scale;
                disks[i].vy *= scale;
            }
        }
    }

    // Before a frame: a wall moving inward that would bring the disks on its side past
    // PISTON_MAX_PACKING in this frame (or within 2R of the facing wall or the divider) stops
    // where it is, and says so.
    void stopPistons() {
        if (!moving) return;
        const double end = now + frameTime;
        bool stopped = false;
        for (int w = WALL_LEFT; w <= WALL_TOP; ++w) {
            const bool inward =
                (w == WALL_LEFT || w == WALL_BOTTOM) ? wallVel[w] > 0 : wallVel[w] < 0;
            if (!inward) continue;
            double left = wallAt(WALL_LEFT, end), right = wallAt(WALL_RIGHT, end);
            const double bottom = wallAt(WALL_BOTTOM, end), top = wallAt(WALL_TOP, end);
            const bool half = dividerOn && w <= WALL_RIGHT;
            if (half && w == WALL_LEFT) right = dividerX;
            if (half && w == WALL_RIGHT) left = dividerX;
            double covered = 0;
            for (uint32_t i = 0; i < n; ++i) {
                if (half && (seen(disks[i]).x < dividerX) != (w == WALL_LEFT)) continue;
                const double r = radiusOf(i);
                covered += std::numbers::pi * r * r;
            }
            const double area = (right - left) * (top - bottom);
            const bool tooClose = !(right - left > 2 * radius * (1 + 1e-6)) ||
                                  !(top - bottom > 2 * radius * (1 + 1e-6));
            if (tooClose || !(covered <= PISTON_MAX_PACKING * area)) {
                if (!stopped) fixWalls();
                stopped = true;
                wallVel[w] = 0;
                wallStopped[w] = true;
            }
        }
        if (stopped) {
            settle();
            resync();
        }
    }

    // The shells and their grid over the box as it is now (walls may have moved since the
    // start: the grid reaches from 0 to the right and top walls, cells clamping beyond).
    bool boxMoved = false;
    void setUpShells() {
        const double reach = 2 * radius + 2 * shellDelta;  // a list's reach along an axis
        const double w = box().periodic ? box().width : maxOf(wallAt(WALL_RIGHT, now), reach);
        const double h = box().periodic ? box().height : maxOf(wallAt(WALL_TOP, now), reach);
        const double cellsX = std::floor(w / reach), cellsY = std::floor(h / reach);
        // Sparse boxes do not need a cell per reach: about one cell per disk is enough.
        const double most = maxOf(std::floor(std::sqrt(static_cast<double>(n))) * 2, 3.0);
        Box grid = box();
        if (!grid.periodic) {
            grid.width = w;
            grid.height = h;
            grid.halfW = w / 2;
            grid.halfH = h / 2;
            motion.box = grid;
        }
        shells.setUp(n, radius, shellDelta,
                     static_cast<uint32_t>(maxOf(1.0, std::fmin(cellsX, most))),
                     static_cast<uint32_t>(maxOf(1.0, std::fmin(cellsY, most))), grid);
    }

    // --- resync ---------------------------------------------------------------------------

    // Every disk brought to now, the clocks restarted from 0, the disks renumbered along a
    // Hilbert curve through the box (neighbours near in memory), lists, cells and calendar
    // built afresh.
    void resync() {
        for (Disk& d : disks) bringUp(d);
        if (!box().periodic) {
            fixWalls();
            for (int w = WALL_LEFT; w <= WALL_TOP; ++w) wallSince[w] = 0;
        }
        origin += now;
        now = 0;
        if (boxMoved) setUpShells();
        renumber();
        for (Disk& d : disks) {
            d.t = 0;
            d.counter = 0;
            d.tEvent = NEVER;
        }
        shells.buildAll(disks);
        for (uint32_t i = 0; i < n; ++i) predict(i);
        buildCalendar();
        eventsSinceResync = 0;
        ++stats.resyncs;
    }
    // The distance along a Hilbert curve of the cell (x, y) of a side-by-side grid of
    // 2^order cells.
    static uint64_t hilbert(uint32_t x, uint32_t y, uint32_t order) {
        const uint32_t side = 1u << order;
        uint64_t d = 0;
        for (uint32_t s = side / 2; s > 0; s /= 2) {
            const uint32_t rx = (x & s) > 0 ? 1 : 0, ry = (y & s) > 0 ? 1 : 0;
            d += static_cast<uint64_t>(s) * s * ((3 * rx) ^ ry);
            if (ry == 0) {
                if (rx == 1) {
                    x = side - 1 - x;
                    y = side - 1 - y;
                }
                std::swap(x, y);
            }
        }
        return d;
    }
    void renumber() {
        constexpr uint32_t ORDER = 16;
        const double scaleX = 65535.0 / box().width, scaleY = 65535.0 / box().height;
        std::vector<std::pair<uint64_t, uint32_t>> keys(n);
        for (uint32_t i = 0; i < n; ++i) {
            const auto qx = static_cast<uint32_t>(std::clamp(disks[i].x * scaleX, 0.0, 65535.0));
            const auto qy = static_cast<uint32_t>(std::clamp(disks[i].y * scaleY, 0.0, 65535.0));
            keys[i] = {hilbert(qx, qy, ORDER), i};
        }
        std::sort(keys.begin(), keys.end());
        std::vector<Disk> sorted(n);
        std::vector<uint32_t> sortedIds(n);
        for (uint32_t k = 0; k < n; ++k) {
            sorted[k] = disks[keys[k].second];
            sortedIds[k] = ids[keys[k].second];
        }
        disks.swap(sorted);
        ids.swap(sortedIds);
        if (mixed) {
            std::vector<uint8_t> kind(n);
            std::vector<double> m(n), r(n);
            for (uint32_t k = 0; k < n; ++k) {
                kind[k] = kindSlot[keys[k].second];
                m[k] = massSlot[keys[k].second];
                r[k] = radiusSlot[keys[k].second];
            }
            kindSlot.swap(kind);
            massSlot.swap(m);
            radiusSlot.swap(r);
        }
        for (uint32_t k = 0; k < n; ++k) slotOf[ids[k]] = k;
    }

    // Every disk now, in stable order: positions, or velocities.
    template <typename Real>
    void read(Real* a, Real* b, bool velocity) const {
        for (uint32_t k = 0; k < n; ++k) {
            const DiskNow s = seen(disks[k]);
            const uint32_t id = ids[k];
            a[id] = static_cast<Real>(velocity ? s.vx : s.x);
            b[id] = static_cast<Real>(velocity ? s.vy : s.y);
        }
    }

    // The fetches are always inlined: to the compiler a function of nothing but prefetches
    // changes nothing, and a call to it is dropped (a large gas ran slower for it).
    [[gnu::always_inline]] void fetchAhead(uint32_t i) const {
        __builtin_prefetch(&disks[i]);
        shells.fetch(i);
    }
    [[gnu::always_inline]] void fetchNeighbours(uint32_t i) const {
        const uint32_t* list = shells.listOf(i);
        for (uint32_t k = 0, count = disks[i].listCount; k < count; ++k)
            __builtin_prefetch(&disks[list[k]]);
    }
    // The next block's disks (and in a large gas their lists) fetched, a step per event, before
    // the block becomes the current one.
    void walkNextBlock() {
        const uint32_t walker = calendar.walkNextBlock();
        if (walker != NONE) {
            if (deepFetch) {
                fetchAhead(walker);
            } else {
                __builtin_prefetch(&disks[walker]);
            }
        }
    }
    void advance(double span) {
        double end = now + span;
        uint64_t done = 0;
        for (;;) {
            const uint32_t i = calendar.first(CalendarSource{*this});
            if (i == NONE || !(disks[i].tEvent <= end)) break;
            if (done++ == maxEventsPerFrame) {
                // Too many events for one frame: it ends at the last one carried out.
                ++stats.framesCutShort;
                end = now;
                break;
            }
            calendar.removeFirst();
            // Fetched while this event is carried out: the next event's disks and lists, and
            // in a gas larger than the caches (whose lists were fetched when their block
            // became the current one) their neighbours.
            const BlockCalendar::Entry next = calendar.next();
            if (next.disk != NONE) {
                if (deepFetch) {
                    fetchNeighbours(next.disk);
                    if (next.companion != next.disk) fetchNeighbours(next.companion);
                } else {
                    fetchAhead(next.disk);
                    fetchAhead(next.companion);
                }
            }
            walkNextBlock();
            now = maxOf(now, disks[i].tEvent);
            carryOut(i);
            if (++eventsSinceResync >= RESYNC_EVENTS_PER_DISK * n) {
                const double at = now;
                resync();
                end -= at;
            }
        }
        now = end;
        stats.time = origin + now;
    }
};

// ------------------------------------------------------------------------------------------

const char* startErrorText(StartError error) {
    switch (error) {
        case StartError::None:
            return "no error";
        case StartError::NoDisks:
            return "the disk count must be 1 to 16777216";
        case StartError::BadRadius:
            return "the radius must be a finite number above 0";
        case StartError::BadMass:
            return "the mass must be a finite number above 0";
        case StartError::BadBox:
            return "the box sides (or the packing) cannot make a box";
        case StartError::BoxTooSmall:
            return "the box leaves the disks no room to move (a periodic box needs three "
                   "neighbour cells a side, walls more than 2R apart and room around the lattice)";
        case StartError::TooDense:
            return "the disks do not fit in the box without overlapping";
        case StartError::BadTemperature:
            return "kT and the kinetic energy must be finite and not negative";
        case StartError::BadGravity:
            return "gravity must be finite, and 0 in a periodic box";
        case StartError::BadFrameTime:
            return "the frame time must be finite and not negative";
        case StartError::BadSpecies:
            return "every kind of disk needs at least one disk (255 kinds at most)";
        case StartError::BadDivider:
            return "a divider needs walls, no gravity and a hole narrower than the box";
    }
    return "unknown error";
}

double boxSideFor(uint32_t n, double radius, double packing) {
    if (n == 0 || !(radius > 0) || !std::isfinite(radius) || !(packing > 0) || !(packing < 1))
        return 0.0;
    const double side =
        std::sqrt(static_cast<double>(n) * std::numbers::pi * radius * radius / packing);
    return std::isfinite(side) ? side : 0.0;
}

ManyGas::ManyGas() : impl_(std::make_unique<Impl>()) {}
ManyGas::~ManyGas() = default;
ManyGas::ManyGas(ManyGas&&) noexcept = default;
ManyGas& ManyGas::operator=(ManyGas&&) noexcept = default;

StartError ManyGas::start(const ManyGasDef& def) {
    *impl_ = Impl{};
    Impl& g = *impl_;
    // One kind from n, radius and mass, or the kinds given.
    std::vector<Species> kinds = def.species;
    if (kinds.empty()) {
        kinds.push_back(Species{def.n, def.mass, def.radius});
    } else if (kinds.size() > 255) {
        return StartError::BadSpecies;
    }
    uint64_t total = 0;
    double r = 0, covered = 0;
    for (const Species& k : kinds) {
        if (def.species.empty() && (k.count == 0 || k.count > MAX_DISKS))
            return StartError::NoDisks;
        if (k.count == 0) return StartError::BadSpecies;
        if (!std::isfinite(k.radius) || !(k.radius > 0)) return StartError::BadRadius;
        if (!std::isfinite(k.mass) || !(k.mass > 0)) return StartError::BadMass;
        total += k.count;
        r = maxOf(r, k.radius);
        covered += static_cast<double>(k.count) * std::numbers::pi * k.radius * k.radius;
    }
    if (total > MAX_DISKS) return StartError::NoDisks;
    const auto n = static_cast<uint32_t>(total);
    const bool mixed = kinds.size() > 1;
    if (!std::isfinite(def.kT) || def.kT < 0 || !std::isfinite(def.kineticEnergy) ||
        def.kineticEnergy < 0)
        return StartError::BadTemperature;
    if (def.startKind == StartKind::HotCold && (!std::isfinite(def.kTLeft) || def.kTLeft < 0 ||
                                                !std::isfinite(def.kTRight) || def.kTRight < 0))
        return StartError::BadTemperature;
    if (!std::isfinite(def.gravity) || (def.periodic && def.gravity != 0))
        return StartError::BadGravity;
    if (!std::isfinite(def.frameTime) || def.frameTime < 0) return StartError::BadFrameTime;
    double width = def.width, height = def.height;
    if (width == 0 || height == 0) {
        double side = 0;
        if (!mixed) {
            side = boxSideFor(n, r, def.packing);
        } else if (def.packing > 0 && def.packing < 1) {
            side = std::sqrt(covered / def.packing);
            if (!std::isfinite(side)) side = 0;
        }
        if (side == 0) return StartError::BadBox;
        if (width == 0) width = side;
        if (height == 0) height = side;
    }
    if (!std::isfinite(width) || !std::isfinite(height) || !(width > 0) || !(height > 0))
        return StartError::BadBox;
    if (!def.periodic && (!(width > 2 * r) || !(height > 2 * r))) return StartError::BoxTooSmall;
    const double middle = width / 2;
    if (def.divider && (def.periodic || def.gravity != 0 || !std::isfinite(def.hole) ||
                        def.hole < 0 || !(def.hole < height)))
        return StartError::BadDivider;
    if (def.divider && !(middle > 2 * r)) return StartError::BoxTooSmall;

    // The sites: over the whole box, or over each half (the divider's, or the left half's
    // start). A kind per half goes with the halves.
    const bool leftOnly = def.startKind == StartKind::LeftHalf;
    const bool halves = def.divider || leftOnly;
    LatticeSites sites;
    uint32_t leftCount = n;
    if (halves) {
        if (!leftOnly)
            leftCount = mixed && def.placement == Placement::Halves ? kinds[0].count : n - n / 2;
        sites = triangularLattice(leftCount, r, middle, height, false);
        if (leftCount < n) {
            const LatticeSites right = triangularLattice(n - leftCount, r, middle, height, false);
            for (std::size_t k = 0; k < right.x.size(); ++k) {
                sites.x.push_back(right.x[k] + middle);
                sites.y.push_back(right.y[k]);
            }
            sites.spacing = minOf(sites.spacing, right.spacing);
        }
    } else {
        sites = triangularLattice(n, r, width, height, def.periodic);
    }
    if (!(sites.spacing >= 2 * r) || sites.x.size() != n) return StartError::TooDense;
    // Disks touching between walls have no room to move: a frame would never end.
    if (!def.periodic && sites.spacing <= 2 * r * (1 + 1e-12)) return StartError::BoxTooSmall;

    // The shells sized for the room between the disks; a periodic box keeps three cells a side.
    double delta = shellHalfSideFor(r, sites.spacing, n);
    if (def.periodic) delta = std::fmin(delta, (std::fmin(width, height) / 3 - 2 * r) / 2);
    delta = std::fmax(delta, SHELL_HALF_SIDE * r);
    const double reach = 2 * r + 2 * delta;  // a list's reach along an axis
    const double cellsX = std::floor(width / reach), cellsY = std::floor(height / reach);
    if (def.periodic && (cellsX < 3 || cellsY < 3)) return StartError::BoxTooSmall;

    g.n = n;
    g.radius = r;
    g.mass = kinds[0].mass;
    g.kinds = kinds;
    g.mixed = mixed;
    g.kindImpulse.assign(8 * kinds.size(), 0.0);
    g.motion.box = Box{width, height, width / 2, height / 2, def.periodic};
    g.motion.gravity = def.gravity;
    g.frameTime = def.frameTime;
    g.observer = def.observer;
    g.deepFetch = n >= Impl::DEEP_FETCH_DISKS;
    g.contactSq = 4 * r * r;
    g.maxEventsPerFrame = def.maxEventsPerFrame > 0
                              ? def.maxEventsPerFrame
                              : std::max(MIN_EVENTS_PER_FRAME, EVENTS_PER_DISK_PER_FRAME * n);
    g.wallPos[WALL_LEFT] = 0;
    g.wallPos[WALL_RIGHT] = width;
    g.wallPos[WALL_BOTTOM] = 0;
    g.wallPos[WALL_TOP] = height;
    g.hasDivider = g.dividerOn = def.divider;
    g.dividerX = middle;
    g.holeLo = height / 2 - def.hole / 2;
    g.holeHi = height / 2 + def.hole / 2;
    if (!(def.hole > 0)) g.holeLo = g.holeHi = height / 2;
    g.settle();
    g.shellDelta = delta;
    g.setUpShells();

    // Each site's kind: in order (a kind per half, or on the whole box sorted along x), or
    // shuffled.
    g.kindSlot.assign(n, 0);
    g.random = Xoshiro256(def.seed);
    Xoshiro256& random = g.random;
    if (mixed) {
        std::vector<uint8_t> kind;
        for (std::size_t k = 0; k < kinds.size(); ++k)
            kind.insert(kind.end(), kinds[k].count, static_cast<uint8_t>(k));
        if (def.placement == Placement::Mixed) {
            for (uint32_t k = n - 1; k > 0; --k) {
                const auto pick = static_cast<uint32_t>(random.uniform() * (k + 1));
                std::swap(kind[k], kind[std::min(pick, k)]);
            }
            g.kindSlot = kind;
        } else if (halves) {
            g.kindSlot = kind;
        } else {
            std::vector<uint32_t> order(n);
            for (uint32_t k = 0; k < n; ++k) order[k] = k;
            std::stable_sort(order.begin(), order.end(),
                             [&](uint32_t p, uint32_t q) { return sites.x[p] < sites.x[q]; });
            for (uint32_t k = 0; k < n; ++k) g.kindSlot[order[k]] = kind[k];
        }
        g.massSlot.resize(n);
        g.radiusSlot.resize(n);
        for (uint32_t k = 0; k < n; ++k) {
            g.massSlot[k] = kinds[g.kindSlot[k]].mass;
            g.radiusSlot[k] = kinds[g.kindSlot[k]].radius;
        }
    }

    g.disks.assign(g.n, Disk{});
    for (uint32_t i = 0; i < g.n; ++i) {
        g.disks[i].x = sites.x[i];
        g.disks[i].y = sites.y[i];
    }
    const StartKind kind = def.startKind;
    if (!mixed && (kind == StartKind::Equilibrium || kind == StartKind::LeftHalf)) {
        // Velocities: Gaussian components (Box-Muller), no net momentum, scaled to the energy.
        double sumX = 0, sumY = 0;
        for (uint32_t i = 0; i < g.n; ++i) {
            const double u = 1.0 - random.uniform();  // (0, 1]
            const double angle = 2 * std::numbers::pi * random.uniform();
            const double size = std::sqrt(-2 * std::log(u));
            Disk& d = g.disks[i];
            d.vx = size * std::cos(angle);
            d.vy = size * std::sin(angle);
            sumX += d.vx;
            sumY += d.vy;
        }
        double kinetic = 0;
        for (Disk& d : g.disks) {
            if (g.n >= 2) {
                d.vx -= sumX / g.n;
                d.vy -= sumY / g.n;
            }
            kinetic += d.vx * d.vx + d.vy * d.vy;
        }
        kinetic *= g.mass / 2;
        const double wanted = def.kineticEnergy > 0 ? def.kineticEnergy : g.n * def.kT;
        const double scale = kinetic > 0 ? std::sqrt(wanted / kinetic) : 0.0;
        for (Disk& d : g.disks) {
            d.vx *= scale;
            d.vy *= scale;
        }
    } else {
        g.startVelocities(def);
    }
    g.ids.resize(g.n);
    g.slotOf.resize(g.n);
    for (uint32_t i = 0; i < g.n; ++i) g.ids[i] = g.slotOf[i] = i;
    g.resync();
    g.stats.resyncs = 0;
    return StartError::None;
}

void ManyGas::advanceFrame() {
    if (impl_->n == 0) return;
    impl_->stopPistons();
    impl_->advance(impl_->frameTime);
}

bool ManyGas::setWallSpeed(int wall, double speed) {
    Impl& g = *impl_;
    if (g.n == 0 || g.box().periodic || wall < WALL_LEFT || wall > WALL_TOP ||
        !std::isfinite(speed))
        return false;
    // Inward is +x for the left and bottom walls, -x for the others.
    const double along = (wall == WALL_LEFT || wall == WALL_BOTTOM) ? speed : -speed;
    if (along == g.wallVel[wall]) return true;
    g.fixWalls();
    g.wallVel[wall] = along;
    g.wallStopped[wall] = false;
    if (along != 0) g.boxMoved = true;
    g.settle();
    g.resync();
    return true;
}

bool ManyGas::setWallTemperature(int wall, double kT) {
    Impl& g = *impl_;
    if (g.n == 0 || g.box().periodic || wall < WALL_LEFT || wall > WALL_TOP || !std::isfinite(kT) ||
        kT < 0)
        return false;
    g.wallKT[wall] = kT;
    g.settle();
    return true;
}

ManyGas::DividerChange ManyGas::setDivider(bool present) {
    Impl& g = *impl_;
    if (!g.hasDivider) return DividerChange::NoDivider;
    if (present == g.dividerOn) return DividerChange::Done;
    if (present) {
        for (uint32_t i = 0; i < g.n; ++i) {
            const DiskNow d = g.seen(g.disks[i]);
            if (std::fabs(d.x - g.dividerX) < g.radiusOf(i)) return DividerChange::Straddled;
        }
    }
    for (Disk& d : g.disks) g.bringUp(d);
    g.dividerOn = present;
    g.settle();
    g.resync();
    return DividerChange::Done;
}

bool ManyGas::dividerPresent() const {
    return impl_->dividerOn;
}

void ManyGas::reverse() {
    Impl& g = *impl_;
    if (g.n == 0) return;
    for (Disk& d : g.disks) {
        g.bringUp(d);
        d.vx = -d.vx;
        d.vy = -d.vy;
    }
    if (!g.box().periodic) {
        g.fixWalls();
        for (int w = WALL_LEFT; w <= WALL_TOP; ++w) g.wallVel[w] = -g.wallVel[w];
        g.settle();
    }
    g.resync();
}

double ManyGas::wallPosition(int wall) const {
    const Impl& g = *impl_;
    if (wall < WALL_LEFT || wall > WALL_TOP) return 0.0;
    return g.wallAt(wall, g.now);
}
double ManyGas::wallSpeed(int wall) const {
    const Impl& g = *impl_;
    if (wall < WALL_LEFT || wall > WALL_TOP) return 0.0;
    return (wall == WALL_LEFT || wall == WALL_BOTTOM) ? g.wallVel[wall] : -g.wallVel[wall];
}
bool ManyGas::wallStopped(int wall) const {
    return wall >= WALL_LEFT && wall <= WALL_TOP && impl_->wallStopped[wall];
}
double ManyGas::wallTemperature(int wall) const {
    return wall >= WALL_LEFT && wall <= WALL_TOP ? impl_->wallKT[wall] : 0.0;
}
double ManyGas::wallImpulse(int wall) const {
    return wall >= WALL_LEFT && wall <= WALL_HOLE_HIGH ? impl_->impulse[wall] : 0.0;
}
double ManyGas::wallImpulseOfKind(int wall, uint32_t kind) const {
    const Impl& g = *impl_;
    if (wall < WALL_LEFT || wall > WALL_TOP || kind >= g.kinds.size()) return 0.0;
    return g.kindImpulse[8 * kind + static_cast<unsigned>(wall)];
}
double ManyGas::work() const {
    return impl_->work;
}
double ManyGas::heat() const {
    return impl_->heat;
}
uint32_t ManyGas::kinds() const {
    return static_cast<uint32_t>(impl_->kinds.size());
}
uint8_t ManyGas::kindOf(uint32_t i) const {
    const Impl& g = *impl_;
    return i < g.n ? g.kindSlot[g.slotOf[i]] : 0;
}
const Species& ManyGas::species(uint32_t kind) const {
    static const Species none{};
    return kind < impl_->kinds.size() ? impl_->kinds[kind] : none;
}
double ManyGas::kineticEnergyOfKind(uint32_t kind) const {
    const Impl& g = *impl_;
    double sum = 0;
    for (uint32_t k = 0; k < g.n; ++k) {
        if (g.kindSlot[k] != kind) continue;
        const DiskNow s = g.seen(g.disks[k]);
        sum += g.massOf(k) * (s.vx * s.vx + s.vy * s.vy);
    }
    return sum / 2;
}

bool ManyGas::scaleSpeeds(double factor) {
    Impl& g = *impl_;
    if (!std::isfinite(factor)) return false;
    if (g.n == 0) return true;
    for (Disk& d : g.disks) g.bringUp(d);
    for (Disk& d : g.disks) {
        d.vx *= factor;
        d.vy *= factor;
    }
    g.resync();
    return true;
}

bool ManyGas::setGravity(double gravity) {
    Impl& g = *impl_;
    if (!std::isfinite(gravity) || (g.box().periodic && gravity != 0)) return false;
    if (g.n == 0) return true;
    for (Disk& d : g.disks) g.bringUp(d);
    g.motion.gravity = gravity;
    g.resync();
    return true;
}

bool ManyGas::setFrameTime(double frameTime) {
    if (!std::isfinite(frameTime) || frameTime < 0) return false;
    impl_->frameTime = frameTime;
    return true;
}

void ManyGas::setObserver(ManyObserver* observer) {
    impl_->observer = observer;
}

uint32_t ManyGas::size() const {
    return impl_->n;
}
double ManyGas::radius() const {
    return impl_->radius;
}
double ManyGas::mass() const {
    return impl_->mass;
}
double ManyGas::width() const {
    const Impl& g = *impl_;
    if (g.box().periodic) return g.box().width;
    return g.wallAt(WALL_RIGHT, g.now) - g.wallAt(WALL_LEFT, g.now);
}
double ManyGas::height() const {
    const Impl& g = *impl_;
    if (g.box().periodic) return g.box().height;
    return g.wallAt(WALL_TOP, g.now) - g.wallAt(WALL_BOTTOM, g.now);
}
bool ManyGas::periodic() const {
    return impl_->box().periodic;
}
double ManyGas::gravity() const {
    return impl_->motion.gravity;
}
double ManyGas::frameTime() const {
    return impl_->frameTime;
}
const ManyStats& ManyGas::stats() const {
    return impl_->stats;
}

DiskNow ManyGas::disk(uint32_t i) const {
    const Impl& g = *impl_;
    if (i >= g.n) return DiskNow{0, 0, 0, 0};
    return g.seen(g.disks[g.slotOf[i]]);
}

void ManyGas::positions(double* x, double* y) const {
    impl_->read(x, y, false);
}
void ManyGas::positions(float* x, float* y) const {
    impl_->read(x, y, false);
}
void ManyGas::velocities(double* vx, double* vy) const {
    impl_->read(vx, vy, true);
}
void ManyGas::velocities(float* vx, float* vy) const {
    impl_->read(vx, vy, true);
}

double ManyGas::kineticEnergy() const {
    const Impl& g = *impl_;
    if (g.mixed) {
        double total = 0;
        for (uint32_t k = 0; k < g.kinds.size(); ++k) total += kineticEnergyOfKind(k);
        return total;
    }
    double sum = 0;
    for (const Disk& d : g.disks) {
        const DiskNow s = g.seen(d);
        sum += s.vx * s.vx + s.vy * s.vy;
    }
    return sum * g.mass / 2;
}

double ManyGas::potentialEnergy() const {
    const Impl& g = *impl_;
    double sum = 0;
    if (g.mixed) {
        for (uint32_t k = 0; k < g.n; ++k)
            sum += g.massSlot[k] * (g.seen(g.disks[k]).y - g.radiusSlot[k]);
        return sum * g.motion.gravity;
    }
    for (const Disk& d : g.disks) sum += g.seen(d).y - g.radius;
    return sum * g.mass * g.motion.gravity;
}

std::size_t ManyGas::memoryBytes() const {
    const Impl& g = *impl_;
    auto bytes = [](const auto& v) { return v.capacity() * sizeof(v[0]); };
    return sizeof(Impl) + bytes(g.disks) + bytes(g.ids) + bytes(g.slotOf) + g.shells.memoryBytes() +
           g.calendar.memoryBytes();
}

}  // namespace gasbox::many
