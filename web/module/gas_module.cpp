// The gas for the classroom page: the engines behind a plain C interface that the page's
// script calls through WebAssembly. The state is copied into flat arrays after every advance,
// so the page reads disks 0..n-1 the same way whichever engine moves them: the exact gas of
// the program up to its 25 disks, the many-disk gas beyond (where this build has it).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "laws/distributions.h"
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
// g = 1 its heights fall off over some ten lengths, and 20,000 disks keep pace with the screen.
constexpr double MANY_KT = 10.0;
// Beyond this the page's arrays and its pictures stop being of use.
constexpr int MAX_MANY = 100000;
#endif

// Collisions, wall hits and the momentum each wall took, since the start.
class Counters : public GasObserver {
  public:
    void wallHit(int16_t, int16_t wall, double before, double after) override {
        ++wallHits;
        if (wall >= 1 && wall <= 4) impulse[wall - 1] += std::fabs(after - before);
    }
    void pairCollision(int16_t, int16_t) override { ++collisions; }
    double collisions = 0, wallHits = 0;
    double impulse[4] = {0, 0, 0, 0};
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
    int startError = 0;
#endif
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

double heightAbove(double y) {
    return runGravity() < 0 ? m.upper - y : y - m.lower;
}

}  // namespace

// Starts a run; the count actually run (0 when the definition is refused, gb_start_error says
// why for the many-disk gas).
GB_EXPORT int gb_start(int n, double radius, double gravity, double frameTime) {
    m.counters = Counters{};
#ifdef GASBOX_WITH_MANY
    m.useMany = false;
    m.startError = 0;
    if (n > MAX_PARTICLES && n <= MAX_MANY) {
        many::ManyGasDef def;
        def.n = static_cast<uint32_t>(n);
        def.radius = radius;
        def.width = BOX;
        def.height = BOX;
        def.periodic = false;
        def.gravity = gravity;
        def.frameTime = frameTime;
        def.kT = MANY_KT;
        def.observer = &m.manyCounters;
        const many::StartError e = m.manyGas.start(def);
        m.startError = static_cast<int>(e);
        if (e != many::StartError::None) return 0;
        m.useMany = true;
        copyOut();
        deriveLaws();
        return diskCount();
    }
#endif
    if (n < 1 || n > MAX_PARTICLES || !(radius >= 0) || !std::isfinite(gravity) ||
        !(frameTime >= 0) || !std::isfinite(frameTime))
        return 0;
    if (radius > radiusLimit(static_cast<int16_t>(n))) return 0;
    GasDef def;
    def.n = static_cast<int16_t>(n);
    def.radius = radius;
    def.gravity = gravity;
    def.frameTime = frameTime;
    def.observer = &m.counters;
    startGas(m.gas, def);
    copyOut();
    deriveLaws();
    return m.gas.n;
}

// The many-disk gas's reason for its last refusal (its StartError), 0 for none.
GB_EXPORT int gb_start_error() {
#ifdef GASBOX_WITH_MANY
    return m.startError;
#else
    return 0;
#endif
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
    for (int f = 0; f < frames; ++f) {
#ifdef GASBOX_WITH_MANY
        if (m.useMany) {
            m.manyGas.advanceFrame();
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

// Heating and cooling: every velocity times f.
GB_EXPORT void gb_scale_speeds(double f) {
    if (!(f > 0)) return;
#ifdef GASBOX_WITH_MANY
    if (m.useMany ? !m.manyGas.scaleSpeeds(f) : !scaleSpeeds(m.gas, f)) return;
#else
    if (!scaleSpeeds(m.gas, f)) return;
#endif
    copyOut();
    deriveLaws();
}
GB_EXPORT void gb_set_gravity(double g) {
#ifdef GASBOX_WITH_MANY
    if (m.useMany ? !m.manyGas.setGravity(g) : !setGravity(m.gas, g)) return;
#else
    if (!setGravity(m.gas, g)) return;
#endif
    deriveLaws();
}
GB_EXPORT void gb_set_frame_time(double t) {
#ifdef GASBOX_WITH_MANY
    if (m.useMany) {
        m.manyGas.setFrameTime(t);
        return;
    }
#endif
    setFrameTime(m.gas, t);
}

GB_EXPORT double gb_time() {
#ifdef GASBOX_WITH_MANY
    if (m.useMany) return m.manyGas.stats().time;
#endif
    return m.gas.stats.elapsedTime;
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
// The momentum each wall (left, right, bottom, top) has taken since the start.
GB_EXPORT double gb_wall_impulse(int wall) {
    return wall >= 0 && wall < 4 ? m.counters.impulse[wall] : NaN;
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

// The laws' distribution functions of one disk's quantity (0 vx or vy, 2 speed, 3 height):
// Maxwell and barometric at kT, or (finiteN) the exact law of n disks sharing their energy.
GB_EXPORT double gb_cdf(int quantity, int finiteN, double x, double kT) {
    if (finiteN) {
        if (!m.finiteN) return NaN;
        const double e = m.freeEnergy, vmax = std::sqrt(2 * e);
        switch (quantity) {
            case 0:
            case 1: {
                const double a = m.alpha - 0.5;
                return laws::incompleteBeta(clamp01((1 + x / vmax) / 2), a, a);
            }
            case 2: {
                const double u = clamp01(x / vmax);
                return 1 - std::pow(1 - u * u, m.alpha - 1);
            }
            case 3: {
                if (runGravity() == 0) return clamp01((x - m.lower) / (m.upper - m.lower));
                const double u = clamp01(std::fabs(runGravity()) * heightAbove(x) / e);
                const double below = 1 - std::pow(1 - u, m.alpha - 1);
                return runGravity() > 0 ? below : 1 - below;
            }
        }
        return NaN;
    }
    switch (quantity) {
        case 0:
        case 1:
            return 0.5 * std::erfc(-x / std::sqrt(2 * kT));
        case 2:
            return x <= 0 ? 0.0 : -std::expm1(-x * x / (2 * kT));
        case 3: {
            const double span = m.upper - m.lower;
            const double h = std::clamp(heightAbove(x), 0.0, span);
            const double g = std::fabs(runGravity());
            const double below =
                g == 0 ? h / span : std::expm1(-g * h / kT) / std::expm1(-g * span / kT);
            return runGravity() < 0 ? 1 - below : below;
        }
    }
    return NaN;
}
