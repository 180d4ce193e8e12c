#include "sim/many/calendar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "sim/many/random.h"

namespace gasbox::many {
namespace {

// The calendar beside a sorted set of (time, disk): every earliest event it gives is checked
// against the set, and its counts against the set's size.
class CalendarCheck {
  public:
    CalendarCheck(uint32_t n, CalendarShape shape, double now = 0.0)
        : shape_(shape), times_(n, NEVER), companions_(n, NONE) {
        calendar_.reset(n, shape, now);
    }

    // The source the calendar asks for the times of the events in its lists.
    struct Source {
        const CalendarCheck& c;
        double time(uint32_t i) const { return c.times_[i]; }
        uint32_t companion(uint32_t i) const { return c.companions_[i]; }
        void arrived(uint32_t i) const {
            ++c.arrivals_;
            (void)i;
        }
    };

    void put(uint32_t i, double t) {
        ASSERT_EQ(companions_[i], NONE) << "disk " << i << " has an event already";
        times_[i] = t;
        companions_[i] = i * 7 + 3;
        calendar_.insert(i, t, companions_[i]);
        reference_.insert({t, i});
        expectCounts();
    }
    void take(uint32_t i) {
        calendar_.remove(i);
        if (companions_[i] != NONE) reference_.erase({times_[i], i});
        companions_[i] = NONE;
        expectCounts();
    }
    void update(uint32_t i, double t) {
        take(i);
        put(i, t);
    }
    bool has(uint32_t i) const { return companions_[i] != NONE; }

    // The earliest event, checked and taken out: its time, or NEVER when none is left to come.
    double pop() {
        const uint32_t i = calendar_.first(Source{*this});
        const bool none = reference_.empty() || reference_.begin()->first == NEVER;
        if (none) {
            EXPECT_EQ(i, NONE);
            return NEVER;
        }
        const double t = reference_.begin()->first;
        EXPECT_LT(i, times_.size());
        if (i >= times_.size()) return NEVER;
        // Of equal times any may come first; it must be one of them.
        EXPECT_EQ(times_[i], t) << "disk " << i << " came out, not the earliest";
        EXPECT_TRUE(has(i));
        const BlockCalendar::Entry next = calendar_.next();
        EXPECT_EQ(next.disk, i);
        EXPECT_EQ(next.companion, companions_[i]);
        calendar_.removeFirst();
        reference_.erase({times_[i], i});
        companions_[i] = NONE;
        last_ = i;
        expectCounts();
        return t;
    }
    uint32_t lastPopped() const { return last_; }
    // Everything popped: in order, and nothing but events at infinity left.
    void drain() {
        double before = -NEVER;
        for (;;) {
            const double t = pop();
            if (t == NEVER || ::testing::Test::HasFailure()) break;
            ASSERT_GE(t, before);
            before = t;
        }
    }

    // The walk along the next block's list gives that block's events, those the ring holds
    // (all of them unless the overflow is spread into it on arrival).
    void expectWalkOfNextBlock() {
        const int64_t block = calendar_.currentBlock() + 1;
        // A walk goes along a block's list once (to its end) and starts again for the next.
        if (block == walkedBlock_) return;
        walkedBlock_ = block;
        std::set<uint32_t> walked;
        for (uint32_t i = calendar_.walkNextBlock(); i != NONE; i = calendar_.walkNextBlock()) {
            ASSERT_TRUE(walked.insert(i).second) << "disk " << i << " walked twice";
            ASSERT_TRUE(has(i));
            EXPECT_EQ(static_cast<int64_t>(times_[i] * shape_.invBlock), block);
        }
        if ((static_cast<uint64_t>(block) & (shape_.ringSize - 1)) == 0) return;
        std::set<uint32_t> wanted;
        for (const auto& [t, i] : reference_)
            if (t < NEVER && static_cast<int64_t>(t * shape_.invBlock) == block) wanted.insert(i);
        EXPECT_EQ(walked, wanted);
    }

    const BlockCalendar& calendar() const { return calendar_; }
    std::size_t size() const { return reference_.size(); }
    int arrivals() const { return arrivals_; }

  private:
    void expectCounts() const {
        EXPECT_EQ(calendar_.inCurrentBlock() + calendar_.inRing() + calendar_.inOverflow(),
                  reference_.size());
    }

    CalendarShape shape_;
    BlockCalendar calendar_;
    std::vector<double> times_;
    std::vector<uint32_t> companions_;  // NONE: not in the calendar
    std::set<std::pair<double, uint32_t>> reference_;
    mutable int arrivals_ = 0;
    uint32_t last_ = NONE;
    int64_t walkedBlock_ = -1;
};

// Blocks of width 1, a ring of 16.
constexpr CalendarShape UNIT_BLOCKS{1.0, 16};

TEST(BlockCalendar, EqualTimesComeOutTogetherWithinAndAcrossBlocks) {
    // Groups of equal times in the current block (more than a row of eight), in a later block
    // and in the overflow, put in interleaved.
    CalendarCheck c(90, UNIT_BLOCKS);
    for (uint32_t i = 0; i < 90; ++i) {
        const double times[3] = {0.25, 3.5, 40.0};
        c.put(i, times[i % 3]);
    }
    for (const double t : {0.25, 3.5, 40.0}) {
        for (int k = 0; k < 30; ++k) ASSERT_EQ(c.pop(), t);
    }
    EXPECT_EQ(c.pop(), NEVER);
}

TEST(BlockCalendar, TheCurrentBlockGrowsPastItsFirstSlots) {
    // A hundred events in the current block, then a hundred more landing in one later block
    // at once: both past the sixteen slots it starts with, in every order of arrival.
    CalendarCheck c(200, UNIT_BLOCKS);
    for (uint32_t i = 0; i < 100; ++i) c.put(i, 0.9 - 0.008 * ((i * 37) % 100));
    for (uint32_t i = 100; i < 200; ++i) c.put(i, 5.0 + 0.009 * ((i * 53) % 100));
    EXPECT_EQ(c.calendar().inCurrentBlock(), 100u);
    EXPECT_EQ(c.calendar().inRing(), 100u);
    // Taken out from the middle as well as the front.
    for (uint32_t i = 0; i < 100; i += 3) c.take(i);
    c.drain();
    EXPECT_EQ(c.size(), 0u);
    EXPECT_EQ(c.arrivals(), 100);
}

TEST(BlockCalendar, OverflowAndEventsAtInfinity) {
    // Beyond the ring's sixteen blocks the overflow holds them, however far; events at
    // infinity never come out.
    CalendarCheck c(8, UNIT_BLOCKS);
    c.put(0, NEVER);
    c.put(1, 1e6);
    c.put(2, 15.5);  // the ring's last block
    c.put(3, 16.0);  // just past it
    c.put(5, 250.25);
    c.put(6, 250.25);
    EXPECT_EQ(c.calendar().inOverflow(), 5u);
    EXPECT_EQ(c.calendar().inRing(), 1u);
    EXPECT_EQ(c.pop(), 15.5);
    EXPECT_EQ(c.pop(), 16.0);
    // Only the overflow left: straight to the block of its earliest event.
    EXPECT_EQ(c.pop(), 250.25);
    c.put(7, 251.0);  // then the ring is used again from there
    EXPECT_EQ(c.pop(), 250.25);
    EXPECT_EQ(c.pop(), 251.0);
    EXPECT_EQ(c.pop(), 1e6);
    EXPECT_EQ(c.pop(), NEVER);  // infinity stays
    EXPECT_EQ(c.size(), 1u);
    c.take(0);
    EXPECT_EQ(c.pop(), NEVER);
}

TEST(BlockCalendar, EventsPastTheRingJoinItAsItComesRound) {
    // Starting in block 13 of a ring of 16: events early in every block up to 60, most of
    // them beyond the ring and so in the overflow, to join the ring at its turns (blocks 16,
    // 32, 48). Then, from block 20, later events in the same blocks, in the ring where it
    // reaches: a turn's block holds both, the overflow's to come out first.
    CalendarCheck c(300, UNIT_BLOCKS, 13.2);
    uint32_t i = 0;
    for (int block = 13; block <= 60; ++block) {
        c.put(i++, block + 0.25);
        c.put(i++, block + 0.0);
    }
    double t = 0;
    while (t < 20) t = c.pop();
    for (int block = 21; block <= 60; ++block) {
        c.put(i++, block + 0.75);
        c.put(i++, block + 0.5);
    }
    c.drain();
    EXPECT_EQ(c.size(), 0u);
}

TEST(BlockCalendar, TakenAndMovedEventsWhereverTheyAre) {
    CalendarCheck c(6, UNIT_BLOCKS);
    c.put(0, 0.5);   // current block
    c.put(1, 0.25);  // current block, the earliest
    c.put(2, 3.0);   // ring
    c.put(3, 99.0);  // overflow
    c.take(1);       // the earliest taken: the other one is found again
    c.take(1);       // not in it: nothing
    c.update(3, 2.0);
    c.update(2, 0.75);
    c.put(4, 0.5);
    c.take(0);
    EXPECT_EQ(c.pop(), 0.5);
    EXPECT_EQ(c.lastPopped(), 4u);
    EXPECT_EQ(c.pop(), 0.75);
    EXPECT_EQ(c.pop(), 2.0);
    EXPECT_EQ(c.pop(), NEVER);
}

// Used as the gas uses it: each disk one event; the earliest carried out and put in again
// later, others moved meanwhile. Gaps of all sizes: none (now), equal times on a coarse
// grid, within a block, across the ring, into the overflow, never.
struct RandomCase {
    const char* name;
    uint32_t disks;
    CalendarShape shape;
    double meanGap;  // in blocks
    uint64_t seed;
};

class BlockCalendarRandom : public ::testing::TestWithParam<RandomCase> {};

TEST_P(BlockCalendarRandom, AgreesWithASortedSet) {
    const RandomCase& p = GetParam();
    const double block = 1.0 / p.shape.invBlock;
    const double ringSpan = block * static_cast<double>(p.shape.ringSize);
    Xoshiro256 random(p.seed);
    auto gap = [&]() {
        const double u = random.uniform();
        if (u < 0.05) return 0.0;
        if (u < 0.20) return block * 0.25 * std::floor(8 * random.uniform());
        if (u < 0.27) return ringSpan * (1 + 20 * random.uniform());
        if (u < 0.30) return NEVER;
        return -std::log(1.0 - random.uniform()) * p.meanGap * block;
    };
    CalendarCheck c(p.disks, p.shape);
    for (uint32_t i = 0; i < p.disks; ++i) c.put(i, gap());
    double now = 0;
    for (int step = 0; step < 20000 && !::testing::Test::HasFailure(); ++step) {
        const double u = random.uniform();
        if (u < 0.6) {
            const double t = c.pop();
            if (t == NEVER) {
                // Only events at infinity left: some brought back.
                for (uint32_t i = 0; i < p.disks; i += 3) c.update(i, now + gap());
                continue;
            }
            ASSERT_GE(t, now);
            now = t;
            c.put(c.lastPopped(), now + gap());
        } else if (u < 0.9) {
            const auto i = static_cast<uint32_t>(random.uniform() * p.disks);
            if (c.has(i)) {
                c.update(i, now + gap());
            } else {
                c.put(i, now + gap());
            }
        } else if (u < 0.97) {
            const auto i = static_cast<uint32_t>(random.uniform() * p.disks);
            c.take(i);
        } else {
            c.expectWalkOfNextBlock();
        }
    }
    c.drain();
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, BlockCalendarRandom,
    ::testing::Values(RandomCase{"few_disks_dense_blocks", 12, {1.0, 16}, 0.5, 1},
                      RandomCase{"blocks_mostly_empty", 40, {1.0, 16}, 30.0, 2},
                      RandomCase{"a_ring_of_64", 300, {4.0, 64}, 8.0, 3},
                      RandomCase{"narrow_blocks", 100, {1000.0, 32}, 3.0, 4},
                      RandomCase{"as_the_gas_sizes_it", 500, CalendarShape::forEvents(500, 2.0),
                                 4.0, 5}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gasbox::many
