/*
 * Files disks by cell in one flat array with equal room per cell, widening every cell when one is
 * full.
 */
#include "sim/many/cell_grid.h"

#include <algorithm>

namespace gasbox::many {

void CellGrid::setUp(uint32_t cellsX, uint32_t cellsY, const Box& box) {
    cellsX_ = cellsX;
    cellsY_ = cellsY;
    invCellW_ = cellsX / box.width;
    invCellH_ = cellsY / box.height;
    periodic_ = box.periodic;
    // An insert() before fill() finds count and cap_ both 0 and grows first.
    cap_ = 0;
    count_.assign(static_cast<std::size_t>(cellsX) * cellsY, 0u);
    slots_.clear();
}

void CellGrid::fill(const Point* points, uint32_t n) {
    std::fill(count_.begin(), count_.end(), 0u);
    for (uint32_t i = 0; i < n; ++i) ++count_[cellOf(points[i])];
    cap_ = *std::max_element(count_.begin(), count_.end()) + 2;
    slots_.assign(count_.size() * cap_, 0);
    // The first pass only sized the cells; insert() counts again from zero.
    std::fill(count_.begin(), count_.end(), 0u);
    for (uint32_t i = 0; i < n; ++i) insert(i, points[i]);
}

void CellGrid::grow() {
    // The added 2 lets it grow from zero; 8 slots become 12.
    const uint32_t cap = cap_ + cap_ / 4 + 2;
    // Cell starts shift with the capacity, so pointers from slots() no longer hold.
    std::vector<uint32_t> grown(count_.size() * cap);
    for (std::size_t c = 0; c < count_.size(); ++c)
        std::copy_n(slots_.data() + c * cap_, count_[c], grown.data() + c * cap);
    slots_.swap(grown);
    cap_ = cap;
}

std::size_t CellGrid::memoryBytes() const {
    return count_.capacity() * sizeof(uint32_t) + slots_.capacity() * sizeof(uint32_t);
}

}  // namespace gasbox::many
