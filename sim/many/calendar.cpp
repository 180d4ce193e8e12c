/*
 * Sizes the event calendar from the expected event density and empties it for a run.
 */
#include "sim/many/calendar.h"

namespace gasbox::many {

CalendarShape CalendarShape::forEvents(uint32_t n, double meanAhead) {
    // For 800 disks and meanAhead 2, a block is 2 * 8 / 800 = 0.02 wide, and the ring doubles from
    // 16 past 600 to 1024.
    const double blockWidth = meanAhead * EVENTS_PER_BLOCK / static_cast<double>(n);
    uint64_t size = 16;
    while (static_cast<double>(size) < HORIZON * static_cast<double>(n) / EVENTS_PER_BLOCK)
        size *= 2;
    return CalendarShape{1.0 / blockWidth, size};
}

void BlockCalendar::reset(uint32_t n, CalendarShape shape, double now) {
    invBlock_ = shape.invBlock;
    ringSize_ = shape.ringSize;
    ringMask_ = shape.ringSize - 1;
    // The extra head, at index ringSize_, is the overflow list.
    listHead_.assign(ringSize_ + 1, NONE);
    cal_.assign(n, Link{NONE, NONE, NONE});
    // findFirst() reads whole rows, so unused places must hold NEVER.
    nowTime_.assign(2 * ROW, NEVER);
    nowDisk_.assign(2 * ROW, NONE);
    nowCompanion_.assign(2 * ROW, NONE);
    nowCount_ = nowFirst_ = 0;
    inRing_ = inOverflow_ = 0;
    walker_ = NONE;
    walkerBlock_ = -1;
    curBlock_ = static_cast<int64_t>(now * invBlock_);
}

std::size_t BlockCalendar::memoryBytes() const {
    auto bytes = [](const auto& v) { return v.capacity() * sizeof(v[0]); };
    return bytes(nowTime_) + bytes(nowDisk_) + bytes(nowCompanion_) + bytes(cal_) +
           bytes(listHead_);
}

}  // namespace gasbox::many
