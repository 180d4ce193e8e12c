// The laws gasbox-sim compares a run with: known values, the support of each law, and the
// finite-n law against samples drawn straight from the equal-energy ensemble it describes.

#include "laws/distributions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "laws/pressure.h"
#include "laws/sampler.h"

namespace gasbox::laws {
namespace {

constexpr double PI = 3.14159265358979323846;

TEST(IncompleteBeta, KnownValues) {
    struct Case {
        double x, a, b, expected;
    };
    const Case cases[] = {
        {0.3, 1, 1, 0.3},
        {0.3, 1, 4, 1 - std::pow(0.7, 4)},
        {0.8, 3.5, 1, std::pow(0.8, 3.5)},
        {0.2, 0.5, 0.5, 2 / PI * std::asin(std::sqrt(0.2))},
        {0.9, 0.5, 0.5, 2 / PI * std::asin(std::sqrt(0.9))},
        {0.5, 4.5, 4.5, 0.5},
        {0.5, 49.5, 49.5, 0.5},
        // I_x(2, 2) = 3x^2 - 2x^3, on both sides of the switch to the mirrored fraction.
        {0.1, 2, 2, 3 * 0.01 - 2 * 0.001},
        {0.7, 2, 2, 3 * 0.49 - 2 * 0.343},
        {0.0, 3, 3, 0.0},
        {1.0, 3, 3, 1.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(incompleteBeta(c.x, c.a, c.b), c.expected, 1e-13)
            << "x=" << c.x << " a=" << c.a << " b=" << c.b;
}

// Total energy of the default-like start: n disks, the given kinetic energy, all on the floor
// line plus `lift` of potential energy.
GasSetup setup(int n, double r, double g, double aboveGround) {
    GasSetup s;
    s.n = n;
    s.radius = r;
    s.gravity = g;
    const double floor = g < 0 ? 256 - r : r;
    s.energy = aboveGround + n * g * floor;
    return s;
}

TEST(GasLaws, RangesAndSupport) {
    struct Case {
        const char* what;
        GasSetup s;
        Range height;
    };
    const Case cases[] = {
        {"no gravity", setup(5, 20, 0, 50), {20, 236}},
        {"pull down", setup(5, 20, 1, 50), {20, 70}},
        {"pull up", setup(5, 20, -2, 50), {211, 236}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GasLaws laws(c.s);
        ASSERT_TRUE(laws.hasFiniteN()) << laws.finiteNReason();
        EXPECT_NEAR(laws.energyAboveGround(), 50, 1e-12);
        const double vmax = std::sqrt(100.0);
        EXPECT_NEAR(laws.range(Quantity::Vx).lo, -vmax, 1e-12);
        EXPECT_NEAR(laws.range(Quantity::Vy).hi, vmax, 1e-12);
        EXPECT_NEAR(laws.range(Quantity::Speed).hi, vmax, 1e-12);
        EXPECT_NEAR(laws.range(Quantity::Energy).hi, 50, 1e-12);
        EXPECT_NEAR(laws.range(Quantity::Height).lo, c.height.lo, 1e-12);
        EXPECT_NEAR(laws.range(Quantity::Height).hi, c.height.hi, 1e-12);
        // Each finite-n law lives on its range, the models on the whole line or the box.
        for (Quantity q : ALL_QUANTITIES) {
            SCOPED_TRACE(quantityName(q));
            const Range r = laws.range(q);
            EXPECT_NEAR(laws.finiteNCdf(q, r.lo), 0.0, 1e-12);
            EXPECT_NEAR(laws.finiteNCdf(q, r.hi), 1.0, 1e-12);
            EXPECT_NEAR(laws.maxwellCdf(q, -1e9, 10), 0.0, 1e-12);
            EXPECT_NEAR(laws.maxwellCdf(q, 1e9, 10), 1.0, 1e-12);
        }
    }
}

TEST(GasLaws, MaxwellAndBarometricKnownValues) {
    const GasLaws flat(setup(5, 20, 0, 50));
    const double kT = 10;
    EXPECT_NEAR(flat.maxwellCdf(Quantity::Vx, 0, kT), 0.5, 1e-15);
    EXPECT_NEAR(flat.maxwellCdf(Quantity::Vy, std::sqrt(kT), kT), 0.841344746068543, 1e-12);
    EXPECT_NEAR(flat.maxwellCdf(Quantity::Speed, std::sqrt(2 * kT), kT), 1 - std::exp(-1), 1e-15);
    EXPECT_NEAR(flat.maxwellCdf(Quantity::Energy, kT, kT), 1 - std::exp(-1), 1e-15);
    EXPECT_NEAR(flat.maxwellCdf(Quantity::Height, 128, kT), 0.5, 1e-15);

    // Barometric: density ~ exp(-g h / kT) over the 216 units from floor to ceiling line.
    const GasLaws down(setup(5, 20, 1, 50));
    const double expected = (1 - std::exp(-1.0)) / (1 - std::exp(-21.6));
    EXPECT_NEAR(down.maxwellCdf(Quantity::Height, 30, kT), expected, 1e-14);
    // Pulled upward it is the mirror image.
    const GasLaws up(setup(5, 20, -1, 50));
    EXPECT_NEAR(up.maxwellCdf(Quantity::Height, 226, kT), 1 - expected, 1e-14);
}

TEST(GasLaws, FiniteNMoments) {
    struct Case {
        int n;
        double g, ratio, kurtosis;
    };
    const Case cases[] = {
        {5, 0, 10.0 / 6, -0.5},
        {25, 0, 50.0 / 26, -6.0 / 52},
        {5, 1, 20.0 / 11, -6.0 / 22},
    };
    for (const Case& c : cases) {
        const GasLaws laws(setup(c.n, 5, c.g, 50));
        EXPECT_NEAR(laws.finiteNEnergyRatio(), c.ratio, 1e-15) << c.n << " " << c.g;
        EXPECT_NEAR(laws.finiteNExcessKurtosis(), c.kurtosis, 1e-15) << c.n << " " << c.g;
    }
}

TEST(GasLaws, WhereThereIsNoFiniteNLaw) {
    EXPECT_FALSE(GasLaws(setup(1, 20, 0, 50)).hasFiniteN());
    EXPECT_FALSE(GasLaws(setup(1, 20, 1, 50)).hasFiniteN());
    // 300 units of energy above the ground lift a disk past the ceiling line 216 above its floor.
    const GasLaws high(setup(5, 20, 1, 300));
    EXPECT_FALSE(high.hasFiniteN());
    EXPECT_NE(high.finiteNReason().find("ceiling"), std::string::npos) << high.finiteNReason();
    EXPECT_TRUE(std::isnan(high.finiteNCdf(Quantity::Vx, 0)));
    EXPECT_NEAR(high.range(Quantity::Height).hi, 236, 1e-12);
}

// One state of the equal-energy ensemble of the dilute gas: the energy above the ground is shared
// among 2n quadratic velocity terms and, under gravity, n linear height terms; on the energy shell
// the shares are Dirichlet(1/2, ..., 1/2, 1, ..., 1).
struct EnsembleDraw {
    std::vector<double> vx, vy, h;
};
EnsembleDraw drawState(std::mt19937_64& rng, int n, double g, double aboveGround) {
    std::gamma_distribution<double> half(0.5, 1.0), one(1.0, 1.0);
    std::bernoulli_distribution sign(0.5);
    std::vector<double> w;
    for (int i = 0; i < 2 * n; ++i) w.push_back(half(rng));
    if (g != 0)
        for (int i = 0; i < n; ++i) w.push_back(one(rng));
    double total = 0;
    for (double v : w) total += v;
    EnsembleDraw d;
    for (int i = 0; i < n; ++i) {
        const double ex = w[2 * i] / total * aboveGround, ey = w[2 * i + 1] / total * aboveGround;
        d.vx.push_back((sign(rng) ? 1 : -1) * std::sqrt(2 * ex));
        d.vy.push_back((sign(rng) ? 1 : -1) * std::sqrt(2 * ey));
        d.h.push_back(g != 0 ? w[2 * n + i] / total * aboveGround / std::fabs(g) : 0.0);
    }
    return d;
}

// The finite-n law is what the ensemble gives, and Maxwell is visibly not, at n = 5.
TEST(GasLaws, FiniteNLawIsTheEqualEnergyEnsemble) {
    struct Case {
        int n;
        double g;
    };
    for (const Case c : {Case{5, 0}, Case{5, 1}, Case{3, -0.5}, Case{25, 0}}) {
        SCOPED_TRACE(::testing::Message() << "n=" << c.n << " g=" << c.g);
        const double r = 5, above = 40;
        const GasLaws laws(setup(c.n, r, c.g, above));
        ASSERT_TRUE(laws.hasFiniteN()) << laws.finiteNReason();
        DistributionSampler sampler(laws, 40);
        std::mt19937_64 rng(12345);
        for (int draw = 0; draw < 40000; ++draw) {
            const EnsembleDraw d = drawState(rng, c.n, c.g, above);
            for (int i = 0; i < c.n; ++i) {
                const double y = c.g < 0 ? 256 - r - d.h[i] : r + d.h[i];
                sampler.add(c.g == 0 ? 20 + (draw % 200) : y, d.vx[i], d.vy[i]);
            }
        }
        // Draws of one state share their energy; across 40000 states the distance to the true
        // law stays far below 0.01.
        for (Quantity q : {Quantity::Vx, Quantity::Vy, Quantity::Speed, Quantity::Energy}) {
            const QuantityStats st = sampler.stats(q);
            EXPECT_LT(st.ksFiniteN, 0.008) << quantityName(q);
            if (c.n <= 5) {
                EXPECT_GT(st.ksMaxwell, 2 * st.ksFiniteN) << quantityName(q);
            }
        }
        if (c.g != 0) {
            EXPECT_LT(sampler.stats(Quantity::Height).ksFiniteN, 0.008);
        }
        EXPECT_NEAR(sampler.energyRatio() / laws.finiteNEnergyRatio(), 1, 0.01);
        EXPECT_NEAR(sampler.excessKurtosis(Quantity::Vx), laws.finiteNExcessKurtosis(), 0.03);
        // In two dimensions kT is the mean kinetic energy of a disk.
        const double kinetic = c.g == 0 ? above : above / 2;  // half the shares are heights
        EXPECT_NEAR(sampler.temperature() * c.n / kinetic, 1, 0.01);
    }
}

TEST(DistributionSampler, CsvDensitiesIntegrateToOneAndModelsAreBinAverages) {
    const GasLaws laws(setup(5, 20, 1, 50));
    DistributionSampler sampler(laws, 7);
    std::mt19937_64 rng(7);
    for (int draw = 0; draw < 2000; ++draw) {
        const EnsembleDraw d = drawState(rng, 5, 1, 50);
        for (int i = 0; i < 5; ++i) sampler.add(20 + d.h[i], d.vx[i], d.vy[i]);
    }
    // A value just past its range (round-off) is kept, in the edge bin.
    sampler.add(19.999999, -10.0000001, 10.0000001);
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(sampler.writeCsv(f));
    std::rewind(f);
    char line[256];
    ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "quantity,lo,hi,count,density,maxwell,finite_n\n");
    struct Sums {
        double density = 0, maxwell = 0, finite = 0;
        unsigned long long count = 0;
        int rows = 0;
    };
    std::map<std::string, Sums> sums;
    while (std::fgets(line, sizeof line, f)) {
        char name[16];
        double lo, hi, density, maxwell, finite;
        unsigned long long count;
        ASSERT_EQ(std::sscanf(line, "%15[a-z],%lf,%lf,%llu,%lf,%lf,%lf", name, &lo, &hi, &count,
                              &density, &maxwell, &finite),
                  7)
            << line;
        Sums& s = sums[name];
        s.density += density * (hi - lo);
        s.maxwell += maxwell * (hi - lo);
        s.finite += finite * (hi - lo);
        s.count += count;
        ++s.rows;
    }
    std::fclose(f);
    ASSERT_EQ(sums.size(), 5u);
    for (const auto& [name, s] : sums) {
        SCOPED_TRACE(name);
        EXPECT_EQ(s.rows, 7);
        EXPECT_EQ(s.count, 10001u);
        EXPECT_NEAR(s.density, 1, 1e-8);
        EXPECT_NEAR(s.finite, 1, 1e-8);
        // Maxwell reaches beyond the finite range; only a sliver of it.
        EXPECT_GT(s.maxwell, 0.9);
        EXPECT_LE(s.maxwell, 1 + 1e-8);
    }
}

// The rows of a CSV, each split at its commas (empty fields kept).
std::vector<std::vector<std::string>> csvRows(const DistributionSampler& sampler) {
    std::FILE* f = std::tmpfile();
    EXPECT_NE(f, nullptr);
    EXPECT_TRUE(sampler.writeCsv(f));
    std::rewind(f);
    std::vector<std::vector<std::string>> rows;
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
        std::vector<std::string> fields(1);
        for (const char* c = line; *c && *c != '\n'; ++c)
            if (*c == ',')
                fields.emplace_back();
            else
                fields.back().push_back(*c);
        rows.push_back(fields);
    }
    std::fclose(f);
    return rows;
}

TEST(DistributionSampler, WithoutSamplesTheCsvLeavesTheFieldsEmpty) {
    // Nothing sampled: no density, no temperature for Maxwell; the bins and the finite-n law
    // are known all the same.
    const GasLaws laws(setup(5, 20, 1, 50));
    const DistributionSampler sampler(laws, 4);
    const auto rows = csvRows(sampler);
    ASSERT_EQ(rows.size(), 1u + 5 * 4);
    for (size_t k = 1; k < rows.size(); ++k) {
        const auto& r = rows[k];
        ASSERT_EQ(r.size(), 7u) << k;
        EXPECT_EQ(r[3], "0");
        EXPECT_EQ(r[4], "") << "density of row " << k;
        EXPECT_EQ(r[5], "") << "maxwell of row " << k;
        EXPECT_NE(r[6], "");
        for (const std::string& field : r) EXPECT_EQ(field.find("nan"), std::string::npos) << k;
    }
}

TEST(DistributionSampler, ManyDisksBinTheLawsSpreadAndCountTheTailsApart) {
    // A million disks sharing 10^6 kT: one disk could take all of it (|vx| up to 1414), but
    // the histograms cover the spread Maxwell gives, and the rare values beyond are counted
    // outside the bins, where the distances to the laws still see them.
    GasSetup s;
    s.n = 1000000;
    s.radius = 1;
    s.gravity = 0;
    s.boxSize = 2000;
    s.boxWidth = 2000;
    s.many = true;
    s.periodic = true;
    s.energy = 1e6;  // kT = 1
    const GasLaws laws(s);
    EXPECT_NEAR(laws.equilibriumTemperature(), 1.0, 1e-12);
    EXPECT_NEAR(laws.range(Quantity::Vx).lo, -6, 1e-12);
    EXPECT_NEAR(laws.range(Quantity::Vy).hi, 6, 1e-12);
    EXPECT_NEAR(laws.range(Quantity::Speed).hi, 6, 1e-12);
    EXPECT_NEAR(laws.range(Quantity::Energy).hi, 18, 1e-12);
    EXPECT_NEAR(laws.range(Quantity::Height).hi, 2000, 1e-12);  // no pull: the box
    DistributionSampler sampler(laws, 40);
    std::mt19937_64 rng(3);
    std::normal_distribution<double> gauss(0, 1);
    std::uniform_real_distribution<double> up(0, 2000);
    const int draws = 200000;
    for (int k = 0; k < draws; ++k) sampler.add(up(rng), gauss(rng), gauss(rng));
    sampler.add(1000, 50, 0);   // far past every range but the height's
    sampler.add(1000, -50, 0);  // below vx's
    int used = 0;
    uint64_t inBins = 0;
    for (int j = 0; j < 40; ++j) {
        used += sampler.count(Quantity::Vx, j) > 0;
        inBins += sampler.count(Quantity::Vx, j);
    }
    EXPECT_GE(used, 30);
    const QuantityStats vx = sampler.stats(Quantity::Vx);
    EXPECT_EQ(vx.outside, 2u);
    EXPECT_EQ(inBins + vx.outside, sampler.samples());
    EXPECT_LT(vx.ksMaxwell, 0.01);
    EXPECT_EQ(sampler.stats(Quantity::Speed).outside, 2u);
    EXPECT_EQ(sampler.stats(Quantity::Height).outside, 0u);
    // The exact gas keeps its reachable ranges and counts nothing apart.
    const GasLaws exact(setup(5, 20, 1, 50));
    EXPECT_FALSE(exact.countsTails());
    EXPECT_NEAR(exact.range(Quantity::Vx).hi, 10, 1e-12);
}

TEST(GasLaws, ManyDiskTemperatureUnderAPull) {
    // The energy above the ground per disk is kT of motion plus kT - g L / (e^(g L / kT) - 1)
    // of height: a tall box takes kT = e / 2, a flat one nearly e.
    struct Case {
        double g, height, perDisk;
    };
    for (const Case c : {Case{1, 1e4, 10}, Case{1e-6, 100, 10}, Case{0.5, 20, 3}}) {
        GasSetup s;
        s.n = 1000;
        s.radius = 1;
        s.gravity = c.g;
        s.boxSize = c.height;
        s.boxWidth = 50;
        s.many = true;
        s.energy = 1000 * c.perDisk + 1000 * c.g * 1;  // the floor line at R = 1
        const GasLaws laws(s);
        const double kT = laws.equilibriumTemperature();
        const double span = c.height - 2;
        EXPECT_NEAR(kT + kT - c.g * span / std::expm1(c.g * span / kT), c.perDisk, 1e-9);
        EXPECT_NEAR(laws.range(Quantity::Height).hi, std::min(c.height - 1, 1 + 18 * kT / c.g),
                    1e-9);
    }
}

TEST(DistributionSampler, AFrameAtOnceCountsAsOneDiskAtATime) {
    // Two disks at a time in vector lanes, the rest one by one, and batches counted later: the
    // same bins and sums, also for values past the range's ends, on a fine edge, and NaN.
    const GasLaws laws(setup(5, 20, 1, 50));
    DistributionSampler frames(laws, 40), disks(laws, 40);
    const double edge = laws.range(Quantity::Vx).lo + 1e-3;
    const double nan = std::nan("");
    std::vector<double> y = {21, 19.5, 300, 60, nan, 20, 75}, vx = {1, -11, 11, edge, 0, nan, -3},
                        vy = {-2, 0.5, 1e300, -1e300, 4, 2, nan};
    std::mt19937_64 rng(3);
    for (int frame = 0; frame < 700; ++frame) {  // several batches and a part of one
        const EnsembleDraw d = drawState(rng, 5, 1, 50);
        for (int i = 0; i < 5; ++i)
            y.push_back(20 + d.h[i]), vx.push_back(d.vx[i]), vy.push_back(d.vy[i]);
        const int n = static_cast<int>(y.size());
        frames.add(y.data(), vx.data(), vy.data(), n);
        for (int i = 0; i < n; ++i) disks.add(y[i], vx[i], vy[i]);
        y.clear(), vx.clear(), vy.clear();
    }
    ASSERT_EQ(frames.samples(), disks.samples());
    for (Quantity q : ALL_QUANTITIES)
        for (int j = 0; j < 40; ++j) ASSERT_EQ(frames.count(q, j), disks.count(q, j));
    EXPECT_GT(frames.count(Quantity::Vx, 0), 0u);
    const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    EXPECT_TRUE(same(frames.temperature(), disks.temperature()));
    EXPECT_TRUE(same(frames.excessKurtosis(Quantity::Vy), disks.excessKurtosis(Quantity::Vy)));
    EXPECT_EQ(frames.stats(Quantity::Speed).ksMaxwell, disks.stats(Quantity::Speed).ksMaxwell);
}

TEST(DistributionSampler, TheFiniteNLawWorkedOutAheadGivesTheSameDistances) {
    // The same samples in samplers whose finite-n law at the fine edges was worked out ahead
    // not at all, for part of one quantity, past one quantity, and wholly: the same distances
    // to the last bit (and the Maxwell ones, which are not worked out ahead).
    const GasLaws laws(setup(5, 20, 1, 50));
    ASSERT_TRUE(laws.hasFiniteN());
    std::vector<DistributionSampler> samplers;
    samplers.reserve(4);
    for (int k = 0; k < 4; ++k) samplers.emplace_back(laws, 40);
    int steps = 0;
    while (samplers[3].prepareSome(4096)) ++steps;
    EXPECT_GT(steps, 5 * 16);  // more than one step a quantity: the steps are bounded
    EXPECT_TRUE(samplers[1].prepareSome(1000));
    for (int k = 0; k < 30; ++k) samplers[2].prepareSome(4096);
    std::mt19937_64 rng(7);
    for (int frame = 0; frame < 400; ++frame) {
        const EnsembleDraw d = drawState(rng, 5, 1, 50);
        std::vector<double> y(5);
        for (int i = 0; i < 5; ++i) y[i] = 20 + d.h[i];
        for (DistributionSampler& s : samplers) s.add(y.data(), d.vx.data(), d.vy.data(), 5);
    }
    for (Quantity q : ALL_QUANTITIES) {
        SCOPED_TRACE(quantityName(q));
        const QuantityStats none = samplers[0].stats(q);
        EXPECT_GT(none.ksFiniteN, 0.0);
        for (int k = 1; k < 4; ++k) {
            const QuantityStats ahead = samplers[k].stats(q);
            EXPECT_EQ(ahead.ksFiniteN, none.ksFiniteN) << k;
            EXPECT_EQ(ahead.ksMaxwell, none.ksMaxwell) << k;
        }
    }
}

TEST(DistributionSampler, OneStateOverAndOverCountsEveryTime) {
    // Thousands in one bin of every quantity, past what the small counters hold, with a read
    // between: each read has every sample once.
    const GasLaws laws(setup(5, 20, 1, 50));
    DistributionSampler sampler(laws, 10);
    const Range r = laws.range(Quantity::Vx);
    const double vx = r.lo + (r.hi - r.lo) * 0.35, vy = r.lo + (r.hi - r.lo) * 0.62, y = 60;
    const std::vector<double> ys(25, y), vxs(25, vx), vys(25, vy);
    const auto allInOneBin = [&](uint64_t expected) {
        ASSERT_EQ(sampler.samples(), expected);
        for (Quantity q : ALL_QUANTITIES) {
            SCOPED_TRACE(quantityName(q));
            uint64_t sum = 0, most = 0;
            for (int j = 0; j < 10; ++j) {
                sum += sampler.count(q, j);
                most = std::max(most, sampler.count(q, j));
            }
            EXPECT_EQ(sum, expected);
            EXPECT_EQ(most, expected);
        }
    };
    for (int f = 0; f < 100; ++f) sampler.add(ys.data(), vxs.data(), vys.data(), 25);
    allInOneBin(2500);
    for (int k = 0; k < 300; ++k) sampler.add(y, vx, vy);
    for (int f = 0; f < 1000; ++f) sampler.add(ys.data(), vxs.data(), vys.data(), 25);
    allInOneBin(27800);
    EXPECT_EQ(sampler.count(Quantity::Vx, 3), 27800u);
}

TEST(DistributionSampler, EveryLaneWidthCountsAlike) {
    // Frames of 1 to 9 disks and of 25 (whole rows of lanes and the rest), values past the
    // ranges and a NaN height among them: the widest kernel, two lanes and one disk at a time
    // give the same fine counts and the same sums, bit for bit.
    const GasLaws laws(setup(5, 20, 1, 50));
    const double nan = std::nan(""), fast = laws.range(Quantity::Vx).hi + 1;
    const auto feed = [&](DistributionSampler& sampler) {
        std::mt19937_64 rng(11);
        std::vector<double> y, vx, vy;
        for (int frame = 0; frame < 400; ++frame) {
            const int n = frame % 10 == 9 ? 25 : frame % 10 + 1;
            y.clear(), vx.clear(), vy.clear();
            for (int i = 0; i < n; ++i) {
                const EnsembleDraw d = drawState(rng, 5, 1, 50);
                y.push_back(20 + d.h[i % 5]), vx.push_back(d.vx[i % 5]), vy.push_back(d.vy[i % 5]);
            }
            if (frame % 7 == 3) y[0] = nan, y[n / 2] = -1e300, vx[n - 1] = fast;
            sampler.add(y.data(), vx.data(), vy.data(), n);
        }
    };
    DistributionSampler widest(laws, 10000);
    feed(widest);
    for (BinningLanes lanes : {BinningLanes::Two, BinningLanes::One}) {
        SCOPED_TRACE(lanes == BinningLanes::Two ? "two lanes" : "one at a time");
        ASSERT_TRUE(selectBinningLanes(lanes));
        DistributionSampler narrow(laws, 10000);
        feed(narrow);
        ASSERT_TRUE(selectBinningLanes(BinningLanes::Widest));
        ASSERT_EQ(narrow.samples(), widest.samples());
        for (Quantity q : ALL_QUANTITIES) {
            for (int j = 0; j < 10000; ++j) ASSERT_EQ(narrow.count(q, j), widest.count(q, j));
            EXPECT_EQ(narrow.stats(q).ksMaxwell, widest.stats(q).ksMaxwell);
        }
        EXPECT_EQ(narrow.temperature(), widest.temperature());
        EXPECT_EQ(narrow.energyRatio(), widest.energyRatio());
        EXPECT_EQ(narrow.excessKurtosis(Quantity::Vx), widest.excessKurtosis(Quantity::Vx));
        EXPECT_EQ(narrow.excessKurtosis(Quantity::Vy), widest.excessKurtosis(Quantity::Vy));
    }
}

TEST(DistributionSampler, AHeavierKindIsMeasuredAgainstTheLawsOfItsOwnMass) {
    // Velocities of mass 4 at kT 1.5 in a periodic box of a mixture: each law of mass 4 fits,
    // those of unit mass do not.
    const double kT = 1.5, mass = 4;
    GasSetup kind;
    kind.many = true;
    kind.periodic = true;
    kind.n = 1000;
    kind.radius = 1;
    kind.gravity = 0;
    kind.boxSize = kind.boxWidth = 100;
    kind.mass = mass;
    kind.kT = kT;
    GasSetup unit = kind;
    unit.mass = 1;
    const GasLaws heavy(kind), light(unit);
    EXPECT_FALSE(heavy.hasFiniteN());
    EXPECT_EQ(heavy.equilibriumTemperature(), kT);
    // Six standard deviations of a component of mass 4, the energy's range whatever the mass.
    EXPECT_DOUBLE_EQ(heavy.range(Quantity::Vx).hi, 6 * std::sqrt(kT / mass));
    EXPECT_DOUBLE_EQ(heavy.range(Quantity::Energy).hi, light.range(Quantity::Energy).hi);
    DistributionSampler seen(heavy, 50), unitSeen(light, 50);
    std::mt19937_64 rng(11);
    std::normal_distribution<double> component(0, std::sqrt(kT / mass));
    std::uniform_real_distribution<double> place(0, 100);
    std::vector<double> y(1000), vx(1000), vy(1000);
    for (int frame = 0; frame < 200; ++frame) {
        for (int i = 0; i < 1000; ++i)
            y[i] = place(rng), vx[i] = component(rng), vy[i] = component(rng);
        seen.add(y.data(), vx.data(), vy.data(), 1000);
        unitSeen.add(y.data(), vx.data(), vy.data(), 1000);
    }
    EXPECT_NEAR(seen.temperature() / kT, 1, 0.01);
    // Of unit mass the same velocities would be a gas four times colder.
    EXPECT_NEAR(unitSeen.temperature() / (kT / mass), 1, 0.01);
    for (Quantity q : {Quantity::Vx, Quantity::Speed, Quantity::Energy}) {
        const QuantityStats st = seen.stats(q);
        EXPECT_LT(st.ksMaxwell, 0.005) << quantityName(q);
        EXPECT_EQ(st.outside, 0u) << quantityName(q);
    }
    // The energy m v^2 / 2 is binned where it lies: its mean is kT.
    double sum = 0, count = 0;
    const Range r = seen.range(Quantity::Energy);
    for (int j = 0; j < 50; ++j) {
        const double mid = r.lo + (r.hi - r.lo) * (j + 0.5) / 50;
        sum += mid * seen.count(Quantity::Energy, j);
        count += seen.count(Quantity::Energy, j);
    }
    EXPECT_NEAR(sum / count / kT, 1, 0.02);
    // The speed law of mass m at v^2 = kT / m: 1 - e^(-1/2), where unit mass gives 1 - e^(-1/8).
    const double v = std::sqrt(kT / mass);
    EXPECT_NEAR(heavy.maxwellCdf(Quantity::Speed, v, kT), -std::expm1(-0.5), 1e-14);
    EXPECT_NEAR(light.maxwellCdf(Quantity::Speed, v, kT), -std::expm1(-0.125), 1e-14);
}

TEST(GasLaws, AHeavierKindLiesLowerUnderThePull) {
    GasSetup kind;
    kind.many = true;
    kind.n = 100;
    kind.radius = 1;
    kind.gravity = 0.1;
    kind.boxSize = kind.boxWidth = 200;
    kind.mass = 3;
    kind.kT = 2;
    const GasLaws heavy(kind);
    // The barometric law of m g: half the disks below kT ln 2 / (m g) above the floor line
    // (far below the ceiling).
    const double median = kind.kT * std::log(2.0) / (kind.mass * kind.gravity);
    EXPECT_NEAR(heavy.maxwellCdf(Quantity::Height, heavy.floorLine() + median, kind.kT), 0.5, 1e-3);
    EXPECT_NEAR(heavy.range(Quantity::Height).hi - heavy.floorLine(), 18 * 2 / (3 * 0.1), 1e-9);
}

TEST(WallPressure, ImpulsePerTimeAndLengthWithBalances) {
    // Two walls hit alternately at speed 3 (impulse 6 each), 10 hits each in a frame of time 4,
    // over a contact line 2 long: 6 * 10 / (4 * 2) = 7.5. The floor takes 1 more per frame
    // than the ceiling: a net upward force 1 / 4, which holds up n g = 0.25.
    WallPressure p(100, 10);
    for (int f = 0; f < 100; ++f) {
        for (int k = 0; k < 10; ++k) {
            p.hit(LEFT, -3, 3);
            p.hit(RIGHT, 3, -3);
        }
        p.hit(BOTTOM, -2.5, 2.5);
        p.hit(TOP, 2, -2);
        // A hit that reverses nothing takes no impulse.
        p.hit(TOP, 1, 1);
        p.endFrame(4);
    }
    const PressureResult r = p.result(2, 0.25);
    EXPECT_EQ(r.blocks, 10);
    EXPECT_DOUBLE_EQ(r.pressure[LEFT], 7.5);
    EXPECT_DOUBLE_EQ(r.pressure[RIGHT], 7.5);
    EXPECT_DOUBLE_EQ(r.pressure[BOTTOM], 5.0 / 8);
    EXPECT_DOUBLE_EQ(r.pressure[TOP], 4.0 / 8);
    EXPECT_NEAR(r.sideBalance, 0, 1e-15);
    EXPECT_NEAR(r.verticalBalance, 0, 1e-15);
    EXPECT_NEAR(r.error[LEFT], 0, 1e-12);
}

TEST(WallPressure, ErrorsFromTheSpreadOfBlocks) {
    // Blocks alternate between 1 and 3 on the left wall: mean 2, standard error
    // sqrt(sum (1)^2 / (k - 1) / k) over k = 4 blocks.
    WallPressure p(4, 4);
    for (int f = 0; f < 4; ++f) {
        p.hit(LEFT, 0, f % 2 ? 3 : 1);
        p.endFrame(1);
    }
    const PressureResult r = p.result(1, 0);
    EXPECT_DOUBLE_EQ(r.pressure[LEFT], 2);
    EXPECT_NEAR(r.error[LEFT], std::sqrt(4.0 / 3 / 4), 1e-15);
    EXPECT_NEAR(r.sideBalanceError, r.error[LEFT], 1e-15);
    // Nothing sampled: no numbers to give.
    EXPECT_TRUE(std::isnan(WallPressure(0).result(1, 0).pressure[LEFT]));
}

TEST(Pressure, NoMeasurementGivesNoNumber) {
    // Hits in a time too short to divide by: no pressure, not an infinite one.
    WallPressure walls(3, 3);
    for (int f = 0; f < 3; ++f) {
        walls.hit(LEFT, -1, 1);
        walls.endFrame(4.9e-324);
    }
    const PressureResult r = walls.result(254, 0);
    EXPECT_EQ(r.hits, 3u);
    EXPECT_TRUE(std::isnan(r.pressure[LEFT]));
    EXPECT_TRUE(std::isnan(r.mean));
    EXPECT_TRUE(std::isnan(r.error[LEFT]));
    // Frames without a collision: the ideal gas's Z = 1 would be no measurement.
    VirialPressure quiet(4, 4);
    for (int f = 0; f < 4; ++f) quiet.endFrame(0.1, 500);
    EXPECT_EQ(quiet.result().collisions, 0u);
    EXPECT_TRUE(std::isnan(quiet.result().z));
    EXPECT_TRUE(std::isnan(quiet.result().zError));
    VirialPressure one(4, 4);
    one.collision(2);
    for (int f = 0; f < 4; ++f) one.endFrame(0.5, 1);
    EXPECT_DOUBLE_EQ(one.result().z, 1 + 2.0 / (2 * 2));
}

}  // namespace
}  // namespace gasbox::laws
