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

}  // namespace

// The engine: it drives the disks' motion, their shells and lists, and the calendar, from
// event to event.
struct ManyGas::Impl {
    // The run's values.
    uint32_t n = 0;
    double radius = 0, mass = 1, frameTime = 0;
    Motion motion;  // the box and the pull
    double contactSq = 0;
    double lineXMin = 0, lineXMax = 0, lineYMin = 0, lineYMax = 0;  // the centres' lines
    ManyObserver* observer = nullptr;
    ManyStats stats;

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
    template <bool Wrap, bool Pull>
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
            const double c = dx * dx + dy * dy - contactSq;
            const double v2 = dvx * dvx + dvy * dvy;
            const double disc = p * p - v2 * c;
            // Most neighbours are moving apart or pass by: the root only for the others
            // (closing, p < 0, on a course that meets, disc > 0), and only when even its lower
            // bound c / (-2p) comes before the best so far and before the neighbour's own next
            // event. One test, not four: which way each neighbour goes cannot be guessed.
            if (!(minOf(minOf(-p, disc), -2 * p * minOf(best, b.tEvent - t0) - c) > 0)) continue;
            double s = c / (std::sqrt(disc) - p);
            s = s > 0 ? s : 0.0;
            const bool earlier = s < best && t0 + s <= b.tEvent;
            best = earlier ? s : best;
            event = earlier ? Event::withDisk(j) : event;
        }
        return Contact{best, event};
    }
    // Disk i's next event, it being brought up to now: leaving its shell, a wall, or the
    // earliest contact with a listed disk that comes before that disk's own next event (which
    // predicts the pair again anyway).
    void predict(uint32_t i) {
        if (box().periodic) {
            predictIn<true>(i);
        } else {
            predictIn<false>(i);
        }
    }
    // A periodic box has no walls and no pull: its terms in g drop out (they are exact
    // zeros there, so the times are the same to the bit).
    template <bool Periodic>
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
            next.time = exitTime(ox, a.vx, 0.0, -delta, delta).time;
            const double sy = exitTime(oy, a.vy, g, -delta, delta).time;
            if (sy < next.time) next.time = sy;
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
        const double t0 = now;
        if constexpr (Periodic) {
            if (shells.awayFromEdges(a.x, a.y)) {
                next = earliestPair<false, false>(i, t0, next);
            } else {
                next = earliestPair<true, false>(i, t0, next);
            }
        } else {
            next = earliestPair<false, true>(i, t0, next);
        }
        const Event event = next.event;
        a.event = next.time < NEVER ? event : Event::none();
        // The partner's counter read without a branch.
        const uint32_t counter = disks[event.isDisk() ? event.disk() : i].counter;
        a.partnerCounter = event.isDisk() ? counter : 0;
        a.tEvent = t0 + next.time;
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
        if (p < 0 && distSq > 0) {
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
            reflect(i, event.wall());
            predict(i);
            calendarInsert(i);
        }
        if (observer != nullptr) observer->afterEvent();
    }

    // --- resync ---------------------------------------------------------------------------

    // Every disk brought to now, the clocks restarted from 0, the disks renumbered along a
    // Hilbert curve through the box (neighbours near in memory), lists, cells and calendar
    // built afresh.
    void resync() {
        for (Disk& d : disks) bringUp(d);
        origin += now;
        now = 0;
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
        for (;;) {
            const uint32_t i = calendar.first(CalendarSource{*this});
            if (i == NONE || !(disks[i].tEvent <= end)) break;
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
            return "a periodic box must be at least three neighbour cells wide and high";
        case StartError::TooDense:
            return "the disks do not fit in the box without overlapping";
        case StartError::BadTemperature:
            return "kT and the kinetic energy must be finite and not negative";
        case StartError::BadGravity:
            return "gravity must be finite, and 0 in a periodic box";
        case StartError::BadFrameTime:
            return "the frame time must be finite and not negative";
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
    if (def.n == 0 || def.n > MAX_DISKS) return StartError::NoDisks;
    if (!std::isfinite(def.radius) || !(def.radius > 0)) return StartError::BadRadius;
    if (!std::isfinite(def.mass) || !(def.mass > 0)) return StartError::BadMass;
    if (!std::isfinite(def.kT) || def.kT < 0 || !std::isfinite(def.kineticEnergy) ||
        def.kineticEnergy < 0)
        return StartError::BadTemperature;
    if (!std::isfinite(def.gravity) || (def.periodic && def.gravity != 0))
        return StartError::BadGravity;
    if (!std::isfinite(def.frameTime) || def.frameTime < 0) return StartError::BadFrameTime;
    double width = def.width, height = def.height;
    if (width == 0 || height == 0) {
        const double side = boxSideFor(def.n, def.radius, def.packing);
        if (side == 0) return StartError::BadBox;
        if (width == 0) width = side;
        if (height == 0) height = side;
    }
    if (!std::isfinite(width) || !std::isfinite(height) || !(width > 0) || !(height > 0))
        return StartError::BadBox;
    const double r = def.radius;
    if (!def.periodic && (!(width >= 2 * r) || !(height >= 2 * r))) return StartError::TooDense;

    LatticeSites sites = triangularLattice(def.n, r, width, height, def.periodic);
    if (!(sites.spacing >= 2 * r)) return StartError::TooDense;

    // In a thin gas a shell reaches half way to the next disk (fewer rebuilds, the lists stay
    // short); a periodic box keeps three cells a side.
    double delta = std::fmax(SHELL_HALF_SIDE * r, 0.5 * (sites.spacing - 2 * r));
    if (def.periodic) delta = std::fmin(delta, (std::fmin(width, height) / 3 - 2 * r) / 2);
    delta = std::fmax(delta, SHELL_HALF_SIDE * r);
    const double reach = 2 * r + 2 * delta;  // a list's reach along an axis
    const double cellsX = std::floor(width / reach), cellsY = std::floor(height / reach);
    if (def.periodic && (cellsX < 3 || cellsY < 3)) return StartError::BoxTooSmall;

    g.n = def.n;
    g.radius = r;
    g.mass = def.mass;
    g.motion.box = Box{width, height, width / 2, height / 2, def.periodic};
    g.motion.gravity = def.gravity;
    g.frameTime = def.frameTime;
    g.observer = def.observer;
    g.deepFetch = def.n >= Impl::DEEP_FETCH_DISKS;
    g.contactSq = 4 * r * r;
    g.lineXMin = r;
    g.lineXMax = width - r;
    g.lineYMin = r;
    g.lineYMax = height - r;
    // Sparse boxes do not need a cell per reach: about one cell per disk is enough.
    const double most = maxOf(std::floor(std::sqrt(static_cast<double>(def.n))) * 2, 3.0);
    g.shells.setUp(g.n, r, delta, static_cast<uint32_t>(maxOf(1.0, std::fmin(cellsX, most))),
                   static_cast<uint32_t>(maxOf(1.0, std::fmin(cellsY, most))), g.box());

    // Velocities: Gaussian components (Box-Muller), no net momentum, scaled to the energy.
    Xoshiro256 random(def.seed);
    g.disks.assign(g.n, Disk{});
    double sumX = 0, sumY = 0;
    for (uint32_t i = 0; i < g.n; ++i) {
        const double u = 1.0 - random.uniform();  // (0, 1]
        const double angle = 2 * std::numbers::pi * random.uniform();
        const double size = std::sqrt(-2 * std::log(u));
        Disk& d = g.disks[i];
        d.x = sites.x[i];
        d.y = sites.y[i];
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
    g.ids.resize(g.n);
    g.slotOf.resize(g.n);
    for (uint32_t i = 0; i < g.n; ++i) g.ids[i] = g.slotOf[i] = i;
    g.resync();
    g.stats.resyncs = 0;
    return StartError::None;
}

void ManyGas::advanceFrame() {
    if (impl_->n == 0) return;
    impl_->advance(impl_->frameTime);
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
    return impl_->box().width;
}
double ManyGas::height() const {
    return impl_->box().height;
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
