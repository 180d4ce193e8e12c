#pragma once
// A disk's motion on its own clock, the box it moves in, and when it reaches a line: what all
// parts of the many-disk gas share.

#include <cmath>
#include <cstdint>
#include <limits>

#include "sim/many/event.h"
#include "sim/many/many_gas.h"

namespace gasbox::many {

inline constexpr double NEVER = std::numeric_limits<double>::infinity();
inline constexpr uint32_t NONE = 0xFFFFFFFFu;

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

struct Point {
    double x, y;
};

// One disk's motion on its own clock, and its scheduled event: one cache line.
struct alignas(64) Disk {
    double x, y, vx, vy;  // at time t
    double t;
    double tEvent;            // when its scheduled event falls
    uint32_t counter;         // collisions and wall hits so far
    Event event;              // the scheduled event
    uint32_t partnerCounter;  // the partner disk's counter when the event was predicted
    uint32_t listCount;       // disks in its neighbour list (kept by NeighbourShells)
};
static_assert(sizeof(Disk) == 64);

// The box [0, width] x [0, height], periodic or walled.
struct Box {
    double width = 0, height = 0, halfW = 0, halfH = 0;
    bool periodic = true;

    static void wrap(double& x, double side) {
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
};

// Disks in free flight under a uniform pull g (downward for g > 0).
struct Motion {
    Box box;
    double gravity = 0;

    // Disk d moved along to `now`.
    void bringUp(Disk& d, double now) const {
        const double dt = now - d.t;
        d.x = d.x + d.vx * dt;
        d.y = d.y + d.vy * dt - (gravity * dt * dt) / 2;
        d.vy = d.vy - gravity * dt;
        d.t = now;
        if (box.periodic) {
            Box::wrap(d.x, box.width);
            Box::wrap(d.y, box.height);
        }
    }
    // Disk d as it is at `now`, left as it is.
    DiskNow seen(const Disk& d, double now) const {
        const double dt = now - d.t;
        DiskNow s{d.x + d.vx * dt, d.y + d.vy * dt - (gravity * dt * dt) / 2, d.vx,
                  d.vy - gravity * dt};
        if (box.periodic) {
            Box::wrap(s.x, box.width);
            Box::wrap(s.y, box.height);
        }
        return s;
    }
};

// When a coordinate leaves a band, and by which side.
struct Exit {
    double time;
    bool upper;  // by the upper line
};

// The first time from now at which p + v s - g s^2 / 2 reaches lo (leaving downward) or hi
// (leaving upward), p lying between them; never negative.
inline Exit exitTime(double p, double v, double g, double lo, double hi) {
    if (g == 0) {
        if (v > 0) return Exit{maxOf((hi - p) / v, 0.0), true};
        if (v < 0) return Exit{maxOf((lo - p) / v, 0.0), false};
        return Exit{NEVER, false};
    }
    if (g < 0) {
        // Pulled upward: the same problem mirrored.
        const Exit e = exitTime(-p, -v, -g, -hi, -lo);
        return Exit{e.time, !e.upper};
    }
    const double above = hi - p;
    const double reach = v * v - 2 * g * above;
    if (v > 0 && reach > 0) return Exit{maxOf(2 * above / (v + std::sqrt(reach)), 0.0), true};
    const double over = maxOf(p - lo, 0.0);
    const double s = std::sqrt(v * v + 2 * g * over);
    if (v <= 0) {
        const double den = s - v;
        return Exit{den > 0 ? 2 * over / den : 0.0, false};
    }
    return Exit{(v + s) / g, false};
}

// exitTime without a pull, leaving the band [-half, half]: the same arithmetic, in a form that
// inlines.
inline double freeExitTime(double p, double v, double half) {
    // Which side is reached goes with the sign of v, which cannot be guessed: chosen, not
    // branched on.
    const double s = maxOf((std::copysign(half, v) - p) / v, 0.0);
    return v != 0 ? s : NEVER;
}

}  // namespace gasbox::many
