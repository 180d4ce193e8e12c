// The gas for the classroom page: the engines behind a plain C interface that the page's
// script calls through WebAssembly. The state is copied into flat arrays after every advance,
// so the page reads disks 0..n-1 the same way whichever engine moves them.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "sim/advance.h"
#include "sim/gas.h"
#include "sim/start_limits.h"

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

struct Module {
    Gas gas;
    Counters counters;
    std::vector<double> x, y, vx, vy;
    // The laws: energy above the ground state and the exponent base (see sim/cli's laws).
    double freeEnergy = 0, alpha = 0, lower = 0, upper = 0;
    bool finiteN = false;
};

Module m;

double totalEnergy() {
    const DiskState& d = m.gas.disks;
    double e = 0.0;
    for (int16_t i = 1; i <= m.gas.n; ++i)
        e += d.velX[i] * d.velX[i] + d.velY[i] * d.velY[i] + 2 * m.gas.gravity * d.posY[i];
    return e / 2;
}

void copyOut() {
    const int n = m.gas.n;
    m.x.resize(n), m.y.resize(n), m.vx.resize(n), m.vy.resize(n);
    const DiskState& d = m.gas.disks;
    std::copy_n(d.posX.data(), n, m.x.data());
    std::copy_n(d.posY.data(), n, m.y.data());
    std::copy_n(d.velX.data(), n, m.vx.data());
    std::copy_n(d.velY.data(), n, m.vy.data());
}

// What the laws need from the gas as it is now; called after anything that changes its energy.
void deriveLaws() {
    const double r = m.gas.radius > 0 ? m.gas.radius : 0.0;
    const double g = m.gas.gravity;
    m.lower = r;
    m.upper = BOX - r;
    const double floor = g < 0 ? m.upper : m.lower;
    const int n = m.gas.n;
    m.freeEnergy = totalEnergy() - n * (g != 0 ? g * floor : 0.0);
    m.alpha = g != 0 ? 2.0 * n : 1.0 * n;
    // One disk is not ergodic; a reachable ceiling breaks the dilute law's assumption.
    m.finiteN = n >= 2 && m.freeEnergy > 0 &&
                !(g != 0 && m.freeEnergy / std::fabs(g) > m.upper - m.lower);
}

// The continued fraction of I_x(a, b) by the modified Lentz method.
double betaFraction(double x, double a, double b) {
    constexpr double tiny = 1e-300;
    const double qab = a + b, qap = a + 1, qam = a - 1;
    double c = 1.0;
    double d = 1.0 - qab * x / qap;
    if (std::fabs(d) < tiny) d = tiny;
    d = 1.0 / d;
    double h = d;
    for (int k = 1; k <= 5000; ++k) {
        const double k2 = 2.0 * k;
        double aa = k * (b - k) * x / ((qam + k2) * (a + k2));
        d = 1.0 + aa * d;
        if (std::fabs(d) < tiny) d = tiny;
        c = 1.0 + aa / c;
        if (std::fabs(c) < tiny) c = tiny;
        d = 1.0 / d;
        h *= d * c;
        aa = -(a + k) * (qab + k) * x / ((a + k2) * (qap + k2));
        d = 1.0 + aa * d;
        if (std::fabs(d) < tiny) d = tiny;
        c = 1.0 + aa / c;
        if (std::fabs(c) < tiny) c = tiny;
        d = 1.0 / d;
        const double step = d * c;
        h *= step;
        if (std::fabs(step - 1.0) < 1e-15) break;
    }
    return h;
}

double incompleteBeta(double x, double a, double b) {
    if (!(x > 0)) return 0.0;
    if (!(x < 1)) return 1.0;
    const double front = std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) +
                                  a * std::log(x) + b * std::log1p(-x));
    if (x < (a + 1) / (a + b + 2)) return front * betaFraction(x, a, b) / a;
    return 1.0 - front * betaFraction(1 - x, b, a) / b;
}

double clamp01(double u) {
    return u < 0 ? 0.0 : (u > 1 ? 1.0 : u);
}

double heightAbove(double y) {
    return m.gas.gravity < 0 ? m.upper - y : y - m.lower;
}

}  // namespace

// Starts a run; the count actually run (0 when the definition is refused).
GB_EXPORT int gb_start(int n, double radius, double gravity, double frameTime) {
    if (n < 1 || n > MAX_PARTICLES || !(radius >= 0) || !std::isfinite(gravity) ||
        !(frameTime >= 0) || !std::isfinite(frameTime))
        return 0;
    if (radius > radiusLimit(static_cast<int16_t>(n))) return 0;
    m.counters = Counters{};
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

GB_EXPORT void gb_advance(int frames) {
    for (int f = 0; f < frames; ++f) advanceFrame(m.gas);
    copyOut();
}

GB_EXPORT int gb_count() {
    return m.gas.n;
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

// Heating and cooling: every velocity times f; the predicted events no longer hold.
GB_EXPORT void gb_scale_speeds(double f) {
    if (!(f > 0) || !std::isfinite(f)) return;
    DiskState& d = m.gas.disks;
    for (int16_t i = 1; i <= m.gas.n; ++i) d.velX[i] *= f, d.velY[i] *= f;
    m.gas.predictions.count = 0;
    copyOut();
    deriveLaws();
}
// The advance re-predicts every disk when it sees a new gravity.
GB_EXPORT void gb_set_gravity(double g) {
    if (!std::isfinite(g)) return;
    m.gas.gravity = g;
    deriveLaws();
}
GB_EXPORT void gb_set_frame_time(double t) {
    if (t >= 0 && std::isfinite(t)) m.gas.frameTime = t;
}

GB_EXPORT double gb_time() {
    return m.gas.stats.elapsedTime;
}
GB_EXPORT double gb_events() {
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
                return incompleteBeta(clamp01((1 + x / vmax) / 2), a, a);
            }
            case 2: {
                const double u = clamp01(x / vmax);
                return 1 - std::pow(1 - u * u, m.alpha - 1);
            }
            case 3: {
                if (m.gas.gravity == 0) return clamp01((x - m.lower) / (m.upper - m.lower));
                const double u = clamp01(std::fabs(m.gas.gravity) * heightAbove(x) / e);
                const double below = 1 - std::pow(1 - u, m.alpha - 1);
                return m.gas.gravity > 0 ? below : 1 - below;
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
            const double g = std::fabs(m.gas.gravity);
            const double below =
                g == 0 ? h / span : std::expm1(-g * h / kT) / std::expm1(-g * span / kT);
            return m.gas.gravity < 0 ? 1 - below : below;
        }
    }
    return NaN;
}
