// Long runs: ten million events and more with the state checked after every single event, and
// the equilibrium statistics of the gas without gravity.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "reference_gas.h"
#include "sim_fixture.h"

namespace gasbox {
namespace {

// What every event must leave behind, checked after each by the observer.
struct Validation : GasObserver {
    explicit Validation(const Gas& watched) : gas(watched) {}
    void afterEvent() override;

    const Gas& gas;
    int16_t n = 0;
    double minDistSq = 0;  // pairs closer than this overlap beyond 1e-7 of the contact distance
    double lineSlack = 0;  // 1e-9 of the box
    double energy0 = 0;
    double worstDrift = 0;  // largest relative energy change seen after any event
    double lastEnergy = 0;
    double worstStep = 0;  // largest relative energy change made by one event and its flight
    uint64_t checked = 0;
    uint64_t failures = 0;
    std::string firstFailure;

    void fail(const std::string& what) {
        if (failures++ == 0)
            firstFailure = "event " + std::to_string(gas.stats.eventCount) + ": " + what;
    }
};
void Validation::afterEvent() {
    Validation& check = *this;
    ++check.checked;
    double e = 0;
    for (int16_t i = 1; i <= n; ++i) {
        const double x = gas.disks.posX[i], y = gas.disks.posY[i], vx = gas.disks.velX[i],
                     vy = gas.disks.velY[i];
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(vx) || !std::isfinite(vy))
            return check.fail("disk " + std::to_string(i) + " not finite");
        if (x < gas.centreXMin - check.lineSlack || x > gas.centreXMax + check.lineSlack ||
            y < gas.centreYMin - check.lineSlack || y > gas.centreYMax + check.lineSlack)
            return check.fail("disk " + std::to_string(i) + " beyond its wall line");
        e += vx * vx + vy * vy + 2 * gas.gravity * y;
    }
    for (int16_t i = 1; i <= n; ++i)
        for (int16_t j = i + 1; j <= n; ++j) {
            const double dx = gas.disks.posX[i] - gas.disks.posX[j],
                         dy = gas.disks.posY[i] - gas.disks.posY[j];
            if (dx * dx + dy * dy < check.minDistSq)
                return check.fail("disks " + std::to_string(i) + " and " + std::to_string(j) +
                                  " overlap");
        }
    check.worstDrift = std::fmax(check.worstDrift, std::fabs(e - check.energy0) / check.energy0);
    check.worstStep = std::fmax(check.worstStep, std::fabs(e - check.lastEnergy) / check.energy0);
    check.lastEnergy = e;
}

struct LongCase {
    const char* name;
    int16_t n;
    double r, g;
    uint64_t events;  // at least this many
};

class LongRun : public testing::GasTestWithParam<LongCase> {};

TEST_P(LongRun, ValidAfterEveryEventAndEnergyKept) {
    const LongCase c = GetParam();
    const uint64_t target = c.events;
    startRun(c.n, c.r, c.g);
    Validation check(gas);
    check.n = c.n;
    const double contact = 2 * c.r;
    check.minDistSq = (contact * (1 - 1e-7)) * (contact * (1 - 1e-7));
    check.lineSlack = 1e-9 * 256;
    check.energy0 = energy();
    check.lastEnergy = check.energy0;
    gas.observer = &check;

    const auto start = std::chrono::steady_clock::now();
    uint64_t frames = 0;
    while (gas.stats.eventCount < target && check.failures == 0) {
        advance(1.5);
        ++frames;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    gas.observer = nullptr;

    std::printf("[ %s ] %llu events, %llu frames, drift %.3g, worst single event %.3g, %.2f s\n",
                c.name, static_cast<unsigned long long>(gas.stats.eventCount),
                static_cast<unsigned long long>(frames), check.worstDrift, check.worstStep,
                seconds);
    EXPECT_EQ(check.failures, 0u) << check.firstFailure;
    EXPECT_EQ(check.checked, gas.stats.eventCount);
    EXPECT_GE(gas.stats.eventCount, target);
    // Each collision is computed at the contact distance while the centres lie a few ulps
    // off it, so every one changes the energy by about 1e-15 of it, and these errors add up
    // like a random walk: after 10^7 events the drift is some 1e-11, at most about 1e-10.
    // One event that breaks the energy (a kick, a collision carried out apart) shows at once.
    EXPECT_LE(check.worstStep, 1e-12);
    EXPECT_LE(check.worstDrift, 1e-10);
    // No frame was cut short and no time was lost.
    EXPECT_EQ(gas.stats.framesCutShort, 0u);
    EXPECT_EQ(gas.stats.elapsedTime, 1.5 * static_cast<double>(frames));

    // None of the guards changed a thing: the plain transcription of the dynamics reaches the
    // same state bit for bit, and so the same drift.
    testing::ReferenceGas ref(c.n, c.r, c.g);
    for (uint64_t f = 0; f < frames; ++f) ref.frame(1.5);
    EXPECT_EQ(static_cast<uint64_t>(ref.events), gas.stats.eventCount);
    for (int16_t i = 1; i <= c.n; ++i) {
        EXPECT_EQ(gas.disks.posX[i], ref.x[i - 1]) << i;
        EXPECT_EQ(gas.disks.posY[i], ref.y[i - 1]) << i;
        EXPECT_EQ(gas.disks.velX[i], ref.vx[i - 1]) << i;
        EXPECT_EQ(gas.disks.velY[i], ref.vy[i - 1]) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, LongRun,
                         ::testing::Values(LongCase{"n2_g1", 2, 20, 1, 10'000'000},
                                           LongCase{"n2_g0", 2, 20, 0, 10'000'000},
                                           LongCase{"n5_g1", 5, 20, 1, 10'000'000},
                                           LongCase{"n5_g0", 5, 20, 0, 10'000'000},
                                           LongCase{"n25_g1", 25, 20, 1, 10'000'000},
                                           LongCase{"n25_g0", 25, 20, 0, 10'000'000}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without gravity the n disks share a fixed kinetic energy E, and the one-disk energy eps of
// the finite gas follows p(eps) ~ (1 - eps/E)^(n-2), so <eps^2>/<eps>^2 = 2n/(n+1) (Maxwell's
// limit 2 only for n to infinity). Sampled at the frame ends, a time average.
struct RatioCase {
    const char* name;
    int16_t n;
    double r, t;
    uint64_t frames;
};

class EnergyRatio : public testing::GasTestWithParam<RatioCase> {};

TEST_P(EnergyRatio, FiniteGasEquilibrium) {
    const RatioCase c = GetParam();
    startRun(c.n, c.r, 0);
    for (int f = 0; f < 1000; ++f) advance(c.t);  // leave the starting grid behind
    double sum = 0, sumSq = 0;
    for (uint64_t f = 0; f < c.frames; ++f) {
        advance(c.t);
        for (int16_t i = 1; i <= c.n; ++i) {
            const double eps = 0.5 * (gas.disks.velX[i] * gas.disks.velX[i] +
                                      gas.disks.velY[i] * gas.disks.velY[i]);
            sum += eps;
            sumSq += eps * eps;
        }
    }
    const double count = static_cast<double>(c.frames) * c.n;
    const double mean = sum / count, meanSq = sumSq / count;
    const double ratio = meanSq / (mean * mean);
    const double expected = 2.0 * c.n / (c.n + 1);
    std::printf("[ %s ] %llu events, ratio %.5f, expected %.5f\n", c.name,
                static_cast<unsigned long long>(gas.stats.eventCount), ratio, expected);
    EXPECT_NEAR(ratio / expected, 1.0, 0.005);
}

INSTANTIATE_TEST_SUITE_P(Table, EnergyRatio,
                         ::testing::Values(RatioCase{"n5_R5", 5, 5, 10, 5'000'000},
                                           RatioCase{"n25_R5", 25, 5, 5, 400'000}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gasbox
