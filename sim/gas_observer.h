#pragma once
// What the gas tells whoever listens while it runs: the click, measurements, checks in tests.
// Nobody listening costs one test of a pointer per event.

#include <cstdint>

namespace gasbox {

// The walls of the box, numbered as a disk's predicted partner names them (sim/partner.h).
inline constexpr int16_t WALL_LEFT = 1;
inline constexpr int16_t WALL_RIGHT = 2;
inline constexpr int16_t WALL_BOTTOM = 3;
inline constexpr int16_t WALL_TOP = 4;

class GasObserver {
  public:
    virtual ~GasObserver() = default;

    // Disk `disk` has been reflected by `wall` (WALL_...). The velocity component along the
    // wall's outward normal (positive toward the wall: -vx at the left wall, vy at the top),
    // just before and just after: the wall took mass * (before - after) of momentum.
    virtual void wallHit(int16_t disk, int16_t wall, double normalBefore, double normalAfter) {
        (void)disk, (void)wall, (void)normalBefore, (void)normalAfter;
    }
    // Disks a and b have collided; their velocities are the new ones.
    virtual void pairCollision(int16_t a, int16_t b) { (void)a, (void)b; }
    // An event has been carried out completely and counted (after wallHit or pairCollision).
    virtual void afterEvent() {}
};

}  // namespace gasbox
