#pragma once
// What a disk's scheduled event is: a collision with another disk, leaving its shell (its
// neighbour list is rebuilt), a wall, or none.

#include <cstdint>

#include "sim/many/many_gas.h"

namespace gasbox::many {

// Disk comes first: its code is the partner's number itself, so that the hot tests (is it a
// pair? which disk?) are one comparison and no arithmetic.
enum class EventKind : uint8_t { Disk, Shell, Wall, None };

// An event's kind and its partner (the disk, or the wall) in one word: the disk's record stays
// one cache line.
class Event {
  public:
    constexpr Event() = default;  // none
    static constexpr Event withDisk(uint32_t disk) { return Event(disk); }
    static constexpr Event shell() { return Event(kindBits(EventKind::Shell)); }
    // wall is one of WALL_LEFT..WALL_TOP.
    static constexpr Event wall(int wall) {
        return Event(kindBits(EventKind::Wall) | static_cast<uint32_t>(wall));
    }
    static constexpr Event none() { return Event(); }

    constexpr EventKind kind() const { return static_cast<EventKind>(code_ >> KIND_SHIFT); }
    constexpr bool isDisk() const { return code_ < (1u << KIND_SHIFT); }
    constexpr uint32_t disk() const { return code_; }  // for a pair only
    constexpr int wall() const { return static_cast<int>(code_ & ((1u << KIND_SHIFT) - 1)); }

    friend constexpr bool operator==(Event, Event) = default;

  private:
    static constexpr unsigned KIND_SHIFT = 24;
    static_assert(MAX_DISKS <= (1u << KIND_SHIFT), "a disk's number must fit below the kind");
    static constexpr uint32_t kindBits(EventKind kind) {
        return static_cast<uint32_t>(kind) << KIND_SHIFT;
    }
    explicit constexpr Event(uint32_t code) : code_(code) {}
    uint32_t code_ = kindBits(EventKind::None);
};
static_assert(sizeof(Event) == 4);

}  // namespace gasbox::many
