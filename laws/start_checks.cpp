#include "laws/start_checks.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "laws/distributions.h"

namespace gasbox::laws {

namespace {

constexpr double PI = 3.14159265358979323846;

std::string format(const char* fmt, double v) {
    char text[64];
    std::snprintf(text, sizeof text, fmt, v);
    return text;
}

}  // namespace

MotionStart boxMotion(long n, double kinetic, double gravity, double radius, double width,
                      double height, bool periodic) {
    MotionStart s;
    s.n = n;
    s.kinetic = kinetic;
    s.gravity = gravity;
    s.contact = 4 * radius * radius;
    const double in = periodic ? 0 : radius;
    s.xMin = in;
    s.xMax = width - in;
    s.yMin = in;
    s.yMax = height - in;
    return s;
}

MotionCheck checkMotion(const MotionStart& s) {
    const double n = static_cast<double>(s.n);
    const double g = std::fabs(s.gravity);
    const double width = s.xMax - s.xMin, span = s.yMax - s.yMin;
    const double highest = std::max(std::fabs(s.yMin), std::fabs(s.yMax));
    // All the energy above the floor gathered in one disk: the most kinetic energy any disk
    // can reach, whose v^2 the run forms.
    const double most = s.kinetic + n * g * span;
    // The energy the run keeps, the sum of v^2 / 2 + g y.
    const double kept = s.kinetic + n * g * highest;
    // The collision test of two disks, (dr.dv)^2 + |dv|^2 ((2R)^2 - |dr|^2): each term at most
    // |dv|^2 <= 4 most times the larger of the squared diagonal and the contact distance.
    const double reach = std::max(width * width + span * span, s.contact);
    const double test = 2 * (reach * (4 * most));
    if (std::isfinite(2 * most) && std::isfinite(kept) && std::isfinite(test)) return {};
    const double limit = DBL_MAX / (8 * reach);
    // A box in which even a kinetic energy of 1 a disk overflows is what is too large.
    if (!(limit > n))
        return {MotionCheck::Cause::Box, std::sqrt(DBL_MAX / (16 * std::max(s.kinetic, n)))};
    if (!(s.kinetic < limit) || !(n * span > 0)) return {MotionCheck::Cause::Kinetic, limit};
    return {MotionCheck::Cause::Gravity, (limit - s.kinetic) / (n * span)};
}

platform::Result<void> motionOverflow(const MotionStart& s) {
    const MotionCheck c = checkMotion(s);
    switch (c.cause) {
        case MotionCheck::Cause::None:
            return {};
        case MotionCheck::Cause::Box:
            return platform::refuse(s.box + " is too large: collision tests across it would " +
                                    "overflow (sides up to about " + format("%.3g", c.limit) +
                                    " at this kinetic energy)");
        case MotionCheck::Cause::Kinetic:
            return platform::refuse("the start's kinetic energy " + format("%g", s.kinetic) +
                                    " is too large: speeds and collision tests would overflow " +
                                    "past " + format("%g", c.limit));
        case MotionCheck::Cause::Gravity:
            break;
    }
    return platform::refuse(s.gravityName + " " + format("%g", s.gravity) +
                            " is too strong: falling " + "across " + s.box + ", " +
                            std::to_string(s.n) +
                            " disks would give one a speed whose collision tests overflow" +
                            " (|g| up to about " + format("%.3g", c.limit) + ")");
}

bool frameTimeFits(double t, double now) {
    return std::isfinite(t) && t >= 0 && std::isfinite(now + CLOCK_FRAMES * t);
}

platform::Result<void> notNegative(double value, const std::string& name) {
    if (value < 0) return platform::refuse(name + " must not be negative");
    return {};
}

platform::Result<void> checkManyRequest(const ManyRequest& r) {
    const ManyRequest::Names& name = r.names;
    if (r.n < 1 || r.n > MAX_MANY_DISKS)
        return platform::refuse(name.n + " must be 1.." + std::to_string(MAX_MANY_DISKS));
    if (r.packingGiven && r.boxGiven)
        return platform::refuse(name.packing + " sets the box's side: give it or " + name.box +
                                ", not both");
    if (r.packingGiven && !(r.packing > 0 && r.packing < CLOSEST_PACKING))
        return platform::refuse(name.packing + " must be above 0 and below " +
                                format("%g", CLOSEST_PACKING) + " (the closest packing)");
    if (!(r.radius > 0))
        return platform::refuse(name.radius + " must be above 0 for the many-disk gas");
    if (r.periodic && r.gravity != 0)
        return platform::refuse("a periodic box has no floor: " + name.gravity +
                                " must be 0 with " + name.periodic);
    if (r.kTGiven && r.energyGiven)
        return platform::refuse("give " + name.kT + " or " + name.energy + ", not both");
    if (!(r.kT > 0)) return platform::refuse(name.kT + " must be above 0");
    if (r.energyGiven && !(r.energy > 0)) return platform::refuse(name.energy + " must be above 0");
    return {};
}

platform::Result<void> roomToMove(const ManyStart& s, const std::string& box) {
    if (s.periodic) return {};
    const double contact = 2 * s.radius;
    if (s.width > contact && s.height > contact) return {};
    return platform::refuse(box + " leaves disks of R = " + format("%g", s.radius) +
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

platform::Result<void> frameWorkload(const ManyStart& s, const WorkloadNames& names) {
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
    if (hot && !names.kT.empty())
        return platform::refuse(names.kT + " " + format("%g", names.kTValue) +
                                " is too hot for frames of time " + format("%g", s.frameTime) +
                                ": " + took);
    if (hot && !names.energy.empty())
        return platform::refuse(names.energy + " " + format("%g", names.energyValue) +
                                " is too much for frames of time " + format("%g", s.frameTime) +
                                ": " + took);
    if (!names.frameTime.empty())
        return platform::refuse(names.frameTime + " " + format("%g", s.frameTime) +
                                " is too long: " + took);
    return platform::refuse("frames of time " + format("%g", s.frameTime) + " are too long for " +
                            std::to_string(static_cast<long>(s.n)) +
                            " disks of R = " + format("%g", s.radius) + " in " + names.box + ": " +
                            took + "; " + names.frameTimeSetter + " sets it");
}

}  // namespace gasbox::laws
