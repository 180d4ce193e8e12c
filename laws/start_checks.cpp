#include "laws/start_checks.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

namespace gasbox::laws {

namespace {

std::string format(const char* fmt, double v) {
    char text[64];
    std::snprintf(text, sizeof text, fmt, v);
    return text;
}

}  // namespace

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
    return platform::refuse("--gravity " + format("%g", s.gravity) + " is too strong: falling " +
                            "across " + s.box + ", " + std::to_string(s.n) +
                            " disks would give one a speed whose collision tests overflow" +
                            " (|g| up to about " + format("%.3g", c.limit) + ")");
}

bool frameTimeFits(double t, double now) {
    return std::isfinite(t) && t >= 0 && std::isfinite(now + CLOCK_FRAMES * t);
}

}  // namespace gasbox::laws
