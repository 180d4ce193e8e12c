#include "sim/many/many_gas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

#include "sim/many/lattice.h"
#include "sim/many/random.h"

namespace gasbox::many {

namespace {

constexpr double NEVER = std::numeric_limits<double>::infinity();
constexpr uint32_t NONE = 0xFFFFFFFFu;

// A disk's scheduled event: a partner disk (below n), or one of these.
constexpr uint32_t EVENT_SHELL = 0xFFFFFFF0u;  // leaves its shell: its list is rebuilt
constexpr uint32_t EVENT_WALL = 0xFFFFFFF0u;   // + WALL_LEFT .. WALL_TOP
constexpr uint32_t EVENT_NONE = 0xFFFFFFFFu;

// The half side of a disk's (square) shell, in radii: a list holds the disks whose shells may
// touch its own, so it reaches contact + a margin of 1.5 radii along each axis. Measured at
// packing 0.5: 0.5 rebuilds a list at almost every collision, 1.5 makes the lists too long.
constexpr double SHELL_HALF_SIDE = 0.75;
// Lists up to this long are compared at a rebuild in vectors.
constexpr uint32_t SHORT_LIST = 16;
// The least room a list has.
constexpr uint32_t MIN_LIST_ROOM = 8;
// Events the calendar's current block holds on average, and how far ahead (in mean event
// intervals of one disk) the later blocks reach before the overflow list takes over.
constexpr double EVENTS_PER_BLOCK = 8.0;
constexpr double HORIZON = 6.0;
// All disks are brought to one time, renumbered and predicted afresh after this many events
// per disk: the clocks stay small and the arrays follow the disks' neighbourhoods.
constexpr uint64_t RESYNC_EVENTS_PER_DISK = 64;
// A floor bounce slower than this (in sqrt(g R)) is raised to it, or a disk lying on the floor
// would bounce ever faster in ever shorter hops.
constexpr double MIN_FLOOR_BOUNCE_RISE = 1e-9;

// max(a, b) and min(a, b) for numbers known not to be NaN, without a library call.
inline double maxOf(double a, double b) {
    return a > b ? a : b;
}
inline double minOf(double a, double b) {
    return a < b ? a : b;
}
// max(e, 0), exactly, without a branch on a sign that cannot be guessed.
inline double positivePart(double e) {
    return 0.5 * (e + std::fabs(e));
}

// One disk's motion on its own clock, and its scheduled event: one cache line.
struct alignas(64) Disk {
    double x, y, vx, vy;  // at time t
    double t;
    double tEvent;            // when its scheduled event falls
    uint32_t counter;         // collisions and wall hits so far
    uint32_t partner;         // the scheduled event (a disk or EVENT_...)
    uint32_t partnerCounter;  // the partner's counter when the event was predicted
    uint32_t listCount;       // disks in its neighbour list
};
static_assert(sizeof(Disk) == 64);

struct Point {
    double x, y;
};

// The first time from now at which p + v s - g s^2 / 2 reaches lo (leaving downward) or hi
// (leaving upward), p lying between them; never negative. `upper` tells which.
double exitTime(double p, double v, double g, double lo, double hi, bool& upper) {
    if (g == 0) {
        if (v > 0) {
            upper = true;
            return maxOf((hi - p) / v, 0.0);
        }
        upper = false;
        if (v < 0) return maxOf((lo - p) / v, 0.0);
        return NEVER;
    }
    if (g < 0) {
        // Pulled upward: the same problem mirrored.
        const double s = exitTime(-p, -v, -g, -hi, -lo, upper);
        upper = !upper;
        return s;
    }
    const double above = hi - p;
    const double reach = v * v - 2 * g * above;
    if (v > 0 && reach > 0) {
        upper = true;
        return maxOf(2 * above / (v + std::sqrt(reach)), 0.0);
    }
    upper = false;
    const double over = maxOf(p - lo, 0.0);
    const double s = std::sqrt(v * v + 2 * g * over);
    if (v <= 0) {
        const double den = s - v;
        return den > 0 ? 2 * over / den : 0.0;
    }
    return (v + s) / g;
}

// exitTime without a pull: the same arithmetic, in a form that inlines.
inline double freeExitTime(double p, double v, double half) {
    // Which side is reached goes with the sign of v, which cannot be guessed: chosen, not
    // branched on.
    const double s = maxOf((std::copysign(half, v) - p) / v, 0.0);
    return v != 0 ? s : NEVER;
}

}  // namespace

struct ManyGas::Impl {
    // The run's values.
    uint32_t n = 0;
    double radius = 0, mass = 1, width = 0, height = 0, gravity = 0, frameTime = 0;
    bool periodic = true;
    double contactSq = 0, delta = 0, halfW = 0, halfH = 0, wrapMargin = 0;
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
    std::vector<Point> shell;      // each disk's shell centre (its position at the last rebuild)
    std::vector<uint32_t> ids;     // stable number of each slot
    std::vector<uint32_t> slotOf;  // slot of each stable number

    // Neighbour lists, `listCap` entries per disk, symmetric.
    std::vector<uint32_t> lists;
    uint32_t listCap = 0;
    std::vector<uint32_t> scratch;  // a list being rebuilt

    // The cell grid of shell centres: `cellCap` slots a cell side by side, so a rebuild reads
    // each cell's disks at once instead of following links from disk to disk.
    uint32_t cellsX = 0, cellsY = 0;
    double invCellW = 0, invCellH = 0;
    uint32_t cellCap = 0;
    std::vector<uint32_t> cellCount;
    std::vector<uint32_t> cellSlots;

    // The event calendar: the current block's events side by side, a ring of unsorted lists for
    // the next ones, an overflow list beyond. cal[i].loc: NOW | index in the current block, or
    // the list (ring slot, or ringSize for the overflow), or NONE.
    static constexpr uint32_t NOW = 0x80000000u;
    // The current block, unsorted (a block holds a few events; a heap's comparisons were
    // branches no processor guesses): times, +inf past the last to a whole row; disks; their
    // events' partners, so that those are fetched ahead too; and where the earliest is.
    static constexpr std::size_t ROW = 8;
    std::vector<double> nowTime;
    std::vector<uint32_t> nowDisk, nowPartner;
    std::size_t nowCount = 0, nowFirst = 0;
    struct CalendarLink {
        uint32_t next, prev, loc;
    };
    std::vector<CalendarLink> cal;  // one entry per disk, all its calendar links together
    std::vector<uint32_t> listHead;
    uint64_t ringSize = 0, ringMask = 0;
    int64_t curBlock = 0;
    double invBlock = 0;
    uint64_t inRing = 0, inOverflow = 0;
    uint32_t walker = NONE;  // where the walk along the next block's list is
    int64_t walkerBlock = -1;

    // --- motion ---------------------------------------------------------------------------

    void wrap(double& x, double side) const {
        if (x >= side) {
            x -= side;
            if (x >= side) x = 0.0;
        } else if (x < 0) {
            x += side;
            if (x >= side) x = 0.0;
        }
    }
    void nearestImage(double& dx, double& dy) const {
        if (!periodic) return;
        dx = dx > halfW ? dx - width : dx;
        dx = dx < -halfW ? dx + width : dx;
        dy = dy > halfH ? dy - height : dy;
        dy = dy < -halfH ? dy + height : dy;
    }
    void bringUp(Disk& d) const {
        const double dt = now - d.t;
        d.x = d.x + d.vx * dt;
        d.y = d.y + d.vy * dt - (gravity * dt * dt) / 2;
        d.vy = d.vy - gravity * dt;
        d.t = now;
        if (periodic) {
            wrap(d.x, width);
            wrap(d.y, height);
        }
    }
    DiskNow seen(const Disk& d) const {
        const double dt = now - d.t;
        DiskNow s{d.x + d.vx * dt, d.y + d.vy * dt - (gravity * dt * dt) / 2, d.vx,
                  d.vy - gravity * dt};
        if (periodic) {
            wrap(s.x, width);
            wrap(s.y, height);
        }
        return s;
    }

    // --- cells and lists ------------------------------------------------------------------

    uint32_t cellOf(Point p) const {
        auto clampCell = [](double v, uint32_t count) {
            if (!(v >= 0)) return 0u;
            const uint32_t c = static_cast<uint32_t>(v);
            return c < count ? c : count - 1;
        };
        return clampCell(p.y * invCellH, cellsY) * cellsX + clampCell(p.x * invCellW, cellsX);
    }
    uint32_t* cellOfSlots(uint32_t c) {
        return cellSlots.data() + static_cast<std::size_t>(c) * cellCap;
    }
    void growCells() {
        const uint32_t cap = cellCap + cellCap / 4 + 2;
        std::vector<uint32_t> grown(cellCount.size() * cap);
        for (std::size_t c = 0; c < cellCount.size(); ++c)
            std::copy_n(cellSlots.data() + c * cellCap, cellCount[c], grown.data() + c * cap);
        cellSlots.swap(grown);
        cellCap = cap;
        scratch.resize(10 * static_cast<std::size_t>(cap));
    }
    void cellInsert(uint32_t i) {
        const uint32_t c = cellOf(shell[i]);
        if (cellCount[c] == cellCap) growCells();
        cellOfSlots(c)[cellCount[c]++] = i;
    }
    void cellRemove(uint32_t i) {
        const uint32_t c = cellOf(shell[i]);
        uint32_t* slots = cellOfSlots(c);
        const uint32_t count = cellCount[c];
        for (uint32_t k = 0; k < count; ++k) {
            if (slots[k] == i) {
                slots[k] = slots[count - 1];
                cellCount[c] = count - 1;
                return;
            }
        }
    }
    // Can disks in the shells of i and j meet? Their centres differ by the shell centres'
    // difference give or take 2 delta on each axis.
    template <bool Wrap = true>
    bool shellsMayTouch(Point a, Point b) const {
        double dx = b.x - a.x, dy = b.y - a.y;
        if constexpr (Wrap) nearestImage(dx, dy);
        const double ex = positivePart(std::fabs(dx) - 2 * delta);
        const double ey = positivePart(std::fabs(dy) - 2 * delta);
        return ex * ex + ey * ey <= contactSq * (1 + 1e-9);
    }
    // The three by three cells around p (fewer at walls).
    template <typename Visit>
    void forCellsAround(Point p, Visit visit) const {
        const uint32_t c = cellOf(p);
        const uint32_t cx = c % cellsX, cy = c / cellsX;
        // The three columns and rows around the cell, wrapped or cut at the edges (no
        // division in the loop: this runs at every rebuild).
        uint32_t xs[3], ys[3];
        int nx = 0, ny = 0;
        for (int o = -1; o <= 1; ++o) {
            const int64_t x = static_cast<int64_t>(cx) + o, y = static_cast<int64_t>(cy) + o;
            if (x >= 0 && x < cellsX) {
                xs[nx++] = static_cast<uint32_t>(x);
            } else if (periodic) {
                xs[nx++] = static_cast<uint32_t>(x < 0 ? x + cellsX : x - cellsX);
            }
            if (y >= 0 && y < cellsY) {
                ys[ny++] = static_cast<uint32_t>(y);
            } else if (periodic) {
                ys[ny++] = static_cast<uint32_t>(y < 0 ? y + cellsY : y - cellsY);
            }
        }
        if (nx == 3 && ny == 3) {
            // Always so in a periodic box: loops of one length, their ends never guessed wrong.
            for (int b = 0; b < 3; ++b) {
                const uint32_t row = ys[b] * cellsX;
                for (int a = 0; a < 3; ++a) visit(row + xs[a]);
            }
            return;
        }
        for (int b = 0; b < ny; ++b) {
            const uint32_t row = ys[b] * cellsX;
            for (int a = 0; a < nx; ++a) visit(row + xs[a]);
        }
    }
    template <typename Visit>
    void forDisksAround(Point p, Visit visit) const {
        forCellsAround(p, [&](uint32_t c) {
            const uint32_t* slots = cellSlots.data() + static_cast<std::size_t>(c) * cellCap;
            for (uint32_t k = 0, count = cellCount[c]; k < count; ++k) visit(slots[k]);
        });
    }
    uint32_t* listOf(uint32_t i) { return lists.data() + static_cast<std::size_t>(i) * listCap; }
    void growLists() {
        // Rare between resyncs (the lists start four longer than the longest): a little more.
        const uint32_t cap = listCap + 4;
        std::vector<uint32_t> grown(static_cast<std::size_t>(n) * cap);
        for (uint32_t i = 0; i < n; ++i)
            std::copy_n(listOf(i), disks[i].listCount, grown.data() + std::size_t{i} * cap);
        lists.swap(grown);
        listCap = cap;
    }
    void listAdd(uint32_t i, uint32_t j) {
        if (disks[i].listCount == listCap) growLists();
        listOf(i)[disks[i].listCount++] = j;
    }
    void listRemove(uint32_t i, uint32_t j) {
        uint32_t* l = listOf(i);
        const uint32_t count = disks[i].listCount;
        for (uint32_t k = 0; k < count; ++k) {
            if (l[k] == j) {
                l[k] = l[count - 1];
                disks[i].listCount = count - 1;
                return;
            }
        }
    }
    // Disk i (brought up to now) has left its shell: a new shell where it is, a new list.
    // Most neighbours stay: only those that leave or join have i taken from or put in their
    // own lists.
    // The candidates whose shells may touch the shell at `here`, kept in place; how many.
    // Away from the edges no difference needs wrapping: a shell that may touch is within
    // 2R + 2 delta, unwrapped, and the others are no nearer unwrapped than wrapped.
    template <bool Wrap>
    uint32_t keepTouching(uint32_t i, Point here, uint32_t* candidates, uint32_t total) const {
        uint32_t found = 0;
        for (uint32_t m = 0; m < total; ++m) {
            const uint32_t j = candidates[m];
            candidates[found] = j;
            found += static_cast<uint32_t>((j != i) & shellsMayTouch<Wrap>(here, shell[j]));
        }
        return found;
    }
    void rebuildList(uint32_t i) {
        cellRemove(i);
        shell[i] = Point{disks[i].x, disks[i].y};
        cellInsert(i);
        const Point here = shell[i];
        // The nine cells' disks, each cell copied whole (a loop of one length, so its end is
        // never guessed wrong), then every candidate written and only those that may touch
        // kept.
        uint32_t total = 0;
        const uint32_t cap = cellCap;
        uint32_t* out = scratch.data();
        forCellsAround(here, [&](uint32_t c) {
            const uint32_t* slots = cellSlots.data() + static_cast<std::size_t>(c) * cap;
            for (uint32_t k = 0; k < cap; ++k) out[total + k] = slots[k];
            total += cellCount[c];
        });
        const uint32_t found = periodic && !awayFromEdges(here.x, here.y)
                                   ? keepTouching<true>(i, here, out, total)
                                   : keepTouching<false>(i, here, out, total);
        const uint32_t count = disks[i].listCount;
        if (count <= SHORT_LIST) {
            // The old list in four vectors of four, so each comparison is a few vector
            // instructions without a loop to end: who joins, and who stays.
            using Lanes = uint32_t __attribute__((vector_size(16)));
            uint32_t row[SHORT_LIST];
            std::fill(row, row + SHORT_LIST, NONE);
            std::copy_n(listOf(i), count, row);
            Lanes old[4], stays[4] = {};
            std::memcpy(old, row, sizeof old);
            for (uint32_t m = 0; m < found; ++m) {
                const uint32_t j = scratch[m];
                const Lanes e0 = old[0] == j, e1 = old[1] == j, e2 = old[2] == j, e3 = old[3] == j;
                stays[0] |= e0;
                stays[1] |= e1;
                stays[2] |= e2;
                stays[3] |= e3;
                const Lanes any = (e0 | e1) | (e2 | e3);
                if ((any[0] | any[1] | any[2] | any[3]) == 0) listAdd(j, i);
            }
            uint32_t kept[SHORT_LIST];
            std::memcpy(kept, stays, sizeof kept);
            for (uint32_t k = 0; k < count; ++k)
                if (kept[k] == 0) listRemove(row[k], i);
        } else {
            rebuildLongList(i, found);
        }
        while (found > listCap) growLists();
        std::copy_n(scratch.begin(), found, listOf(i));
        disks[i].listCount = found;
        ++stats.listRebuilds;
    }
    // The neighbours that leave or join a long list, compared one by one.
    void rebuildLongList(uint32_t i, uint32_t found) {
        const uint32_t count = disks[i].listCount;
        const uint32_t* old = listOf(i);
        for (uint32_t k = 0; k < count; ++k) {
            const uint32_t j = old[k];
            bool stays = false;
            for (uint32_t m = 0; m < found; ++m) stays |= scratch[m] == j;
            if (!stays) listRemove(j, i);
        }
        for (uint32_t m = 0; m < found; ++m) {
            const uint32_t j = scratch[m];
            const uint32_t* before = listOf(i);  // listAdd may have moved the lists
            bool was = false;
            for (uint32_t k = 0; k < count; ++k) was |= before[k] == j;
            if (!was) listAdd(j, i);
        }
    }
    void buildAllLists() {
        // The cells as full as the fullest now, and two more.
        std::fill(cellCount.begin(), cellCount.end(), 0u);
        for (uint32_t i = 0; i < n; ++i) {
            shell[i] = Point{disks[i].x, disks[i].y};
            ++cellCount[cellOf(shell[i])];
        }
        cellCap = *std::max_element(cellCount.begin(), cellCount.end()) + 2;
        cellSlots.assign(cellCount.size() * cellCap, 0);
        scratch.resize(10 * static_cast<std::size_t>(cellCap));
        std::fill(cellCount.begin(), cellCount.end(), 0u);
        for (uint32_t i = 0; i < n; ++i) cellInsert(i);
        // Counted first, so the lists start as long as they need and a little more.
        uint32_t longest = 0;
        for (uint32_t i = 0; i < n; ++i) {
            uint32_t count = 0;
            forDisksAround(shell[i], [&](uint32_t j) {
                if (j != i && shellsMayTouch(shell[i], shell[j])) ++count;
            });
            longest = std::max(longest, count);
        }
        // Freed and taken afresh, so the lists shrink with the longest (a start on a lattice
        // lists more neighbours than the fluid does).
        listCap = std::max<uint32_t>(longest + 4, MIN_LIST_ROOM);
        lists = std::vector<uint32_t>(static_cast<std::size_t>(n) * listCap, 0);
        for (uint32_t i = 0; i < n; ++i) {
            disks[i].listCount = 0;
            forDisksAround(shell[i], [&](uint32_t j) {
                if (j != i && shellsMayTouch(shell[i], shell[j])) listAdd(i, j);
            });
        }
    }

    // --- the calendar ---------------------------------------------------------------------

    // The earliest of the current block (the first of equal times): minima of whole rows
    // without a branch, then the row that holds it.
    std::size_t findFirst() const {
        const double* t = nowTime.data();
        const std::size_t rows = (nowCount + ROW - 1) / ROW * ROW;
        double lowest[ROW];
        for (std::size_t l = 0; l < ROW; ++l) lowest[l] = t[l];
        for (std::size_t k = ROW; k < rows; k += ROW)
            for (std::size_t l = 0; l < ROW; ++l) lowest[l] = minOf(t[k + l], lowest[l]);
        double first = lowest[0];
        for (std::size_t l = 1; l < ROW; ++l) first = minOf(lowest[l], first);
        for (std::size_t k = 0;; k += ROW) {
            uint32_t found = 0;
            for (std::size_t l = 0; l < ROW; ++l)
                found |= static_cast<uint32_t>(t[k + l] == first) << l;
            if (found != 0) return k + static_cast<std::size_t>(__builtin_ctz(found));
        }
    }
    // Room for one more and a whole row of +inf after it.
    void nowRoom() {
        const std::size_t need = (nowCount + 1 + ROW - 1) / ROW * ROW + ROW;
        if (nowTime.size() >= need) return;
        nowTime.resize(2 * need, NEVER);
        nowDisk.resize(2 * need, NONE);
        nowPartner.resize(2 * need, NONE);
    }
    // Neither keeps an order: the earliest is known, and found again only when it leaves.
    void nowAdd(uint32_t i, double t) {
        nowRoom();
        const std::size_t k = nowCount++;
        nowTime[k] = t;
        nowDisk[k] = i;
        nowPartner[k] = disks[i].partner;
        cal[i].loc = NOW | static_cast<uint32_t>(k);
        if (k == 0 || t < nowTime[nowFirst]) nowFirst = k;
    }
    void nowRemove(std::size_t k) {
        // The last moves into its place, without a branch (k may be the last).
        const uint32_t gone = nowDisk[k];
        const std::size_t last = --nowCount;
        nowTime[k] = nowTime[last];
        nowDisk[k] = nowDisk[last];
        nowPartner[k] = nowPartner[last];
        cal[nowDisk[k]].loc = NOW | static_cast<uint32_t>(k);
        cal[gone].loc = NONE;
        nowTime[last] = NEVER;
        if (nowCount == 0) {
            nowFirst = 0;
        } else if (k == nowFirst) {
            nowFirst = findFirst();
        } else if (last == nowFirst) {
            nowFirst = k;
        }
    }
    void listPush(uint32_t list, uint32_t i) {
        cal[i].loc = list;
        cal[i].prev = NONE;
        cal[i].next = listHead[list];
        if (listHead[list] != NONE) cal[listHead[list]].prev = i;
        listHead[list] = i;
    }
    void listUnlink(uint32_t i) {
        const uint32_t list = cal[i].loc;
        if (cal[i].prev != NONE) {
            cal[cal[i].prev].next = cal[i].next;
        } else {
            listHead[list] = cal[i].next;
        }
        if (cal[i].next != NONE) cal[cal[i].next].prev = cal[i].prev;
        cal[i].loc = NONE;
    }
    void calendarInsert(uint32_t i) {
        const double t = disks[i].tEvent;
        const double block = t * invBlock;
        if (!(block < static_cast<double>(curBlock + static_cast<int64_t>(ringSize)))) {
            listPush(static_cast<uint32_t>(ringSize), i);
            ++inOverflow;
            return;
        }
        const int64_t b = static_cast<int64_t>(block);
        if (b <= curBlock) {
            nowAdd(i, t);
        } else {
            listPush(static_cast<uint32_t>(static_cast<uint64_t>(b) & ringMask), i);
            ++inRing;
        }
    }
    void calendarRemove(uint32_t i) {
        const uint32_t loc = cal[i].loc;
        if (loc == NONE) return;
        if (loc & NOW) {
            nowRemove(loc & ~NOW);
        } else {
            if (loc == ringSize) {
                --inOverflow;
            } else {
                --inRing;
            }
            listUnlink(i);
        }
    }
    // The overflow list's disks that now fall within the ring move into it.
    void spreadOverflow() {
        uint32_t i = listHead[ringSize];
        while (i != NONE) {
            const uint32_t next = cal[i].next;
            const double block = disks[i].tEvent * invBlock;
            if (block < static_cast<double>(curBlock + static_cast<int64_t>(ringSize))) {
                listUnlink(i);
                --inOverflow;
                calendarInsert(i);
            }
            i = next;
        }
    }
    // The disk of the earliest event, NONE when no event will ever come.
    uint32_t calendarFirst() {
        while (nowCount == 0) {
            if (inRing == 0) {
                // Only the overflow is left: go straight to the block of its earliest event.
                if (inOverflow == 0) return NONE;
                double first = NEVER;
                for (uint32_t i = listHead[ringSize]; i != NONE; i = cal[i].next)
                    first = std::fmin(first, disks[i].tEvent);
                const double block = first * invBlock;
                if (!(block < 0x1p62)) return NONE;
                const int64_t target =
                    static_cast<int64_t>(block) & ~static_cast<int64_t>(ringMask);
                if (target > curBlock) curBlock = target - 1;
            }
            ++curBlock;
            const uint64_t slot = static_cast<uint64_t>(curBlock) & ringMask;
            if (slot == 0) spreadOverflow();
            uint32_t i = listHead[slot];
            listHead[slot] = NONE;
            while (i != NONE) {
                const uint32_t next = cal[i].next;
                --inRing;
                nowAdd(i, disks[i].tEvent);
                // A gas larger than the caches: the block's disks and lists are on their way
                // while its first events are carried out.
                if (deepFetch) {
                    fetchAhead(i);
                    if (disks[i].partner < n) fetchAhead(disks[i].partner);
                }
                i = next;
            }
        }
        return nowDisk[nowFirst];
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
        const double blockWidth = meanAhead * EVENTS_PER_BLOCK / static_cast<double>(n);
        invBlock = 1.0 / blockWidth;
        uint64_t size = 16;
        while (static_cast<double>(size) < HORIZON * static_cast<double>(n) / EVENTS_PER_BLOCK)
            size *= 2;
        ringSize = size;
        ringMask = size - 1;
        listHead.assign(size + 1, NONE);
        cal.assign(n, CalendarLink{NONE, NONE, NONE});
        nowTime.assign(2 * ROW, NEVER);
        nowDisk.assign(2 * ROW, NONE);
        nowPartner.assign(2 * ROW, NONE);
        nowCount = nowFirst = 0;
        inRing = inOverflow = 0;
        walker = NONE;
        walkerBlock = -1;
        curBlock = static_cast<int64_t>(now * invBlock);
        for (uint32_t i = 0; i < n; ++i) calendarInsert(i);
    }

    // --- prediction -----------------------------------------------------------------------

    // A disk well inside a periodic box: its listed neighbours' differences need no wrapping
    // (a neighbour lies within 2R + 4 delta of it along each axis, and has moved at most
    // 2 delta since it was last brought up).
    bool awayFromEdges(double x, double y) const {
        return (x >= wrapMargin) & (x <= width - wrapMargin) & (y >= wrapMargin) &
               (y <= height - wrapMargin);
    }
    // The earliest contact of disk i (brought up to t0) with a listed disk that comes before
    // best and before that disk's own next event (which predicts the pair again anyway).
    template <bool Wrap, bool Pull>
    void earliestPair(uint32_t i, double t0, double& best, uint32_t& event) {
        const Disk& a = disks[i];
        const double g = gravity;
        const uint32_t* list = listOf(i);
        const uint32_t count = a.listCount;
        // A fixed number (lists have room for 8 at least), so that the loop's end is never
        // guessed wrong: the slots past the count hold disks listed before, harmless to fetch.
        for (uint32_t k = 0; k < MIN_LIST_ROOM; ++k) __builtin_prefetch(&disks[list[k]]);
        for (uint32_t k = 0; k < count; ++k) {
            const uint32_t j = list[k];
            const Disk& b = disks[j];
            const double dt = t0 - b.t;
            double dx, dy, dvy;
            if constexpr (!Pull) {
                dx = (b.x + b.vx * dt) - a.x;
                dy = (b.y + b.vy * dt) - a.y;
                if constexpr (Wrap) nearestImage(dx, dy);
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
            event = earlier ? j : event;
        }
    }
    // Disk i's next event, it being brought up to now: leaving its shell, a wall, or the
    // earliest contact with a listed disk that comes before that disk's own next event (which
    // predicts the pair again anyway).
    void predict(uint32_t i) {
        if (periodic) {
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
        const double g = gravity;
        bool upper = false;
        double ox = a.x - shell[i].x, oy = a.y - shell[i].y;
        nearestImage(ox, oy);
        double best;
        uint32_t event = EVENT_SHELL;
        if constexpr (Periodic) {
            best = freeExitTime(ox, a.vx, delta);
            const double sy = freeExitTime(oy, a.vy, delta);
            if (sy < best) best = sy;
        } else {
            best = exitTime(ox, a.vx, 0.0, -delta, delta, upper);
            const double sy = exitTime(oy, a.vy, g, -delta, delta, upper);
            if (sy < best) best = sy;
            // A wall can come first only where the shell reaches past its line.
            if (shell[i].x - delta <= lineXMin || shell[i].x + delta >= lineXMax) {
                const double s = exitTime(a.x, a.vx, 0.0, lineXMin, lineXMax, upper);
                if (s <= best) {
                    best = s;
                    event = EVENT_WALL + (upper ? WALL_RIGHT : WALL_LEFT);
                }
            }
            if (shell[i].y - delta <= lineYMin || shell[i].y + delta >= lineYMax) {
                const double s = exitTime(a.y, a.vy, g, lineYMin, lineYMax, upper);
                if (s <= best) {
                    best = s;
                    event = EVENT_WALL + (upper ? WALL_TOP : WALL_BOTTOM);
                }
            }
        }
        const double t0 = now;
        if constexpr (Periodic) {
            if (awayFromEdges(a.x, a.y)) {
                earliestPair<false, false>(i, t0, best, event);
            } else {
                earliestPair<true, false>(i, t0, best, event);
            }
        } else {
            earliestPair<false, true>(i, t0, best, event);
        }
        a.partner = best < NEVER ? event : EVENT_NONE;
        const uint32_t counter = disks[event < n ? event : i].counter;  // read without a branch
        a.partnerCounter = event < n ? counter : 0;
        a.tEvent = t0 + best;
    }
    void reschedule(uint32_t i) {
        calendarRemove(i);
        predict(i);
        calendarInsert(i);
    }

    // --- events ---------------------------------------------------------------------------

    void collide(uint32_t i, uint32_t j) {
        Disk& a = disks[i];
        Disk& b = disks[j];
        double dx = b.x - a.x, dy = b.y - a.y;
        nearestImage(dx, dy);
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
    void carryOut(uint32_t i) {
        Disk& a = disks[i];
        const uint32_t partner = a.partner;
        ++stats.events;
        if (partner < n) {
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
        } else if (partner == EVENT_SHELL) {
            bringUp(a);
            rebuildList(i);
            predict(i);
            calendarInsert(i);
            return;
        } else if (partner != EVENT_NONE) {
            bringUp(a);
            reflect(i, static_cast<int>(partner - EVENT_WALL));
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
        buildAllLists();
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
        const double scaleX = 65535.0 / width, scaleY = 65535.0 / height;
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

    void fetchAhead(uint32_t i) {
        __builtin_prefetch(&disks[i]);
        const uint32_t* list = listOf(i);
        __builtin_prefetch(list);
        __builtin_prefetch(list + 15);
        __builtin_prefetch(&shell[i]);
    }
    void fetchNeighbours(uint32_t i) {
        const uint32_t* list = listOf(i);
        for (uint32_t k = 0, count = disks[i].listCount; k < count; ++k)
            __builtin_prefetch(&disks[list[k]]);
    }
    // The next block's list is a chain through the disks: a step along it per event fetches
    // its disks (and in a large gas their lists) before the block becomes the current one.
    // Only fetches: a stale step (a disk moved to another block since) costs nothing but the
    // fetch.
    void walkNextBlock() {
        const int64_t block = curBlock + 1;
        uint32_t at = walker;
        if (walkerBlock != block) {
            walkerBlock = block;
            at = listHead[static_cast<uint64_t>(block) & ringMask];
        } else if (at != NONE) {
            at = cal[at].next;
        }
        walker = at < n ? at : NONE;
        if (walker != NONE) {
            __builtin_prefetch(&cal[walker]);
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
            const uint32_t i = calendarFirst();
            if (i == NONE || !(disks[i].tEvent <= end)) break;
            nowRemove(nowFirst);
            // Fetched while this event is carried out: the next event's disks and lists, and
            // in a gas larger than the caches (whose lists were fetched when their block
            // became the current one) their neighbours.
            if (nowCount > 0) {
                const uint32_t disk = nowDisk[nowFirst], partner = nowPartner[nowFirst];
                if (deepFetch) {
                    fetchNeighbours(disk);
                    if (partner < n) fetchNeighbours(partner);
                } else {
                    fetchAhead(disk);
                    fetchAhead(partner < n ? partner : disk);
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
    g.width = width;
    g.height = height;
    g.periodic = def.periodic;
    g.gravity = def.gravity;
    g.frameTime = def.frameTime;
    g.observer = def.observer;
    g.deepFetch = def.n >= Impl::DEEP_FETCH_DISKS;
    g.contactSq = 4 * r * r;
    g.delta = delta;
    g.wrapMargin = 2 * r + 7 * delta;
    g.halfW = width / 2;
    g.halfH = height / 2;
    g.lineXMin = r;
    g.lineXMax = width - r;
    g.lineYMin = r;
    g.lineYMax = height - r;
    // Sparse boxes do not need a cell per reach: about one cell per disk is enough.
    const double most = maxOf(std::floor(std::sqrt(static_cast<double>(def.n))) * 2, 3.0);
    g.cellsX = static_cast<uint32_t>(maxOf(1.0, std::fmin(cellsX, most)));
    g.cellsY = static_cast<uint32_t>(maxOf(1.0, std::fmin(cellsY, most)));
    g.invCellW = g.cellsX / width;
    g.invCellH = g.cellsY / height;
    g.cellCount.assign(static_cast<std::size_t>(g.cellsX) * g.cellsY, 0u);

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
    g.shell.resize(g.n);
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
    if (!std::isfinite(gravity) || (g.periodic && gravity != 0)) return false;
    if (g.n == 0) return true;
    for (Disk& d : g.disks) g.bringUp(d);
    g.gravity = gravity;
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
    return impl_->width;
}
double ManyGas::height() const {
    return impl_->height;
}
bool ManyGas::periodic() const {
    return impl_->periodic;
}
double ManyGas::gravity() const {
    return impl_->gravity;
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
    return sum * g.mass * g.gravity;
}

std::size_t ManyGas::memoryBytes() const {
    const Impl& g = *impl_;
    auto bytes = [](const auto& v) { return v.capacity() * sizeof(v[0]); };
    return sizeof(Impl) + bytes(g.disks) + bytes(g.shell) + bytes(g.ids) + bytes(g.slotOf) +
           bytes(g.lists) + bytes(g.cellCount) + bytes(g.cellSlots) + bytes(g.nowTime) +
           bytes(g.nowDisk) + bytes(g.nowPartner) + bytes(g.cal) + bytes(g.listHead);
}

}  // namespace gasbox::many
