#pragma once
// The cell grid of shell centres, used only when neighbour lists are built or rebuilt: each
// cell's disks side by side (`capacity()` slots a cell), so a rebuild reads a cell at once
// instead of following links from disk to disk.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim/many/motion.h"

namespace gasbox::many {

class CellGrid {
  public:
    // cellsX by cellsY cells over the box, empty.
    void setUp(uint32_t cellsX, uint32_t cellsY, const Box& box);
    // The points given (one per disk) filed, the cells as full as the fullest and two more.
    void fill(const Point* points, uint32_t n);

    uint32_t cellOf(Point p) const {
        auto clampCell = [](double v, uint32_t count) {
            if (!(v >= 0)) return 0u;
            const uint32_t c = static_cast<uint32_t>(v);
            return c < count ? c : count - 1;
        };
        return clampCell(p.y * invCellH_, cellsY_) * cellsX_ + clampCell(p.x * invCellW_, cellsX_);
    }
    // Disk i filed at p (grows the cells when its cell is full), or taken from where p files it.
    void insert(uint32_t i, Point p) {
        const uint32_t c = cellOf(p);
        if (count_[c] == cap_) grow();
        slotsOf(c)[count_[c]++] = i;
    }
    void remove(uint32_t i, Point p) {
        const uint32_t c = cellOf(p);
        uint32_t* slots = slotsOf(c);
        const uint32_t count = count_[c];
        for (uint32_t k = 0; k < count; ++k) {
            if (slots[k] == i) {
                slots[k] = slots[count - 1];
                count_[c] = count - 1;
                return;
            }
        }
    }

    // Slots a cell; a cell's slots past its count hold disks filed there before.
    uint32_t capacity() const { return cap_; }
    uint32_t count(uint32_t c) const { return count_[c]; }
    const uint32_t* slots(uint32_t c) const {
        return slots_.data() + static_cast<std::size_t>(c) * cap_;
    }

    // The three by three cells around p (fewer at walls).
    template <typename Visit>
    void forCellsAround(Point p, Visit visit) const {
        const uint32_t c = cellOf(p);
        const uint32_t cx = c % cellsX_, cy = c / cellsX_;
        // The three columns and rows around the cell, wrapped or cut at the edges (no
        // division in the loop: this runs at every rebuild).
        uint32_t xs[3], ys[3];
        int nx = 0, ny = 0;
        for (int o = -1; o <= 1; ++o) {
            const int64_t x = static_cast<int64_t>(cx) + o, y = static_cast<int64_t>(cy) + o;
            if (x >= 0 && x < cellsX_) {
                xs[nx++] = static_cast<uint32_t>(x);
            } else if (periodic_) {
                xs[nx++] = static_cast<uint32_t>(x < 0 ? x + cellsX_ : x - cellsX_);
            }
            if (y >= 0 && y < cellsY_) {
                ys[ny++] = static_cast<uint32_t>(y);
            } else if (periodic_) {
                ys[ny++] = static_cast<uint32_t>(y < 0 ? y + cellsY_ : y - cellsY_);
            }
        }
        if (nx == 3 && ny == 3) {
            // Always so in a periodic box: loops of one length, their ends never guessed wrong.
            for (int b = 0; b < 3; ++b) {
                const uint32_t row = ys[b] * cellsX_;
                for (int a = 0; a < 3; ++a) visit(row + xs[a]);
            }
            return;
        }
        for (int b = 0; b < ny; ++b) {
            const uint32_t row = ys[b] * cellsX_;
            for (int a = 0; a < nx; ++a) visit(row + xs[a]);
        }
    }
    // The disks filed in those cells.
    template <typename Visit>
    void forDisksAround(Point p, Visit visit) const {
        forCellsAround(p, [&](uint32_t c) {
            const uint32_t* s = slots(c);
            for (uint32_t k = 0, count = count_[c]; k < count; ++k) visit(s[k]);
        });
    }

    std::size_t memoryBytes() const;

  private:
    uint32_t* slotsOf(uint32_t c) { return slots_.data() + static_cast<std::size_t>(c) * cap_; }
    void grow();

    uint32_t cellsX_ = 0, cellsY_ = 0;
    double invCellW_ = 0, invCellH_ = 0;
    bool periodic_ = true;
    uint32_t cap_ = 0;
    std::vector<uint32_t> count_;
    std::vector<uint32_t> slots_;
};

}  // namespace gasbox::many
