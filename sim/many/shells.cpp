#include "sim/many/shells.h"

namespace gasbox::many {

void NeighbourShells::setUp(uint32_t n, double radius, double delta, uint32_t cellsX,
                            uint32_t cellsY, const Box& box) {
    box_ = box;
    delta_ = delta;
    contactSq_ = 4 * radius * radius;
    wrapMargin_ = 2 * radius + 7 * delta;
    centre_.resize(n);
    mark_.assign(n, 0u);
    stamp_ = 0;
    grid_.setUp(cellsX, cellsY, box);
}

void NeighbourShells::buildAll(std::span<Disk> disks) {
    const auto n = static_cast<uint32_t>(disks.size());
    for (uint32_t i = 0; i < n; ++i) centre_[i] = Point{disks[i].x, disks[i].y};
    grid_.fill(centre_.data(), n);
    scratch_.resize(10 * static_cast<std::size_t>(grid_.capacity()));
    // Counted first, so the lists start as long as they need and a little more.
    uint32_t longest = 0;
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t count = 0;
        grid_.forDisksAround(centre_[i], [&](uint32_t j) {
            if (j != i && mayTouch(centre_[i], centre_[j])) ++count;
        });
        longest = std::max(longest, count);
    }
    // Freed and taken afresh, so the lists shrink with the longest (a start on a lattice
    // lists more neighbours than the fluid does).
    listCap_ = std::max<uint32_t>(longest + 4, MIN_LIST_ROOM);
    lists_ = std::vector<uint32_t>(static_cast<std::size_t>(n) * listCap_, 0);
    for (uint32_t i = 0; i < n; ++i) {
        disks[i].listCount = 0;
        grid_.forDisksAround(centre_[i], [&](uint32_t j) {
            if (j != i && mayTouch(centre_[i], centre_[j])) listAdd(disks, i, j);
        });
    }
}

void NeighbourShells::growLists(std::span<Disk> disks) {
    // Rare between resyncs (the lists start four longer than the longest): a little more.
    const uint32_t cap = listCap_ + 4;
    const std::size_t n = disks.size();
    std::vector<uint32_t> grown(n * cap);
    for (std::size_t i = 0; i < n; ++i)
        std::copy_n(lists_.data() + i * listCap_, disks[i].listCount, grown.data() + i * cap);
    lists_.swap(grown);
    listCap_ = cap;
}

// The neighbours that leave or join a long list, found through each disk's mark (the old
// list marked, then the new one looked up in it): a rebuild in the length of the two lists,
// not their product, so that a thin gas can afford long lists.
void NeighbourShells::rebuildLongList(std::span<Disk> disks, uint32_t i, uint32_t found) {
    if (stamp_ >= UINT32_MAX - 2) {
        std::fill(mark_.begin(), mark_.end(), 0u);
        stamp_ = 0;
    }
    stamp_ += 2;
    const uint32_t listed = stamp_, stays = stamp_ + 1;
    const uint32_t count = disks[i].listCount;
    const uint32_t* old = listOf(i);
    for (uint32_t k = 0; k < count; ++k) mark_[old[k]] = listed;
    for (uint32_t m = 0; m < found; ++m) {
        const uint32_t j = scratch_[m];
        if (mark_[j] == listed) {
            mark_[j] = stays;
        } else {
            listAdd(disks, j, i);
        }
    }
    old = listOf(i);  // listAdd may have moved the lists
    for (uint32_t k = 0; k < count; ++k)
        if (mark_[old[k]] == listed) listRemove(disks, old[k], i);
}

std::size_t NeighbourShells::memoryBytes() const {
    return centre_.capacity() * sizeof(Point) + lists_.capacity() * sizeof(uint32_t) +
           mark_.capacity() * sizeof(uint32_t) + grid_.memoryBytes();
}

}  // namespace gasbox::many
