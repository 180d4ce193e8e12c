#include "laws/distributions.h"

#include <math.h>  // lgamma_r

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace gasbox::laws {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

double clamp01(double u) {
    return u < 0 ? 0.0 : (u > 1 ? 1.0 : u);
}

// The continued fraction of I_x(a, b), evaluated by the modified Lentz method; it converges
// fast for x < (a + 1) / (a + b + 2).
double betaFraction(double x, double a, double b) {
    constexpr double tiny = 1e-300;
    const double qab = a + b, qap = a + 1, qam = a - 1;
    double c = 1.0;
    double d = 1.0 - qab * x / qap;
    if (std::fabs(d) < tiny) d = tiny;
    d = 1.0 / d;
    double h = d;
    for (int m = 1; m <= 1000; ++m) {
        const double m2 = 2.0 * m;
        double aa = m * (b - m) * x / ((qam + m2) * (a + m2));
        d = 1.0 + aa * d;
        if (std::fabs(d) < tiny) d = tiny;
        c = 1.0 + aa / c;
        if (std::fabs(c) < tiny) c = tiny;
        d = 1.0 / d;
        h *= d * c;
        aa = -(a + m) * (qab + m) * x / ((a + m2) * (qap + m2));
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

}  // namespace

const char* quantityName(Quantity q) {
    switch (q) {
        case Quantity::Vx:
            return "vx";
        case Quantity::Vy:
            return "vy";
        case Quantity::Speed:
            return "speed";
        case Quantity::Height:
            return "height";
        case Quantity::Energy:
            return "energy";
    }
    return "?";
}

namespace {

// ln Gamma(x) without the sign lgamma stores in a global: the laws are measured on several
// threads at once.
double logGamma(double x) {
    int sign = 0;
    return ::lgamma_r(x, &sign);
}

}  // namespace

double incompleteBeta(double x, double a, double b) {
    if (!(x > 0)) return 0.0;
    if (!(x < 1)) return 1.0;
    const double logFront =
        logGamma(a + b) - logGamma(a) - logGamma(b) + a * std::log(x) + b * std::log1p(-x);
    const double front = std::exp(logFront);
    if (x < (a + 1) / (a + b + 2)) return front * betaFraction(x, a, b) / a;
    return 1.0 - front * betaFraction(1 - x, b, a) / b;
}

double hardDiskCompressibility(double eta) {
    // A closed form close to the measured equation of state of hard disks up to eta ~ 0.65.
    return (1 + eta * eta / 8) / ((1 - eta) * (1 - eta));
}

double ludingCompressibility(double eta) {
    const double rest = 1 - eta;
    return hardDiskCompressibility(eta) - 0.043 * eta * eta * eta * eta / (rest * rest * rest);
}

GasLaws::GasLaws(const GasSetup& setup) : s_(setup) {
    // The advance treats a radius of zero or less as point disks.
    const double r = s_.radius > 0 && !s_.periodic ? s_.radius : 0.0;
    lower_ = r;
    upper_ = s_.boxSize - r;
    const double g = s_.gravity;
    floor_ = g < 0 ? upper_ : lower_;
    ceiling_ = g < 0 ? lower_ : upper_;
    aboveGround_ = s_.energy - s_.n * (g != 0 ? g * floor_ : 0.0);
    // Without gravity only the 2n velocity terms share the energy; with it each height too.
    alpha_ = g != 0 ? 2.0 * s_.n : 1.0 * s_.n;

    char text[160];
    if (s_.kT > 0) {
        reason_ = "the kinds of disks share the energy: no finite-n law of one kind";
    } else if (s_.energyChanges) {
        reason_ = "walls that move or keep a temperature change the energy the law is of";
    } else if (s_.n < 2) {
        reason_ = g != 0 ? "one disk never collides and its |vx| never changes: not ergodic"
                         : "one disk never collides and its |vx|, |vy| never change: not ergodic";
    } else if (s_.periodic) {
        reason_ = "a periodic box keeps the total momentum, which that law leaves free";
    } else if (!(aboveGround_ > 0)) {
        reason_ = "no energy above the ground state";
    } else if (g != 0 && aboveGround_ / std::fabs(g) > upper_ - lower_) {
        std::snprintf(text, sizeof text,
                      "the ceiling is within reach (energy above the ground / |g| = %.4g > %.4g)",
                      aboveGround_ / std::fabs(g), upper_ - lower_);
        reason_ = text;
    }
}

double GasLaws::equilibriumTemperature() const {
    if (s_.kT > 0) return s_.kT;
    // Of disks of a mass m: the energy per unit mass times m, the pull's m g.
    const double perDisk = s_.mass * aboveGround_ / s_.n;
    const double g = std::fabs(s_.gravity) * s_.mass, span = upper_ - lower_;
    if (g == 0 || !(perDisk > 0)) return perDisk;
    // Per disk kT of motion and kT - g L / (e^(g L / kT) - 1) of height: increasing in kT,
    // between perDisk / 2 (a tall box) and perDisk (a flat one).
    double lo = perDisk / 2, hi = perDisk;
    for (int k = 0; k < 100; ++k) {
        const double kT = (lo + hi) / 2;
        const double height = kT - g * span / std::expm1(g * span / kT);
        (kT + height < perDisk ? lo : hi) = kT;
    }
    return (lo + hi) / 2;
}

Range GasLaws::range(Quantity q) const {
    if (s_.many) {
        // Within the bounds the energy sets, the spread of the laws.
        // One kind of a mixture: any disk could take much of the mixture's energy, far beyond
        // the spread; bounded by the box alone.
        const double inf = std::numeric_limits<double>::infinity();
        Range bound = s_.kT > 0 ? (q == Quantity::Height                    ? Range{lower_, upper_}
                                   : q == Quantity::Vx || q == Quantity::Vy ? Range{-inf, inf}
                                                                            : Range{0.0, inf})
                                : reachable(q);
        const double kT = equilibriumTemperature();
        if (!(kT > 0) || !std::isfinite(kT)) return s_.kT > 0 ? reachable(q) : bound;
        // A component's spread of a mass m: kT / m (of unit mass, kT as it always was).
        const double sigma = std::sqrt(kT / s_.mass), tail = 18;  // e^-18 beyond; 6 sigma
        const double g = s_.gravity * s_.mass;
        Range spread = bound;
        switch (q) {
            case Quantity::Vx:
            case Quantity::Vy:
                spread = {-6 * sigma, 6 * sigma};
                break;
            case Quantity::Speed:
                spread = {0.0, 6 * sigma};
                break;
            case Quantity::Energy:
                spread = {0.0, tail * kT};
                break;
            case Quantity::Height:
                if (g > 0) spread = {lower_, lower_ + tail * kT / g};
                if (g < 0) spread = {upper_ - tail * kT / -g, upper_};
                break;
        }
        const Range out = {std::max(bound.lo, spread.lo), std::min(bound.hi, spread.hi)};
        return out.hi > out.lo ? out : bound;
    }
    return reachable(q);
}

Range GasLaws::reachable(Quantity q) const {
    const double e = aboveGround_ > 0 ? aboveGround_ : 0.0;
    const double vmax = std::sqrt(2 * e);
    Range out;
    switch (q) {
        case Quantity::Vx:
        case Quantity::Vy:
            out = {-vmax, vmax};
            break;
        case Quantity::Speed:
            out = {0.0, vmax};
            break;
        case Quantity::Energy:
            out = {0.0, s_.mass * e};
            break;
        case Quantity::Height: {
            const double g = s_.gravity;
            if (g > 0) {
                out = {lower_, std::min(upper_, lower_ + e / g)};
            } else if (g < 0) {
                out = {std::max(lower_, upper_ - e / -g), upper_};
            } else {
                out = {lower_, upper_};
            }
            break;
        }
    }
    // A range of no width still needs bins that a value can fall into.
    if (!(out.hi > out.lo)) out.hi = out.lo + 1.0;
    return out;
}

double GasLaws::heightAbove(double y) const {
    return s_.gravity < 0 ? upper_ - y : y - lower_;
}

double GasLaws::finiteNCdf(Quantity q, double x) const {
    if (!hasFiniteN()) return NaN;
    const double vmax = std::sqrt(2 * aboveGround_);
    switch (q) {
        case Quantity::Vx:
        case Quantity::Vy: {
            // (1 + v / vmax) / 2 follows Beta(alpha - 1/2, alpha - 1/2).
            const double a = alpha_ - 0.5;
            return incompleteBeta(clamp01((1 + x / vmax) / 2), a, a);
        }
        case Quantity::Speed: {
            const double u = clamp01(x / vmax);
            return 1 - std::pow(1 - u * u, alpha_ - 1);
        }
        case Quantity::Energy:
            return 1 - std::pow(1 - clamp01(x / (s_.mass * aboveGround_)), alpha_ - 1);
        case Quantity::Height: {
            if (s_.gravity == 0) return clamp01((x - lower_) / (upper_ - lower_));
            const double u = clamp01(std::fabs(s_.gravity) * heightAbove(x) / aboveGround_);
            const double below = 1 - std::pow(1 - u, alpha_ - 1);  // of the height above floor
            return s_.gravity > 0 ? below : 1 - below;
        }
    }
    return NaN;
}

double GasLaws::maxwellCdf(Quantity q, double x, double kT) const {
    switch (q) {
        case Quantity::Vx:
        case Quantity::Vy:
            return 0.5 * std::erfc(-x / std::sqrt(2 * kT / s_.mass));
        case Quantity::Speed:
            return x <= 0 ? 0.0 : -std::expm1(-x * x / (2 * kT / s_.mass));
        case Quantity::Energy:
            return x <= 0 ? 0.0 : -std::expm1(-x / kT);
        case Quantity::Height: {
            const double span = upper_ - lower_;
            const double h = std::clamp(heightAbove(x), 0.0, span);
            const double g = std::fabs(s_.gravity) * s_.mass;
            // Barometric over the box: density ~ exp(-g h / kT) from the floor line to the
            // ceiling line, uniform without gravity.
            const double below =
                g == 0 ? h / span : std::expm1(-g * h / kT) / std::expm1(-g * span / kT);
            return s_.gravity < 0 ? 1 - below : below;
        }
    }
    return NaN;
}

double GasLaws::finiteNEnergyRatio() const {
    // One disk's share of the energy above the ground follows Beta(1, alpha - 1).
    return 2 * alpha_ / (alpha_ + 1);
}

double GasLaws::finiteNExcessKurtosis() const {
    // A component is like one coordinate of a point on a sphere in 2 alpha dimensions.
    return -6 / (2 * alpha_ + 2);
}

}  // namespace gasbox::laws
