#pragma once
// The event calendar: one event per disk, found earliest first. Time is cut into blocks: the
// current block's events side by side, scanned for the earliest; a ring of unsorted lists for
// the next blocks; an overflow list beyond the ring, spread into it each time the ring comes
// round. It keeps no stale events: a disk's event is taken out before another is put in.
//
// The times of events in the lists are not kept here but asked of a source when a block
// becomes the current one: any type with
//   double time(uint32_t disk) const;       // the disk's event time (as inserted)
//   uint32_t companion(uint32_t disk) const;  // as inserted (see insert)
//   void arrived(uint32_t disk) const;      // told as the disk's event joins the current block

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "sim/many/motion.h"

namespace gasbox::many {

// The calendar's block width and ring.
struct CalendarShape {
    double invBlock = 1.0;   // blocks per unit of time
    uint64_t ringSize = 16;  // a power of two, at least 16

    // Events the current block holds on average, and how far ahead (in mean event intervals
    // of one disk) the later blocks reach before the overflow list takes over.
    static constexpr double EVENTS_PER_BLOCK = 8.0;
    static constexpr double HORIZON = 6.0;
    // For n disks whose events fall on average meanAhead from now.
    static CalendarShape forEvents(uint32_t n, double meanAhead);
};

class BlockCalendar {
  public:
    // Room for disks 0..n-1, none of them in it, the current block the one holding `now`.
    void reset(uint32_t n, CalendarShape shape, double now);

    // Disk i's event at time t (i not in the calendar). `companion` rides along with it in
    // the current block, given back by next(), so its data can be fetched ahead.
    void insert(uint32_t i, double t, uint32_t companion) {
        const double block = t * invBlock_;
        if (!(block < static_cast<double>(curBlock_ + static_cast<int64_t>(ringSize_)))) {
            listPush(static_cast<uint32_t>(ringSize_), i);
            ++inOverflow_;
            return;
        }
        const int64_t b = static_cast<int64_t>(block);
        if (b <= curBlock_) {
            nowAdd(i, t, companion);
        } else {
            listPush(static_cast<uint32_t>(static_cast<uint64_t>(b) & ringMask_), i);
            ++inRing_;
        }
    }
    // Disk i's event taken out (nothing if it has none in the calendar).
    void remove(uint32_t i) {
        const uint32_t loc = cal_[i].loc;
        if (loc == NONE) return;
        if (loc & NOW) {
            nowRemove(loc & ~NOW);
        } else {
            if (loc == ringSize_) {
                --inOverflow_;
            } else {
                --inRing_;
            }
            listUnlink(i);
        }
    }

    // The disk of the earliest event (the first in the current block of equal times), NONE
    // when no event will ever come (none, or only events at infinity). Moves the current
    // block on until it holds an event.
    template <typename Source>
    uint32_t first(const Source& source) {
        // Most calls find the current block holding events: only moving on is called.
        if (nowCount_ != 0) return nowDisk_[nowFirst_];
        return firstOfNextBlocks(source);
    }
    // Takes out the event first() gave.
    void removeFirst() { nowRemove(nowFirst_); }

    // The earliest event left in the current block, without moving on: its disk (NONE when
    // the block is empty) and its companion.
    struct Entry {
        uint32_t disk, companion;
    };
    Entry next() const {
        if (nowCount_ == 0) return Entry{NONE, NONE};
        return Entry{nowDisk_[nowFirst_], nowCompanion_[nowFirst_]};
    }

    // One step along the next block's list (a chain through the disks), its link fetched:
    // the disk there, or NONE. A step per event sees the block's disks before it becomes the
    // current one. A stale step (a disk moved to another block since) only costs a fetch.
    uint32_t walkNextBlock() {
        const int64_t block = curBlock_ + 1;
        uint32_t at = walker_;
        if (walkerBlock_ != block) {
            walkerBlock_ = block;
            at = listHead_[static_cast<uint64_t>(block) & ringMask_];
        } else if (at != NONE) {
            at = cal_[at].next;
        }
        walker_ = at < cal_.size() ? at : NONE;
        if (walker_ != NONE) __builtin_prefetch(&cal_[walker_]);
        return walker_;
    }

    // Where the events are: in the current block, in the ring's lists, in the overflow list.
    std::size_t inCurrentBlock() const { return nowCount_; }
    uint64_t inRing() const { return inRing_; }
    uint64_t inOverflow() const { return inOverflow_; }
    int64_t currentBlock() const { return curBlock_; }
    std::size_t memoryBytes() const;

  private:
    // cal_[i].loc: NOW | index in the current block, or the list (ring slot, or ringSize_ for
    // the overflow), or NONE.
    static constexpr uint32_t NOW = 0x80000000u;
    // The current block, unsorted (a block holds a few events; a heap's comparisons were
    // branches no processor guesses): times, +inf past the last to a whole row; disks; their
    // companions; and where the earliest is.
    static constexpr std::size_t ROW = 8;
    struct Link {
        uint32_t next, prev, loc;
    };

    // The earliest of the current block (the first of equal times): minima of whole rows
    // without a branch, then the row that holds it.
    std::size_t findFirst() const {
        const double* t = nowTime_.data();
        const std::size_t rows = (nowCount_ + ROW - 1) / ROW * ROW;
#ifdef __wasm_simd128__
        // The least of the rows' lanes in vectors to the end: the engines make a branch of
        // each scalar minimum. The least time is the same whatever the order (no time is NaN).
        static_assert(ROW == 8, "four pairs a row");
        using Pair = double __attribute__((vector_size(16)));
        Pair lanes[ROW / 2];
        std::memcpy(lanes, t, sizeof lanes);
        for (std::size_t k = ROW; k < rows; k += ROW) {
            Pair row[ROW / 2];
            std::memcpy(row, t + k, sizeof row);
            for (std::size_t l = 0; l < ROW / 2; ++l)
                lanes[l] = __builtin_wasm_pmin_f64x2(lanes[l], row[l]);
        }
        const Pair half = __builtin_wasm_pmin_f64x2(__builtin_wasm_pmin_f64x2(lanes[0], lanes[1]),
                                                    __builtin_wasm_pmin_f64x2(lanes[2], lanes[3]));
        const Pair swapped = __builtin_shufflevector(half, half, 1, 0);
        const Pair first = __builtin_wasm_pmin_f64x2(half, swapped);
        // Its place: the first lane that holds it, a pair's comparison at a time.
        using Mask = long long __attribute__((vector_size(16)));
        for (std::size_t k = 0;; k += ROW) {
            Pair row[ROW / 2];
            std::memcpy(row, t + k, sizeof row);
            uint32_t found = 0;
            for (std::size_t l = 0; l < ROW / 2; ++l)
                found |= static_cast<uint32_t>(
                             __builtin_wasm_bitmask_i64x2(static_cast<Mask>(row[l] == first)))
                         << (2 * l);
            if (found != 0) return k + static_cast<std::size_t>(__builtin_ctz(found));
        }
#else
        double lowest[ROW];
        for (std::size_t l = 0; l < ROW; ++l) lowest[l] = t[l];
        for (std::size_t k = ROW; k < rows; k += ROW)
            for (std::size_t l = 0; l < ROW; ++l) lowest[l] = minOf(t[k + l], lowest[l]);
        double first = lowest[0];
        for (std::size_t l = 1; l < ROW; ++l) first = minOf(lowest[l], first);
        for (std::size_t k = 0;; k += ROW) {
            uint32_t found = 0;
            for (std::size_t l = 0; l < ROW; ++l)
                found |= static_cast<uint32_t>(t[k + l] == first) << l;
            if (found != 0) return k + static_cast<std::size_t>(__builtin_ctz(found));
        }
#endif
    }
    // Room for one more and a whole row of +inf after it.
    void nowRoom() {
        const std::size_t need = (nowCount_ + 1 + ROW - 1) / ROW * ROW + ROW;
        if (nowTime_.size() >= need) return;
        nowTime_.resize(2 * need, NEVER);
        nowDisk_.resize(2 * need, NONE);
        nowCompanion_.resize(2 * need, NONE);
    }
    // Neither keeps an order: the earliest is known, and found again only when it leaves.
    void nowAdd(uint32_t i, double t, uint32_t companion) {
        nowRoom();
        const std::size_t k = nowCount_++;
        nowTime_[k] = t;
        nowDisk_[k] = i;
        nowCompanion_[k] = companion;
        cal_[i].loc = NOW | static_cast<uint32_t>(k);
        if (k == 0 || t < nowTime_[nowFirst_]) nowFirst_ = k;
    }
    void nowRemove(std::size_t k) {
        // The last moves into its place, without a branch (k may be the last).
        const uint32_t gone = nowDisk_[k];
        const std::size_t last = --nowCount_;
        nowTime_[k] = nowTime_[last];
        nowDisk_[k] = nowDisk_[last];
        nowCompanion_[k] = nowCompanion_[last];
        cal_[nowDisk_[k]].loc = NOW | static_cast<uint32_t>(k);
        cal_[gone].loc = NONE;
        nowTime_[last] = NEVER;
        if (nowCount_ == 0) {
            nowFirst_ = 0;
        } else if (k == nowFirst_) {
            nowFirst_ = findFirst();
        } else if (last == nowFirst_) {
            nowFirst_ = k;
        }
    }
    void listPush(uint32_t list, uint32_t i) {
        cal_[i].loc = list;
        cal_[i].prev = NONE;
        cal_[i].next = listHead_[list];
        if (listHead_[list] != NONE) cal_[listHead_[list]].prev = i;
        listHead_[list] = i;
    }
    void listUnlink(uint32_t i) {
        const uint32_t list = cal_[i].loc;
        if (cal_[i].prev != NONE) {
            cal_[cal_[i].prev].next = cal_[i].next;
        } else {
            listHead_[list] = cal_[i].next;
        }
        if (cal_[i].next != NONE) cal_[cal_[i].next].prev = cal_[i].prev;
        cal_[i].loc = NONE;
    }
    // first(), the current block being empty: on to the next block that holds an event.
    template <typename Source>
    uint32_t firstOfNextBlocks(const Source& source);
    // The overflow list's disks that now fall within the ring move into it.
    template <typename Source>
    void spreadOverflow(const Source& source) {
        uint32_t i = listHead_[ringSize_];
        while (i != NONE) {
            const uint32_t next = cal_[i].next;
            const double t = source.time(i);
            const double block = t * invBlock_;
            if (block < static_cast<double>(curBlock_ + static_cast<int64_t>(ringSize_))) {
                listUnlink(i);
                --inOverflow_;
                insert(i, t, source.companion(i));
            }
            i = next;
        }
    }

    std::vector<double> nowTime_;
    std::vector<uint32_t> nowDisk_, nowCompanion_;
    std::size_t nowCount_ = 0, nowFirst_ = 0;
    std::vector<Link> cal_;  // one entry per disk, all its calendar links together
    std::vector<uint32_t> listHead_;
    uint64_t ringSize_ = 0, ringMask_ = 0;
    int64_t curBlock_ = 0;
    double invBlock_ = 0;
    uint64_t inRing_ = 0, inOverflow_ = 0;
    uint32_t walker_ = NONE;  // where the walk along the next block's list is
    int64_t walkerBlock_ = -1;
};

template <typename Source>
uint32_t BlockCalendar::firstOfNextBlocks(const Source& source) {
    while (nowCount_ == 0) {
        if (inRing_ == 0) {
            // Only the overflow is left: go straight to the block of its earliest event.
            if (inOverflow_ == 0) return NONE;
            double earliest = NEVER;
            for (uint32_t i = listHead_[ringSize_]; i != NONE; i = cal_[i].next)
                earliest = std::fmin(earliest, source.time(i));
            const double block = earliest * invBlock_;
            if (!(block < 0x1p62)) return NONE;
            const int64_t target = static_cast<int64_t>(block) & ~static_cast<int64_t>(ringMask_);
            if (target > curBlock_) curBlock_ = target - 1;
        }
        ++curBlock_;
        const uint64_t slot = static_cast<uint64_t>(curBlock_) & ringMask_;
        if (slot == 0) spreadOverflow(source);
        uint32_t i = listHead_[slot];
        listHead_[slot] = NONE;
        while (i != NONE) {
            const uint32_t next = cal_[i].next;
            --inRing_;
            nowAdd(i, source.time(i), source.companion(i));
            source.arrived(i);
            i = next;
        }
    }
    return nowDisk_[nowFirst_];
}

}  // namespace gasbox::many
