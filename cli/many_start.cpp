#include "cli/many_start.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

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
    const double g = s.gravity;
    const double span = s.height - 2 * s.radius;
    // The energy above every disk lying on its floor line.
    const double above = s.kinetic + s.potential - (g < 0 ? n * g * span : 0.0);
    // Speeds at the start's temperature, or at the one the fall gives (half of the energy
    // above the ground kinetic), whichever is larger.
    const double kT = std::max(s.kinetic / n, g != 0 ? above / (2 * n) : 0.0);
    if (!(kT > 0)) return 0.0;
    const double meanSpeed = std::sqrt(2 * kT / PI);  // of one component, |vx|
    double rate = 0.0;
    if (n >= 2) {
        // Each disk meets others 2 (2R) rho sqrt(pi kT) g(2R) times per unit time; a collision
        // is two disks'.
        const double area = s.width * s.height;
        const double rho = n / area;
        const double eta = std::min(0.9, n * PI * s.radius * s.radius / area);
        const double contact = (1 - 7 * eta / 16) / ((1 - eta) * (1 - eta));
        rate += n / 2 * (2 * (2 * s.radius) * rho * std::sqrt(PI * kT) * contact);
    }
    if (!s.periodic) {
        // Crossing from wall to wall, and bouncing on the floor under the pull.
        rate += n * meanSpeed * (1 / (s.width - 2 * s.radius) + 1 / span);
        if (g != 0) rate += n * std::fabs(g) / (2 * meanSpeed);
    }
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
