#pragma once
// A disk's predicted partner: another disk, one of the four walls, or none yet.

#include <cstdint>

#include "platform/base/checks.h"
#include "sim/gas_observer.h"

namespace gasbox {

class Partner {
  public:
    // None: not predicted yet, or its event has just been carried out.
    constexpr Partner() = default;
    static constexpr Partner disk(int16_t number) {
        GASBOX_EXPECT(number >= 1);
        return Partner(number);
    }
    // wall is one of WALL_LEFT..WALL_TOP.
    static constexpr Partner wall(int16_t wall) {
        GASBOX_EXPECT(wall >= WALL_LEFT && wall <= WALL_TOP);
        return Partner(static_cast<int16_t>(-wall));
    }

    constexpr bool isNone() const { return code_ == 0; }
    constexpr bool isDisk() const { return code_ > 0; }
    constexpr bool isWall() const { return code_ < 0; }
    constexpr int16_t diskNumber() const {
        GASBOX_EXPECT(isDisk());
        return code_;
    }
    constexpr int16_t wallNumber() const {
        GASBOX_EXPECT(isWall());
        return static_cast<int16_t>(-code_);
    }
    // A disk number, minus a wall number, 0 for none: one int16_t, so that a pass over the
    // partners of all disks can compare them as numbers.
    constexpr int16_t code() const { return code_; }

    friend constexpr bool operator==(Partner, Partner) = default;

  private:
    explicit constexpr Partner(int16_t code) : code_(code) {}
    int16_t code_ = 0;
};

}  // namespace gasbox
