// The gas for the classroom page: the engines behind a plain C interface that the page's
// script calls through WebAssembly. The state is copied into flat arrays after every advance,
// so the page reads disks 0..n-1 the same way whichever engine moves them: the exact gas of
// the program up to its 25 disks, the many-disk gas beyond (where this build has it).
//
// Every start and every change between frames passes gasbox-sim's own checks (laws/) first: a
// value the motion cannot hold is refused, the run as it was goes on, and gb_refusal says why.
// No frame is endless: each stops after a budget of events and counts as cut short.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "laws/distributions.h"
#include "laws/entropy.h"
#include "laws/start_checks.h"
#include "sim/advance.h"
#include "sim/gas.h"
#include "sim/start_limits.h"
#ifdef GASBOX_WITH_MANY
#include "sim/many/many_gas.h"
#endif

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#define GB_EXPORT extern "C" EMSCRIPTEN_KEEPALIVE
#else
#define GB_EXPORT extern "C"
#endif

namespace {

using namespace gasbox;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double BOX = 256.0;
#ifdef GASBOX_WITH_MANY
// The many-disk gas starts from random velocities at this mean kinetic energy per disk: at
// g = 1 its heights fall off over some ten lengths. It is work: in headless Chromium 20,000
// disks of R = 0.5 run some 3 frames a second at t = 1.5 (60 at t = 0.05), 100,000 of
// R = 0.1 one every 2 s (13 a second at t = 0.05, R = 0.25); the page's worker runs them.
constexpr double MANY_KT = 10.0;
// Beyond this the page's arrays and its pictures stop being of use.
constexpr int MAX_MANY = 100000;
// The events one frame of the many-disk gas may take, per disk and at the least: some ten
// times what a frame of the page's default time takes.
constexpr double MANY_FRAME_EVENTS_PER_DISK = 30.0;
constexpr double MANY_FRAME_EVENTS_LEAST = 1e6;
#endif

// Why the last start or change was refused (gb_refusal): the many-disk gas's StartError
// (1..9), or one of these.
enum Refusal {
    NONE = 0,
    DISK_COUNT = 20,  // n outside 1..gb_max_disks()
    RADIUS = 21,      // R negative, not a number, or beyond the starting grid's limit
    NOT_FINITE = 22,  // a value that is not a finite number
    KINETIC = 23,     // speeds and collision tests would overflow
    GRAVITY = 24,     // falling across the box would overflow them
    FRAME_TIME = 25,  // negative, or the clock would overflow
    FACTOR = 26,      // a speed factor not above 0
};

// Collisions, wall hits and the momentum each wall took, since the start; and the momentum of
// the last advance alone, a sum that restarts, which a total of a long run would swallow.
class Counters : public GasObserver {
  public:
    void wallHit(int16_t, int16_t wall, double before, double after) override {
        ++wallHits;
        if (wall >= 1 && wall <= 4) {
            impulse[wall - 1] += std::fabs(after - before);
            recent[wall - 1] += std::fabs(after - before);
        }
    }
    void pairCollision(int16_t, int16_t) override { ++collisions; }
    double collisions = 0, wallHits = 0;
    double impulse[4] = {0, 0, 0, 0};
    double recent[4] = {0, 0, 0, 0};
};

#ifdef GASBOX_WITH_MANY
// The same counts from the many-disk gas.
class ManyCounters : public many::ManyObserver {
  public:
    explicit ManyCounters(Counters& c) : c_(c) {}
    void wallHit(uint32_t, int wall, double before, double after) override {
        c_.wallHit(0, static_cast<int16_t>(wall), before, after);
    }
    void pairCollision(uint32_t, uint32_t, double, double, double, double) override {
        ++c_.collisions;
    }

  private:
    Counters& c_;
};
#endif

struct Module {
    Gas gas;
    Counters counters;
#ifdef GASBOX_WITH_MANY
    many::ManyGas manyGas;
    ManyCounters manyCounters{counters};
    bool useMany = false;
    // The frame time asked for (a frame run in slices sets the engine's own for each slice),
    // the events per unit time the last frame took (0: not known since the last change), and
    // the frames the budget ended.
    double manyFrameTime = 0;
#endif
    int refusal = NONE;
    double refusalLimit = NaN;
    bool started = false;
    bool labRun = false;  // the run is a lab run (gb_lab_start)
    std::vector<double> x, y, vx, vy;
    // The laws: energy above the ground state and the exponent base (see laws/).
    double freeEnergy = 0, alpha = 0, lower = 0, upper = 0;
    bool finiteN = false;
};

Module m;

bool usingMany() {
#ifdef GASBOX_WITH_MANY
    return m.useMany;
#else
    return false;
#endif
}

// The disk count, radius and gravity of whichever gas runs.
int diskCount() {
#ifdef GASBOX_WITH_MANY
    if (m.useMany) return static_cast<int>(m.manyGas.size());
#endif
    return m.gas.n;
}
double runRadius() {
#ifdef GASBOX_WITH_MANY
    if (m.useMany) return m.manyGas.radius();
#endif
    return m.gas.radius;
}
double runGravity() {
#ifdef GASBOX_WITH_MANY
    if (m.useMany) return m.manyGas.gravity();
#endif
    return m.gas.gravity;
}

// The sum of v^2 / 2 + g y over the disks (unit masses).
double totalEnergy() {
#ifdef GASBOX_WITH_MANY
    if (m.useMany) {
        const many::ManyGas& g = m.manyGas;
        // Its potential energy is counted from the centres' bottom line, y = R.
        return g.kineticEnergy() + g.potentialEnergy() + g.size() * g.gravity() * g.radius();
    }
#endif
    const DiskState& d = m.gas.disks;
    double e = 0.0;
    for (int16_t i = 1; i <= m.gas.n; ++i)
        e += d.velX[i] * d.velX[i] + d.velY[i] * d.velY[i] + 2 * m.gas.gravity * d.posY[i];
    return e / 2;
}

void copyOut() {
    const int n = diskCount();
    m.x.resize(n), m.y.resize(n), m.vx.resize(n), m.vy.resize(n);
#ifdef GASBOX_WITH_MANY
    if (m.useMany) {
        m.manyGas.positions(m.x.data(), m.y.data());
        m.manyGas.velocities(m.vx.data(), m.vy.data());
        return;
    }
#endif
    const DiskState& d = m.gas.disks;
    std::copy_n(d.posX.data(), n, m.x.data());
    std::copy_n(d.posY.data(), n, m.y.data());
    std::copy_n(d.velX.data(), n, m.vx.data());
    std::copy_n(d.velY.data(), n, m.vy.data());
}

// What the laws need from the gas as it is now; called after anything that changes its energy.
void deriveLaws() {
    const double r = runRadius() > 0 ? runRadius() : 0.0;
    const double g = runGravity();
    m.lower = r;
    m.upper = BOX - r;
    const double floor = g < 0 ? m.upper : m.lower;
    const int n = diskCount();
    m.freeEnergy = totalEnergy() - n * (g != 0 ? g * floor : 0.0);
    m.alpha = g != 0 ? 2.0 * n : 1.0 * n;
    // One disk is not ergodic; a reachable ceiling breaks the dilute law's assumption.
    m.finiteN =
        n >= 2 && m.freeEnergy > 0 && !(g != 0 && m.freeEnergy / std::fabs(g) > m.upper - m.lower);
}

double clamp01(double u) {
    return u < 0 ? 0.0 : (u > 1 ? 1.0 : u);
}

double gb_time_now() {
#ifdef GASBOX_WITH_MANY
    if (m.useMany) return m.manyGas.stats().time;
#endif
    return m.gas.stats.elapsedTime;
}

bool refuse(int why, double limit = NaN) {
    m.refusal = why;
    m.refusalLimit = limit;
    return false;
}

// The motion check's verdict as a refusal: true when the motion can run.
bool motionFits(const laws::MotionStart& s) {
    const laws::MotionCheck c = laws::checkMotion(s);
    if (c.cause == laws::MotionCheck::Cause::None) return true;
    // The page's box is always 256 wide: only the energy or the pull can be at fault.
    return refuse(c.cause == laws::MotionCheck::Cause::Gravity ? GRAVITY : KINETIC, c.limit);
}

double exactKinetic(const Gas& gas) {
    const DiskState& d = gas.disks;
    double e = 0.0;
    for (int16_t i = 1; i <= gas.n; ++i) e += d.velX[i] * d.velX[i] + d.velY[i] * d.velY[i];
    return e / 2;
}

laws::MotionStart exactMotion(const Gas& gas) {
    laws::MotionStart s;
    s.n = gas.n;
    s.kinetic = exactKinetic(gas);
    s.gravity = gas.gravity;
    s.contact = gas.contactDistSq;
    s.xMin = gas.centreXMin;
    s.xMax = gas.centreXMax;
    s.yMin = gas.centreYMin;
    s.yMax = gas.centreYMax;
    return s;
}

#ifdef GASBOX_WITH_MANY
laws::MotionStart manyMotion(const many::ManyGas& gas) {
    return laws::boxMotion(gas.size(), gas.kineticEnergy(), gas.gravity(), gas.radius(),
                           gas.width(), gas.height(), false);
}

// One frame of the many-disk gas: the engine's own guard ends one that would take more than
// its budget of events (set at the start), and counts it as cut short, as gasbox-sim's.
void advanceMany() {
    m.manyGas.advanceFrame();
}

// Starts the many-disk gas from def within the page's budget of events a frame. False, with
// the refusal said, when it cannot start or its motion cannot hold: the run before stays.
bool startMany(many::ManyGasDef def, bool lab) {
    def.maxEventsPerFrame = static_cast<uint64_t>(
        std::max(MANY_FRAME_EVENTS_LEAST, MANY_FRAME_EVENTS_PER_DISK * def.n));
    def.observer = &m.manyCounters;
    many::ManyGas fresh;
    const many::StartError e = fresh.start(def);
    if (e != many::StartError::None) return refuse(static_cast<int>(e));
    if (!motionFits(manyMotion(fresh))) return false;
    m.manyGas = std::move(fresh);
    m.useMany = true;
    m.labRun = lab;
    m.manyFrameTime = def.frameTime;
    m.counters = Counters{};
    m.started = true;
    copyOut();
    deriveLaws();
    return true;
}
#endif

}  // namespace

// Starts a run; the count actually run, or 0 when the definition is refused (gb_refusal says
// why). A refused start leaves the run before it as it was, to go on.
GB_EXPORT int gb_start(int n, double radius, double gravity, double frameTime) {
    m.refusal = NONE;
    m.refusalLimit = NaN;
#ifdef GASBOX_WITH_MANY
    const int most = MAX_MANY;
#else
    const int most = MAX_PARTICLES;
#endif
    if (n < 1 || n > most) return refuse(DISK_COUNT, most);
    if (!std::isfinite(radius) || !std::isfinite(gravity) || !std::isfinite(frameTime))
        return refuse(NOT_FINITE);
    if (!laws::frameTimeFits(frameTime, 0)) return refuse(FRAME_TIME);
#ifdef GASBOX_WITH_MANY
    if (n > MAX_PARTICLES) {
        many::ManyGasDef def;
        def.n = static_cast<uint32_t>(n);
        def.radius = radius;
        def.width = BOX;
        def.height = BOX;
        def.periodic = false;
        def.gravity = gravity;
        def.frameTime = frameTime;
        def.kT = MANY_KT;
        return startMany(def, false) ? diskCount() : 0;
    }
#endif
    if (!(radius >= 0) || radius > radiusLimit(static_cast<int16_t>(n)))
        return refuse(RADIUS, radiusLimit(static_cast<int16_t>(n)));
    GasDef def;
    def.n = static_cast<int16_t>(n);
    def.radius = radius;
    def.gravity = gravity;
    def.frameTime = frameTime;
    def.observer = &m.counters;
    Gas fresh;
    startGas(fresh, def);
    if (!motionFits(exactMotion(fresh))) return 0;
    m.gas = fresh;
#ifdef GASBOX_WITH_MANY
    m.useMany = false;
#endif
    m.counters = Counters{};
    m.started = true;
    m.labRun = false;
    copyOut();
    deriveLaws();
    return m.gas.n;
}

// Why the last start or change was refused (the Refusal codes, the many-disk gas's StartError
// among them), 0 for none; and the bound it broke, where there is one (else NaN).
GB_EXPORT int gb_refusal() {
    return m.refusal;
}
GB_EXPORT double gb_refusal_limit() {
    return m.refusalLimit;
}

// The same for a start, as the page first knew it.
GB_EXPORT int gb_start_error() {
    return m.refusal;
}

// The largest count the module runs: the exact gas's, or the many-disk gas's.
GB_EXPORT int gb_max_disks() {
#ifdef GASBOX_WITH_MANY
    return MAX_MANY;
#else
    return MAX_PARTICLES;
#endif
}

GB_EXPORT void gb_advance(int frames) {
    for (double& r : m.counters.recent) r = 0;
    if (!m.started) return;
    for (int f = 0; f < frames; ++f) {
#ifdef GASBOX_WITH_MANY
        if (m.useMany) {
            advanceMany();
            continue;
        }
#endif
        advanceFrame(m.gas);
    }
    copyOut();
}

GB_EXPORT int gb_count() {
    return diskCount();
}
GB_EXPORT int gb_many() {
    return usingMany() ? 1 : 0;
}
GB_EXPORT int gb_max_exact() {
    return MAX_PARTICLES;
}
GB_EXPORT double gb_radius_limit(int n) {
    return n >= 1 && n <= MAX_PARTICLES ? radiusLimit(static_cast<int16_t>(n)) : NaN;
}

GB_EXPORT const double* gb_x() {
    return m.x.data();
}
GB_EXPORT const double* gb_y() {
    return m.y.data();
}
GB_EXPORT const double* gb_vx() {
    return m.vx.data();
}
GB_EXPORT const double* gb_vy() {
    return m.vy.data();
}

// Heating and cooling: every velocity times f. The changes between frames return 1, or 0 for
// a value refused (gb_refusal says why), the gas unchanged.
GB_EXPORT int gb_scale_speeds(double f) {
    m.refusal = NONE;
    m.refusalLimit = NaN;
    if (!std::isfinite(f)) return refuse(NOT_FINITE);
    if (!(f > 0)) return refuse(FACTOR);
    if (!m.started) return 1;
#ifdef GASBOX_WITH_MANY
    if (m.useMany) {
        laws::MotionStart s = manyMotion(m.manyGas);
        s.kinetic = s.kinetic * f * f;
        if (!motionFits(s)) return 0;
        if (!m.manyGas.scaleSpeeds(f)) return refuse(NOT_FINITE);
        copyOut();
        deriveLaws();
        return 1;
    }
#endif
    // The sums the scaled velocities will give, checked before any is scaled.
    Gas scaled = m.gas;
    scaleSpeeds(scaled, f);
    if (!motionFits(exactMotion(scaled))) return 0;
    if (!scaleSpeeds(m.gas, f)) return refuse(NOT_FINITE);
    copyOut();
    deriveLaws();
    return 1;
}
GB_EXPORT int gb_set_gravity(double g) {
    m.refusal = NONE;
    m.refusalLimit = NaN;
    if (!std::isfinite(g)) return refuse(NOT_FINITE);
    if (!m.started) return 1;
#ifdef GASBOX_WITH_MANY
    if (m.useMany) {
        laws::MotionStart s = manyMotion(m.manyGas);
        s.gravity = g;
        if (!motionFits(s)) return 0;
        if (!m.manyGas.setGravity(g)) return refuse(NOT_FINITE);
        deriveLaws();
        return 1;
    }
#endif
    laws::MotionStart s = exactMotion(m.gas);
    s.gravity = g;
    if (!motionFits(s)) return 0;
    if (!setGravity(m.gas, g)) return refuse(NOT_FINITE);
    deriveLaws();
    return 1;
}
GB_EXPORT int gb_set_frame_time(double t) {
    m.refusal = NONE;
    m.refusalLimit = NaN;
    if (!std::isfinite(t)) return refuse(NOT_FINITE);
    if (!laws::frameTimeFits(t, gb_time_now())) return refuse(FRAME_TIME);
    if (!m.started) return 1;
#ifdef GASBOX_WITH_MANY
    if (m.useMany) {
        if (!m.manyGas.setFrameTime(t)) return refuse(FRAME_TIME);
        m.manyFrameTime = t;
        return 1;
    }
#endif
    if (!setFrameTime(m.gas, t)) return refuse(FRAME_TIME);
    return 1;
}

// Frames ended by the budget of events before their time was up, since the start: the exact
// gas's guards, or the many-disk gas's budget here.
GB_EXPORT double gb_frames_cut_short() {
#ifdef GASBOX_WITH_MANY
    if (m.useMany) return static_cast<double>(m.manyGas.stats().framesCutShort);
#endif
    return static_cast<double>(m.gas.stats.framesCutShort);
}

GB_EXPORT double gb_time() {
    return gb_time_now();
}
GB_EXPORT double gb_events() {
#ifdef GASBOX_WITH_MANY
    if (m.useMany) return static_cast<double>(m.manyGas.stats().events);
#endif
    return static_cast<double>(m.gas.stats.eventCount);
}
GB_EXPORT double gb_collisions() {
    return m.counters.collisions;
}
GB_EXPORT double gb_wall_hits() {
    return m.counters.wallHits;
}
// The momentum each wall (left, right, bottom, top) has taken since the start, and in the
// last gb_advance alone.
GB_EXPORT double gb_wall_impulse(int wall) {
    return wall >= 0 && wall < 4 ? m.counters.impulse[wall] : NaN;
}
GB_EXPORT double gb_frame_impulse(int wall) {
    return wall >= 0 && wall < 4 ? m.counters.recent[wall] : NaN;
}
GB_EXPORT double gb_energy() {
    return totalEnergy();
}
GB_EXPORT double gb_free_energy() {
    return m.freeEnergy;
}
GB_EXPORT int gb_has_finite_n() {
    return m.finiteN ? 1 : 0;
}

// The hard-disk compressibility P A / (N kT) at packing eta, gasbox-sim's own.
GB_EXPORT double gb_henderson(double eta) {
    return laws::hardDiskCompressibility(eta);
}

// What the exact law of n disks needs of the run now: the exponent base and the centres'
// lowest and highest line (the free energy is gb_free_energy).
GB_EXPORT double gb_alpha() {
    return m.alpha;
}
GB_EXPORT double gb_lower() {
    return m.lower;
}
GB_EXPORT double gb_upper() {
    return m.upper;
}
GB_EXPORT double gb_gravity() {
    return runGravity();
}

// The laws' distribution functions of one disk's quantity (0 vx or vy, 2 speed, 3 height):
// Maxwell and barometric at kT, or (finiteN) the exact law of n disks sharing the free energy
// e, with exponent base alpha, between the lines lower and upper, under gravity g. Of no gas:
// a page reads them from the numbers a gas elsewhere (its worker) reported.
GB_EXPORT double gb_law_cdf(int quantity, int finiteN, double x, double kT, double e, double alpha,
                            double lower, double upper, double g) {
    const auto above = [&](double y) { return g < 0 ? upper - y : y - lower; };
    if (finiteN) {
        const double vmax = std::sqrt(2 * e);
        switch (quantity) {
            case 0:
            case 1: {
                const double a = alpha - 0.5;
                return laws::incompleteBeta(clamp01((1 + x / vmax) / 2), a, a);
            }
            case 2: {
                const double u = clamp01(x / vmax);
                return 1 - std::pow(1 - u * u, alpha - 1);
            }
            case 3: {
                if (g == 0) return clamp01((x - lower) / (upper - lower));
                const double u = clamp01(std::fabs(g) * above(x) / e);
                const double below = 1 - std::pow(1 - u, alpha - 1);
                return g > 0 ? below : 1 - below;
            }
        }
        return NaN;
    }
    // The laws at a temperature: none at or below 0.
    if (!(kT > 0) || !std::isfinite(kT)) return NaN;
    switch (quantity) {
        case 0:
        case 1:
            return 0.5 * std::erfc(-x / std::sqrt(2 * kT));
        case 2:
            return x <= 0 ? 0.0 : -std::expm1(-x * x / (2 * kT));
        case 3: {
            const double span = upper - lower;
            const double h = std::clamp(above(x), 0.0, span);
            const double ag = std::fabs(g);
            const double below =
                ag == 0 ? h / span : std::expm1(-ag * h / kT) / std::expm1(-ag * span / kT);
            return g < 0 ? 1 - below : below;
        }
    }
    return NaN;
}

// The same of the gas here, as it is now.
GB_EXPORT double gb_cdf(int quantity, int finiteN, double x, double kT) {
    if (finiteN && !m.finiteN) return NaN;
    return gb_law_cdf(quantity, finiteN, x, kT, m.freeEnergy, m.alpha, m.lower, m.upper,
                      runGravity());
}

// ---- The experiments of the gas laws ----
// A lab run is the many-disk gas between four walls of the page's box: one or two kinds of
// disks, a start away from equilibrium, a divider with a hole; then pistons, walls at a
// temperature, the divider taken out, time run backwards, between frames. Its per-frame
// numbers are gasbox-sim's --series columns (cli/series.cpp), from the laws' own functions.

#ifdef GASBOX_WITH_MANY

namespace {

struct Lab {
    laws::VelocityGrid grid;
    double middle = BOX / 2;
    double impulse[5] = {0, 0, 0, 0, 0};  // WALL_LEFT..WALL_TOP at the last frame's end
    double pressure[4] = {NaN, NaN, NaN, NaN};
    double span = 0;
    std::vector<uint8_t> kindOf;
    std::vector<double> kT, left;
    double H = NaN, Heq = NaN;
};

Lab lab;

bool labOn() {
    return m.useMany && m.labRun;
}

// The frame's numbers: each kind's kT and share in the left half, H of the velocities scaled
// to unit mass and its Maxwell value at the gas's kT.
void labMeasure() {
    many::ManyGas& g = m.manyGas;
    const uint32_t n = g.size(), kinds = g.kinds();
    std::vector<uint32_t> count(kinds, 0), left(kinds, 0);
    std::vector<double> vx(m.vx), vy(m.vy);
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t k = lab.kindOf[i];
        ++count[k];
        if (m.x[i] < lab.middle) ++left[k];
        const double s = std::sqrt(g.species(k).mass);
        vx[i] *= s;
        vy[i] *= s;
    }
    lab.kT.assign(kinds, NaN);
    lab.left.assign(kinds, NaN);
    for (uint32_t k = 0; k < kinds; ++k) {
        if (count[k] == 0) continue;
        lab.kT[k] = g.kineticEnergyOfKind(k) / count[k];
        lab.left[k] = static_cast<double>(left[k]) / count[k];
    }
    lab.H = laws::boltzmannH(vx.data(), vy.data(), n, lab.grid);
    lab.Heq = laws::boltzmannHMaxwell(g.kineticEnergy() / n, lab.grid);
}

// Each wall's pressure over the time since the last call: the momentum it took (each kind
// with its mass) over its length, as the box now is.
void labPressures() {
    many::ManyGas& g = m.manyGas;
    const double w = g.width(), h = g.height();
    for (int wall = many::WALL_LEFT; wall <= many::WALL_TOP; ++wall) {
        const double impulse = g.wallImpulse(wall);
        const double length = wall <= many::WALL_RIGHT ? h : w;
        lab.pressure[wall - 1] =
            lab.span > 0 ? (impulse - lab.impulse[wall]) / (length * lab.span) : NaN;
        lab.impulse[wall] = impulse;
    }
}

}  // namespace

// Starts a lab run: n1 disks of mass m1 and radius r1 and n2 (0: none) of m2, r2, under
// gravity g, frames of t, at a mean kinetic energy of kT a disk, from the start `start`
// (many::StartKind: 0 equilibrium, 1 equal speeds, 2 a jet, 3 the left half, 4 hot | cold at
// kT * hot and kT / hot), the kinds mixed (placement 0) or one a half (1), a divider (hole:
// its width, -1 for no divider). The count run, or 0 refused (gb_refusal says why).
GB_EXPORT int gb_lab_start(int n1, double m1, double r1, int n2, double m2, double r2, double g,
                           double t, double kT, int start, int placement, double hole, double hot) {
    m.refusal = NONE;
    m.refusalLimit = NaN;
    if (n1 < 1 || n2 < 0 || n1 + n2 > MAX_MANY) return refuse(DISK_COUNT, MAX_MANY);
    for (double v : {m1, r1, m2, r2, g, t, kT, hole, hot})
        if (!std::isfinite(v)) return refuse(NOT_FINITE);
    if (!laws::frameTimeFits(t, 0)) return refuse(FRAME_TIME);
    if (start < 0 || start > 4 || placement < 0 || placement > 1) return refuse(NOT_FINITE);
    many::ManyGasDef def;
    def.species.push_back({static_cast<uint32_t>(n1), m1, r1});
    if (n2 > 0) def.species.push_back({static_cast<uint32_t>(n2), m2, r2});
    def.n = static_cast<uint32_t>(n1 + n2);
    def.width = BOX;
    def.height = BOX;
    def.periodic = false;
    def.gravity = g;
    def.frameTime = t;
    def.kT = kT;
    def.startKind = static_cast<many::StartKind>(start);
    def.placement = static_cast<many::Placement>(placement);
    def.kTLeft = kT * (hot > 0 ? hot : 1);
    def.kTRight = kT / (hot > 0 ? hot : 1);
    def.divider = hole >= 0;
    def.hole = hole >= 0 ? hole : 0;
    if (!startMany(def, true)) return 0;
    many::ManyGas& gas = m.manyGas;
    lab = Lab{};
    // H's grid as gasbox-sim's: six standard deviations of the hottest start.
    lab.grid.half = 6 * std::sqrt(std::max(def.kTLeft, std::max(def.kTRight, kT)));
    lab.grid.cells = 40;
    lab.middle = (gas.wallPosition(many::WALL_LEFT) + gas.wallPosition(many::WALL_RIGHT)) / 2;
    for (int w = many::WALL_LEFT; w <= many::WALL_TOP; ++w) lab.impulse[w] = gas.wallImpulse(w);
    lab.kindOf.resize(gas.size());
    for (uint32_t i = 0; i < gas.size(); ++i) lab.kindOf[i] = gas.kindOf(i);
    labMeasure();
    return static_cast<int>(gas.size());
}

// Whether a lab run is going (a plain start ends it).
GB_EXPORT int gb_lab() {
    return labOn() ? 1 : 0;
}

// One lab frame (gb_advance(1) and the frame's numbers); the plain advance otherwise.
GB_EXPORT void gb_lab_advance() {
    if (!labOn()) {
        gb_advance(1);
        return;
    }
    // The page's box is as far as a lab run's walls open: a wall going out that would pass
    // the box's side in this frame goes only as far as the side, and stops there.
    bool atSide[5] = {};
    const double t = m.manyGas.frameTime();
    for (int w = many::WALL_LEFT; w <= many::WALL_TOP; ++w) {
        const double speed = m.manyGas.wallSpeed(w);  // inward
        if (!(speed < 0)) continue;
        const double at = m.manyGas.wallPosition(w);
        const double room = (w == many::WALL_LEFT || w == many::WALL_BOTTOM) ? at : BOX - at;
        if (room <= 0) {
            m.manyGas.setWallSpeed(w, 0);
        } else if (-speed * t > room) {
            m.manyGas.setWallSpeed(w, -room / t);
            atSide[w] = true;
        }
    }
    const double t0 = m.manyGas.stats().time;
    gb_advance(1);
    lab.span = m.manyGas.stats().time - t0;
    for (int w = many::WALL_LEFT; w <= many::WALL_TOP; ++w)
        if (atSide[w]) m.manyGas.setWallSpeed(w, 0);
    labPressures();
    labMeasure();
}

// Wall w (1 left, 2 right, 3 bottom, 4 top) moving along its inward normal at `speed` (0
// stops it), or kept at kT (0: elastic). 1 done, 0 refused.
GB_EXPORT int gb_set_wall_speed(int wall, double speed) {
    m.refusal = NONE;
    if (!labOn()) return refuse(NOT_FINITE);
    if (!std::isfinite(speed) || !m.manyGas.setWallSpeed(wall, speed)) return refuse(NOT_FINITE);
    return 1;
}
GB_EXPORT int gb_set_wall_temperature(int wall, double kT) {
    m.refusal = NONE;
    if (!labOn()) return refuse(NOT_FINITE);
    if (!std::isfinite(kT) || !m.manyGas.setWallTemperature(wall, kT)) return refuse(NOT_FINITE);
    return 1;
}
GB_EXPORT double gb_wall_position(int wall) {
    return labOn() ? m.manyGas.wallPosition(wall) : NaN;
}
GB_EXPORT double gb_wall_speed(int wall) {
    return labOn() ? m.manyGas.wallSpeed(wall) : NaN;
}
GB_EXPORT int gb_wall_stopped(int wall) {
    return labOn() && m.manyGas.wallStopped(wall) ? 1 : 0;
}
GB_EXPORT double gb_wall_temperature(int wall) {
    return labOn() ? m.manyGas.wallTemperature(wall) : NaN;
}
// The divider out (0) or back (1): 0 done, 1 the run has none, 2 a disk straddles it.
GB_EXPORT int gb_set_divider(int present) {
    if (!labOn()) return 1;
    const many::ManyGas::DividerChange c = m.manyGas.setDivider(present != 0);
    return static_cast<int>(c);
}
GB_EXPORT int gb_divider_present() {
    return labOn() && m.manyGas.dividerPresent() ? 1 : 0;
}
GB_EXPORT double gb_lab_work() {
    return labOn() ? m.manyGas.work() : NaN;
}
GB_EXPORT double gb_lab_heat() {
    return labOn() ? m.manyGas.heat() : NaN;
}
GB_EXPORT double gb_lab_width() {
    return labOn() ? m.manyGas.width() : BOX;
}
GB_EXPORT double gb_lab_height() {
    return labOn() ? m.manyGas.height() : BOX;
}
GB_EXPORT double gb_lab_kinetic() {
    return labOn() ? m.manyGas.kineticEnergy() : NaN;
}
GB_EXPORT int gb_lab_kinds() {
    return labOn() ? static_cast<int>(m.manyGas.kinds()) : 0;
}
GB_EXPORT double gb_lab_kind_mass(int k) {
    return labOn() && k >= 0 && k < gb_lab_kinds() ? m.manyGas.species(k).mass : NaN;
}
GB_EXPORT double gb_lab_kind_radius(int k) {
    return labOn() && k >= 0 && k < gb_lab_kinds() ? m.manyGas.species(k).radius : NaN;
}
GB_EXPORT int gb_lab_kind_count(int k) {
    return labOn() && k >= 0 && k < gb_lab_kinds() ? static_cast<int>(m.manyGas.species(k).count)
                                                   : 0;
}
// Each disk's kind (stable numbers), gb_count() bytes.
GB_EXPORT const uint8_t* gb_lab_kind_of() {
    return lab.kindOf.data();
}
// The last lab frame's numbers: kind k's kT and share left of the middle, each wall's
// pressure over that frame, H and its Maxwell value.
GB_EXPORT double gb_lab_kT(int k) {
    return labOn() && k >= 0 && k < static_cast<int>(lab.kT.size()) ? lab.kT[k] : NaN;
}
GB_EXPORT double gb_lab_left(int k) {
    return labOn() && k >= 0 && k < static_cast<int>(lab.left.size()) ? lab.left[k] : NaN;
}
GB_EXPORT double gb_lab_pressure(int wall) {
    return labOn() && wall >= 1 && wall <= 4 ? lab.pressure[wall - 1] : NaN;
}
GB_EXPORT double gb_lab_impulse(int wall) {
    return labOn() && wall >= 1 && wall <= 4 ? m.manyGas.wallImpulse(wall) : NaN;
}
GB_EXPORT double gb_lab_H() {
    return labOn() ? lab.H : NaN;
}
GB_EXPORT double gb_lab_H_eq() {
    return labOn() ? lab.Heq : NaN;
}
#endif

// Time run backwards: every velocity turned round, in either engine. 1 done.
GB_EXPORT int gb_reverse() {
    m.refusal = NONE;
    if (!m.started) return 1;
#ifdef GASBOX_WITH_MANY
    if (m.useMany) {
        m.manyGas.reverse();
        copyOut();
        return 1;
    }
#endif
    reverseVelocities(m.gas);
    copyOut();
    return 1;
}

// The hard disks' excess entropy per disk at packing eta (laws/entropy.h): along an insulated
// compression kT A exp(-that) stays the same.
GB_EXPORT double gb_hard_disk_excess_entropy(double eta) {
    return laws::hardDiskExcessEntropy(eta);
}
