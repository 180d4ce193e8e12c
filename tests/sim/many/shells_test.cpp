#include "sim/many/shells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "sim/many/random.h"

namespace gasbox::many {
namespace {

// The neighbour shells beside a check of every list against all pairs: a pair whose shells
// clearly may touch must be listed both ways, a pair clearly apart must not be (pairs within
// round-off of the bound may go either way).
struct ShellsCase {
    const char* name;
    bool periodic;
    uint32_t n;
    double side, radius, delta;
};

class Shells : public ::testing::TestWithParam<ShellsCase> {
  protected:
    void SetUp() override {
        const ShellsCase& c = GetParam();
        box_ = Box{c.side, c.side, c.side / 2, c.side / 2, c.periodic};
        const auto cells = static_cast<uint32_t>(std::floor(c.side / (2 * c.radius + 2 * c.delta)));
        ASSERT_GE(cells, 3u);
        disks_.assign(c.n, Disk{});
        for (Disk& d : disks_) {
            d.x = c.radius + random_.uniform() * (c.side - 2 * c.radius);
            d.y = c.radius + random_.uniform() * (c.side - 2 * c.radius);
        }
        shells_.setUp(c.n, c.radius, c.delta, cells, cells, box_);
        shells_.buildAll(disks_);
    }

    // The shells' gap along one axis beyond the 2 delta either shell may have moved.
    double gapSq(uint32_t i, uint32_t j) const {
        const double delta = GetParam().delta;
        double dx = shells_.centre(j).x - shells_.centre(i).x;
        double dy = shells_.centre(j).y - shells_.centre(i).y;
        box_.nearestImage(dx, dy);
        const double ex = std::fmax(std::fabs(dx) - 2 * delta, 0.0);
        const double ey = std::fmax(std::fabs(dy) - 2 * delta, 0.0);
        return ex * ex + ey * ey;
    }

    void expectListsComplete(const std::string& when) {
        const uint32_t n = GetParam().n;
        const double contactSq = 4 * GetParam().radius * GetParam().radius;
        std::vector<std::set<uint32_t>> lists(n);
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t* l = std::as_const(shells_).listOf(i);
            lists[i].insert(l, l + disks_[i].listCount);
            ASSERT_EQ(lists[i].size(), disks_[i].listCount)
                << when << ": disk " << i << " is listed twice";
            ASSERT_EQ(lists[i].count(i), 0u) << when << ": disk " << i << " lists itself";
        }
        for (uint32_t i = 0; i < n; ++i) {
            for (uint32_t j = i + 1; j < n; ++j) {
                const double e = gapSq(i, j);
                const bool listed = lists[i].count(j) > 0;
                ASSERT_EQ(listed, lists[j].count(i) > 0)
                    << when << ": " << i << " and " << j << " listed one way only";
                if (e <= contactSq * (1 - 1e-6)) {
                    ASSERT_TRUE(listed) << when << ": " << i << " and " << j << " may meet";
                }
                if (e >= contactSq * (1 + 1e-6)) {
                    ASSERT_FALSE(listed) << when << ": " << i << " and " << j << " cannot meet";
                }
            }
        }
    }

    // Disk i moved by up to `step` along each axis (kept in the box) and its shell rebuilt.
    void move(uint32_t i, double step) {
        const ShellsCase& c = GetParam();
        Disk& d = disks_[i];
        d.x = std::clamp(d.x + step * (2 * random_.uniform() - 1), c.radius, c.side - c.radius);
        d.y = std::clamp(d.y + step * (2 * random_.uniform() - 1), c.radius, c.side - c.radius);
        shells_.rebuild(i, disks_);
    }

    Box box_;
    std::vector<Disk> disks_;
    NeighbourShells shells_;
    Xoshiro256 random_{7};
};

TEST_P(Shells, ListsHoldEveryPairThatMayMeetAfterBuildAndRebuilds) {
    const ShellsCase& c = GetParam();
    expectListsComplete("built");
    // Steps of a shell's size and of the box's: lists that shift a little and lists made anew.
    for (int k = 0; k < 4 * static_cast<int>(c.n); ++k) {
        const auto i = static_cast<uint32_t>(random_.uniform() * c.n);
        move(i, k % 2 == 0 ? 2 * c.delta : c.side);
        if (k % 97 == 0) expectListsComplete("after " + std::to_string(k) + " rebuilds");
    }
    expectListsComplete("after the rebuilds");
}

TEST_P(Shells, ListsGrowAsTheDisksGather) {
    const ShellsCase& c = GetParam();
    // Half the disks moved one by one into the box's middle ninth: their lists outgrow the
    // room the even start gave them.
    uint32_t longestBefore = 0;
    for (uint32_t i = 0; i < c.n; ++i) longestBefore = std::max(longestBefore, disks_[i].listCount);
    for (uint32_t i = 0; i < c.n; i += 2) {
        disks_[i].x = c.side / 3 + random_.uniform() * c.side / 3;
        disks_[i].y = c.side / 3 + random_.uniform() * c.side / 3;
        shells_.rebuild(i, disks_);
    }
    uint32_t longest = 0;
    for (uint32_t i = 0; i < c.n; ++i) longest = std::max(longest, disks_[i].listCount);
    EXPECT_GT(longest, longestBefore + 8);
    expectListsComplete("gathered");
}

// Lists of a few disks (compared in vectors at a rebuild) and of dozens (compared through
// marks), in a periodic box and between walls.
INSTANTIATE_TEST_SUITE_P(
    NeighbourShells, Shells,
    ::testing::Values(ShellsCase{"PeriodicShortLists", true, 600, 100.0, 1.0, 0.75},
                      ShellsCase{"WallsShortLists", false, 600, 100.0, 1.0, 0.75},
                      ShellsCase{"PeriodicLongLists", true, 600, 100.0, 1.0, 4.0},
                      ShellsCase{"WallsLongLists", false, 600, 100.0, 1.0, 4.0}),
    [](const ::testing::TestParamInfo<ShellsCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gasbox::many
