#include "cli/many_start.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "laws/distributions.h"
#include "sim/many/lattice.h"
#include "sim/many/many_gas.h"

namespace gasbox::cli {

namespace {

constexpr double PI = 3.14159265358979323846;

std::string format(const char* fmt, double v) {
    char text[64];
    std::snprintf(text, sizeof text, fmt, v);
    return text;
}

// Whether the lattice start holds n disks of radius r in the box.
bool latticeHolds(uint32_t n, double r, double width, double height, bool periodic) {
    if (!periodic && (!(width >= 2 * r) || !(height >= 2 * r))) return false;
    return many::triangularLattice(n, r, width, height, periodic).spacing >= 2 * r;
}

// The largest x in (0, hi) for which holds(x), holds being true below some x and false above.
template <typename Holds>
double largestHeld(double hi, Holds&& holds) {
    double lo = 0.0;
    for (int k = 0; k < 40; ++k) {
        const double mid = (lo + hi) / 2;
        (holds(mid) ? lo : hi) = mid;
    }
    return lo;
}

}  // namespace

std::string boxOrigin(const SimOptions& o) {
    if (o.wasGiven("--packing")) return "--packing " + format("%g", o.packing);
    if (o.boxWidth == 0) return "the 256 x 256 box";
    if (!o.wasGiven("--box")) return "--box-side " + format("%g", o.boxWidth);
    return "--box " + format("%g", o.boxWidth) + " " + format("%g", o.boxHeight);
}

std::string boxPhrase(const SimOptions& o, double width, double height) {
    if (o.wasGiven("--packing"))
        return "the box of --packing " + format("%g", o.packing) + " (side " +
               format("%.3g", width) + ")";
    const std::string box = format("%g", width) + " x " + format("%g", height);
    if (o.boxWidth == 0) return "the box " + box;
    return "the box " + box + (o.wasGiven("--box") ? " of --box" : " of --box-side");
}

platform::Result<void> roomToMove(const SimOptions& o, const ManyStart& s) {
    if (s.periodic) return {};
    const double contact = 2 * s.radius;
    if (s.width > contact && s.height > contact) return {};
    return platform::refuse(boxOrigin(o) + " leaves disks of R = " + format("%g", s.radius) +
                            " no room to move between its walls: each side must be above 2R = " +
                            format("%g", contact));
}

double eventsPerTime(const ManyStart& s) {
    const double n = s.n;
    if (!(n > 0)) return 0.0;
    const double g = std::fabs(s.gravity);
    const double r = s.radius;
    // The temperature of the start, or the one the fall heats the gas to, whichever is higher.
    laws::GasSetup setup;
    setup.n = static_cast<int>(n);
    setup.radius = r;
    setup.gravity = s.gravity;
    setup.boxSize = s.height;
    setup.boxWidth = s.width;
    setup.many = true;
    setup.periodic = s.periodic;
    setup.energy = s.kinetic + s.potential + n * s.gravity * r;
    const double kT = std::max(s.kinetic / n, laws::GasLaws(setup).equilibriumTemperature());
    if (!(kT > 0)) return 0.0;
    const double flux = std::sqrt(kT / (2 * PI));  // crossings per unit length and density
    const double densest = 0.9069 / (PI * r * r);
    double rate = 0.0;
    if (s.periodic || g == 0) {
        const double area = s.width * s.height;
        const double rho = n / area;
        const double eta = std::min(0.9, n * PI * r * r / area);
        const double contact = (1 - 7 * eta / 16) / ((1 - eta) * (1 - eta));
        // Each disk meets others 2 (2R) rho sqrt(pi kT) g(2R) times per unit time; a collision
        // is two disks'.
        if (n >= 2) rate += n / 2 * (2 * (2 * r) * rho * std::sqrt(PI * kT) * contact);
        if (!s.periodic) rate += 2 * rho * flux * ((s.height - 2 * r) + (s.width - 2 * r));
        return rate;
    }
    // Under a pull the hard disks stand in a column whose pressure holds their weight:
    // d(rho kT Z) / dh = -g rho, Z Henderson's. Its floor density is the one whose column holds
    // the n disks; the collisions are the integral of rho^2 g(2R) over the box.
    const double span = s.height - 2 * r, across = s.width - 2 * r;
    const auto eta = [&](double rho) { return std::min(0.9, rho * PI * r * r); };
    const auto pressure = [&](double rho) {  // rho kT Z, unit-less but for kT
        const double e = eta(rho);
        return rho * (1 + e * e / 8) / ((1 - e) * (1 - e));
    };
    const auto contactOf = [&](double rho) {
        const double e = eta(rho);
        return (1 - 7 * e / 16) / ((1 - e) * (1 - e));
    };
    struct Column {
        double disks = 0.0, squares = 0.0, top = 0.0;  // per unit width
    };
    const auto columnOf = [&](double rho0) {
        // Up from the floor, far enough for an ideal gas's e^-50.
        Column c;
        const double height = std::min(span, 50 * kT / g);
        const int steps = 400;
        const double dh = height / steps;
        const auto slope = [&](double rho) {
            const double d = rho * 1e-6 + 1e-300;
            const double dp = (pressure(rho + d) - pressure(rho)) / d;  // d(rho Z) / d rho
            return -g * rho / (kT * dp);
        };
        double rho = rho0;
        for (int k = 0; k < steps; ++k) {
            const double mid = std::max(0.0, rho + slope(rho) * dh / 2);
            const double next = std::max(0.0, rho + slope(mid) * dh);
            c.disks += mid * dh;
            c.squares += mid * mid * contactOf(mid) * dh;
            rho = next;
        }
        c.top = rho;
        return c;
    };
    double lo = 0.0, hi = densest;
    for (int k = 0; k < 60; ++k) {
        const double mid = (lo + hi) / 2;
        (columnOf(mid).disks * s.width < n ? lo : hi) = mid;
    }
    const Column column = columnOf(hi);
    if (n >= 2) rate += (2 * r) * std::sqrt(PI * kT) * column.squares * s.width;
    rate += (hi + column.top) * flux * across;         // floor and ceiling
    rate += 2 * (n / (s.width * span)) * flux * span;  // the side walls, at the mean density
    return rate;
}

platform::Result<void> frameWorkload(const SimOptions& o, const ManyStart& s) {
    const double rate = eventsPerTime(s);
    const double events = rate * s.frameTime;
    if (!(events > MAX_FRAME_EVENTS) && std::isfinite(events)) return {};
    const std::string took = "a frame would take about " + format("%.2g", events) +
                             " events (at most " + format("%.0e", MAX_FRAME_EVENTS) +
                             "; frames up to " + format("%.2g", MAX_FRAME_EVENTS / rate) +
                             " long would do)";
    // The speeds are at fault when the same frames at kT = 1 would do.
    ManyStart plain = s;
    plain.kinetic = s.n;
    const bool hot = eventsPerTime(plain) * s.frameTime <= MAX_FRAME_EVENTS;
    if (hot && o.wasGiven("--kT"))
        return platform::refuse("--kT " + format("%g", o.kT) + " is too hot for frames of time " +
                                format("%g", s.frameTime) + ": " + took);
    if (hot && o.wasGiven("--energy"))
        return platform::refuse("--energy " + format("%g", o.energy) +
                                " is too much for frames of time " + format("%g", s.frameTime) +
                                ": " + took);
    if (o.wasGiven("--frame-time"))
        return platform::refuse("--frame-time " + format("%g", s.frameTime) +
                                " is too long: " + took);
    return platform::refuse("frames of time " + format("%g", s.frameTime) + " are too long for " +
                            std::to_string(static_cast<long>(s.n)) +
                            " disks of R = " + format("%g", s.radius) + " in " + boxOrigin(o) +
                            ": " + took + "; --frame-time sets it");
}

double latticeRadiusLimit(uint32_t n, double width, double height, bool periodic) {
    return largestHeld(std::min(width, height) / 2,
                       [&](double r) { return latticeHolds(n, r, width, height, periodic); });
}

double latticePackingLimit(uint32_t n, bool periodic) {
    // The packing does not depend on the scale: disks of R = 1.
    return largestHeld(0.9069, [&](double eta) {
        const double side = many::boxSideFor(n, 1.0, eta);
        return side > 0 && latticeHolds(n, 1.0, side, side, periodic);
    });
}

}  // namespace gasbox::cli
