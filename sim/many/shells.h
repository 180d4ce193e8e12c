#pragma once
// The neighbour shells: each disk's square shell (half side delta about where it was when its
// list was last built) and its neighbour list, the disks whose shells may touch its own.
// Lists are symmetric. A disk's pairs are looked for only in its list until it leaves its
// shell; then its shell and list are rebuilt from the cell grid.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "sim/many/cell_grid.h"
#include "sim/many/motion.h"

namespace gasbox::many {

class NeighbourShells {
  public:
    // Lists up to this long are compared at a rebuild in vectors.
    static constexpr uint32_t SHORT_LIST = 16;
    // The least room a list has.
    static constexpr uint32_t MIN_LIST_ROOM = 8;

    // Shells of half side delta for n disks of radius r, over a grid of cellsX by cellsY.
    void setUp(uint32_t n, double radius, double delta, uint32_t cellsX, uint32_t cellsY,
               const Box& box);
    // Every shell where its disk is now, and every list built afresh (their counts kept in the
    // disks' records).
    void buildAll(std::span<Disk> disks);
    // Disk i (brought up to now) has left its shell: a new shell where it is, a new list.
    // Most neighbours stay: only those that leave or join have i taken from or put in their
    // own lists.
    void rebuild(uint32_t i, std::span<Disk> disks);

    double delta() const { return delta_; }
    Point centre(uint32_t i) const { return centre_[i]; }
    // Disk i's list: disks[i].listCount entries, and room for MIN_LIST_ROOM at least (the
    // slots past the count hold disks listed before).
    const uint32_t* listOf(uint32_t i) const {
        return lists_.data() + static_cast<std::size_t>(i) * listCap_;
    }
    // A disk well inside a periodic box: its listed neighbours' differences need no wrapping
    // (a neighbour lies within 2R + 4 delta of it along each axis, and has moved at most
    // 2 delta since it was last brought up).
    bool awayFromEdges(double x, double y) const {
        return (x >= wrapMargin_) & (x <= box_.width - wrapMargin_) & (y >= wrapMargin_) &
               (y <= box_.height - wrapMargin_);
    }
    // Disk i's list and shell on their way into the cache. Always inlined: a call to a
    // function of nothing but prefetches is dropped by the compiler as doing nothing.
    [[gnu::always_inline]] void fetch(uint32_t i) const {
        const uint32_t* list = listOf(i);
        __builtin_prefetch(list);
        __builtin_prefetch(list + 15);
        __builtin_prefetch(&centre_[i]);
    }

    std::size_t memoryBytes() const;

  private:
    uint32_t* listOf(uint32_t i) { return lists_.data() + static_cast<std::size_t>(i) * listCap_; }
    void growLists(std::span<Disk> disks);
    void listAdd(std::span<Disk> disks, uint32_t i, uint32_t j) {
        if (disks[i].listCount == listCap_) growLists(disks);
        listOf(i)[disks[i].listCount++] = j;
    }
    void listRemove(std::span<Disk> disks, uint32_t i, uint32_t j) {
        uint32_t* l = listOf(i);
        const uint32_t count = disks[i].listCount;
        for (uint32_t k = 0; k < count; ++k) {
            if (l[k] == j) {
                l[k] = l[count - 1];
                disks[i].listCount = count - 1;
                return;
            }
        }
    }
    // Can disks in the shells about a and b meet? Their centres differ by the shell centres'
    // difference give or take 2 delta on each axis.
    template <bool Wrap = true>
    bool mayTouch(Point a, Point b) const {
        double dx = b.x - a.x, dy = b.y - a.y;
        if constexpr (Wrap) box_.nearestImage(dx, dy);
        const double ex = positivePart(std::fabs(dx) - 2 * delta_);
        const double ey = positivePart(std::fabs(dy) - 2 * delta_);
        return ex * ex + ey * ey <= contactSq_ * (1 + 1e-9);
    }
    // The candidates whose shells may touch the shell at `here`, kept in place; how many.
    // Away from the edges no difference needs wrapping: a shell that may touch is within
    // 2R + 2 delta, unwrapped, and the others are no nearer unwrapped than wrapped.
    template <bool Wrap>
    uint32_t keepTouching(uint32_t i, Point here, uint32_t* candidates, uint32_t total) const {
        uint32_t found = 0;
        for (uint32_t m = 0; m < total; ++m) {
            const uint32_t j = candidates[m];
            candidates[found] = j;
            found += static_cast<uint32_t>((j != i) & mayTouch<Wrap>(here, centre_[j]));
        }
        return found;
    }
    void rebuildLongList(std::span<Disk> disks, uint32_t i, uint32_t found);

    Box box_;
    double delta_ = 0, contactSq_ = 0, wrapMargin_ = 0;
    std::vector<Point> centre_;  // each disk's shell centre (its position at the last rebuild)
    // `listCap_` entries per disk.
    std::vector<uint32_t> lists_;
    uint32_t listCap_ = 0;
    std::vector<uint32_t> scratch_;  // a list being rebuilt
    // Each disk's mark in a long list's rebuild: `stamp_` listed before, `stamp_ + 1` staying.
    std::vector<uint32_t> mark_;
    uint32_t stamp_ = 0;
    CellGrid grid_;
};

inline void NeighbourShells::rebuild(uint32_t i, std::span<Disk> disks) {
    grid_.remove(i, centre_[i]);
    centre_[i] = Point{disks[i].x, disks[i].y};
    grid_.insert(i, centre_[i]);
    const uint32_t cap = grid_.capacity();
    // Nine cells copied whole: room for nine of them.
    if (scratch_.size() < 10 * static_cast<std::size_t>(cap))
        scratch_.resize(10 * static_cast<std::size_t>(cap));
    const Point here = centre_[i];
    // The nine cells' disks, each cell copied whole (a loop of one length, so its end is
    // never guessed wrong), then every candidate written and only those that may touch
    // kept.
    uint32_t total = 0;
    uint32_t* out = scratch_.data();
    grid_.forCellsAround(here, [&](uint32_t c) {
        const uint32_t* slots = grid_.slots(c);
        for (uint32_t k = 0; k < cap; ++k) out[total + k] = slots[k];
        total += grid_.count(c);
    });
    const uint32_t found = box_.periodic && !awayFromEdges(here.x, here.y)
                               ? keepTouching<true>(i, here, out, total)
                               : keepTouching<false>(i, here, out, total);
    const uint32_t count = disks[i].listCount;
    if (count <= SHORT_LIST) {
        // The old list in four vectors of four, so each comparison is a few vector
        // instructions without a loop to end: who joins, and who stays.
        using Lanes = uint32_t __attribute__((vector_size(16)));
        uint32_t row[SHORT_LIST];
        std::fill(row, row + SHORT_LIST, NONE);
        std::copy_n(listOf(i), count, row);
        Lanes old[4], stays[4] = {};
        std::memcpy(old, row, sizeof old);
        for (uint32_t m = 0; m < found; ++m) {
            const uint32_t j = scratch_[m];
            const Lanes e0 = old[0] == j, e1 = old[1] == j, e2 = old[2] == j, e3 = old[3] == j;
            stays[0] |= e0;
            stays[1] |= e1;
            stays[2] |= e2;
            stays[3] |= e3;
            const Lanes any = (e0 | e1) | (e2 | e3);
            if ((any[0] | any[1] | any[2] | any[3]) == 0) listAdd(disks, j, i);
        }
        uint32_t kept[SHORT_LIST];
        std::memcpy(kept, stays, sizeof kept);
        for (uint32_t k = 0; k < count; ++k)
            if (kept[k] == 0) listRemove(disks, row[k], i);
    } else {
        rebuildLongList(disks, i, found);
    }
    while (found > listCap_) growLists(disks);
    std::copy_n(scratch_.begin(), found, listOf(i));
    disks[i].listCount = found;
}

}  // namespace gasbox::many
