// The pair-contact kernels of every width give the same bits as one pair at a time, and that
// the same bits as the plain formula: on random gases, on contacts that give -0 and exact ties,
// on jammed runs, on absurd numbers, and on every sub-range of partners.

#include "sim/contact_lanes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "sim/dynamics_limits.h"

namespace gasbox {
namespace {

struct Gas25 {
    std::vector<double> x, y, vx, vy;
    Gas25() : x(25), y(25), vx(25), vy(25) {}
};

// Disks anywhere in the box with speeds up to 8 in each direction.
Gas25 randomGas(std::mt19937_64& rng) {
    std::uniform_real_distribution<double> pos(20, 236), vel(-8, 8);
    Gas25 g;
    for (int j = 0; j < 25; ++j) {
        g.x[j] = pos(rng);
        g.y[j] = pos(rng);
        g.vx[j] = vel(rng);
        g.vy[j] = vel(rng);
    }
    return g;
}

Contact run(ContactKernel k, const Gas25& g, int self, int first, int last, double contact,
            bool through, double best) {
    EXPECT_TRUE(selectContactKernel(k));
    // The arrays' slots here, disk numbers in the query.
    const ContactQuery q{g.x.data(), g.y.data(), g.vx.data(), g.vy.data(), self + 1,
                         first + 1,  last + 1,   contact,     through};
    return earliestContactLanes(q, best);
}

// Disks self and other (array slots) in one call of the two-disk pass.
ContactsOfTwo runTwo(ContactKernel k, const Gas25& g, int self, int other, int first, int last,
                     double contact, bool through, double best) {
    EXPECT_TRUE(selectContactKernel(k));
    const ContactQuery q{g.x.data(), g.y.data(), g.vx.data(), g.vy.data(), self + 1,
                         first + 1,  last + 1,   contact,     through};
    return earliestContactLanesOfTwo(q, other + 1, best);
}

// The contact one pair at a time written plainly, apart from the kernels' shared body: the
// partners in order, each root only for a pair that approaches, moves and meets.
Contact plainContact(const Gas25& g, int self, int first, int last, double contact, bool through,
                     double best) {
    Contact c{best, Partner()};
    const size_t i = static_cast<size_t>(self);
    for (int j = first; j <= last; ++j) {
        const size_t p = static_cast<size_t>(j);
        const double dx = g.x[i] - g.x[p], dy = g.y[i] - g.y[p];
        const double dvx = g.vx[i] - g.vx[p], dvy = g.vy[i] - g.vy[p];
        const double b = dx * dvx + dy * dvy, a = dvx * dvx + dvy * dvy;
        const double rest = contact - dx * dx - dy * dy;
        const double d = b * b + a * rest;
        if (!(b < 0 && a > EPS && d > 0)) continue;
        const double tau = -(b + std::sqrt(d)) / a;
        if (tau < 0 && through && rest > GUARD_DEEP_OVERLAP * contact) continue;
        if (c.time > tau) c = {tau, Partner::disk(static_cast<int16_t>(j + 1))};
    }
    return c;
}

bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

class ContactKernels : public ::testing::Test {
  protected:
    void TearDown() override { selectContactKernel(initial_); }
    // The kernels this processor can run besides one pair at a time.
    std::vector<ContactKernel> wide() const {
        std::vector<ContactKernel> out;
        for (ContactKernel k : {ContactKernel::Sse2, ContactKernel::Avx2, ContactKernel::Avx512})
            if (selectContactKernel(k)) out.push_back(k);
        selectContactKernel(initial_);
        return out;
    }
    void expectSame(const Gas25& g, int self, int first, int last, double contact, bool through,
                    double best, const char* what) {
        const Contact ref =
            run(ContactKernel::Scalar, g, self, first, last, contact, through, best);
        const Contact plain = plainContact(g, self, first, last, contact, through, best);
        EXPECT_TRUE(sameBits(ref.time, plain.time) && ref.partner == plain.partner)
            << what << " one pair at a time: " << ref.time << " vs plainly " << plain.time;
        for (ContactKernel k : wide()) {
            const Contact got = run(k, g, self, first, last, contact, through, best);
            EXPECT_TRUE(sameBits(got.time, ref.time))
                << what << " kernel " << static_cast<int>(k) << ": " << got.time << " vs "
                << ref.time << " self " << self << " range " << first << ".." << last;
            EXPECT_EQ(got.partner.code(), ref.partner.code())
                << what << " kernel " << static_cast<int>(k);
        }
        // Two disks in one pass, with every kernel: each as its own call one pair at a time.
        const int other = (self + 7) % 25;
        const Contact refOther =
            run(ContactKernel::Scalar, g, other, first, last, contact, through, best);
        std::vector<ContactKernel> all = wide();
        all.push_back(ContactKernel::Scalar);
        for (ContactKernel k : all) {
            const auto [got, gotOther] =
                runTwo(k, g, self, other, first, last, contact, through, best);
            EXPECT_TRUE(sameBits(got.time, ref.time) && got.partner == ref.partner)
                << what << " two disks, kernel " << static_cast<int>(k) << ": " << got.time
                << " vs " << ref.time;
            EXPECT_TRUE(sameBits(gotOther.time, refOther.time) &&
                        gotOther.partner == refOther.partner)
                << what << " two disks, the other, kernel " << static_cast<int>(k) << ": "
                << gotOther.time << " vs " << refOther.time;
        }
    }
    ContactKernel initial_ = activeContactKernel();
};

TEST_F(ContactKernels, RandomGasesAndEverySubRange) {
    if (wide().empty()) GTEST_SKIP() << "no wide kernel on this processor";
    std::mt19937_64 rng(99);
    for (int trial = 0; trial < 400; ++trial) {
        Gas25 g = randomGas(rng);
        const double contact = trial % 2 ? 1600.0 : 100.0;
        const int self = trial % 25;
        expectSame(g, self, 0, 24, contact, trial % 3 == 0, 1e13, "whole");
        expectSame(g, self, 0, 24, contact, false, 0.5, "early wall");
        const int first = trial % 25, last = first + (trial / 25) % (25 - first);
        expectSame(g, self, first, last, contact, false, 1e13, "sub-range");
    }
}

TEST_F(ContactKernels, ZeroTimesTiesAndOverlaps) {
    if (wide().empty()) GTEST_SKIP() << "no wide kernel on this processor";
    // Disk 0 at the origin moving right; partners at contact distance 2 straight ahead (time
    // -0 exactly), duplicates of one another (equal times: the lowest must win), and deep
    // overlaps that a jammed run lets pass.
    Gas25 g;
    for (int j = 0; j < 25; ++j) {
        g.x[j] = 1000 + 10 * j;
        g.y[j] = 0;
        g.vx[j] = g.vy[j] = 0;
    }
    g.x[0] = 0;
    g.vx[0] = 1;
    g.x[5] = g.x[9] = g.x[17] = 2;  // touching now: b + sqrt(d) is exactly 0
    g.x[3] = g.x[21] = 5;           // equal times 3
    g.x[12] = 0.5;                  // deep overlap: time negative
    g.x[24] = 2.0000000000000004;   // just past contact
    for (bool through : {false, true}) {
        expectSame(g, 0, 0, 24, 4.0, through, 1e13, "contacts");
        expectSame(g, 0, 1, 11, 4.0, through, 1e13, "contacts 1..11");
        expectSame(g, 0, 13, 24, 4.0, through, 1e13, "contacts 13..24");
        expectSame(g, 0, 4, 4, 4.0, through, 1e13, "one pair");
    }
    // The time at contact is -0, and it must stay -0 in every lane.
    const Contact a = run(ContactKernel::Scalar, g, 0, 5, 5, 4.0, false, 1e13);
    EXPECT_TRUE(std::signbit(a.time));
}

TEST_F(ContactKernels, AbsurdNumbersPickNothingDifferent) {
    if (wide().empty()) GTEST_SKIP() << "no wide kernel on this processor";
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::mt19937_64 rng(5);
    const double odd[] = {inf, -inf, nan, 1e300, -1e300, 1e-300, 0.0, -0.0};
    for (int trial = 0; trial < 200; ++trial) {
        Gas25 g = randomGas(rng);
        for (int m = 0; m < 4; ++m) {
            std::vector<double>* arrays[] = {&g.x, &g.y, &g.vx, &g.vy};
            (*arrays[(trial + m) % 4])[static_cast<size_t>((trial * 7 + m * 3) % 25)] =
                odd[(trial + m) % 8];
        }
        expectSame(g, trial % 25, 0, 24, 400.0, trial % 2 == 0, 1e13, "absurd");
    }
}

}  // namespace
}  // namespace gasbox
