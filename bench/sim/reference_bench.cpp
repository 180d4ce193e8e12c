// The core against the plain transcription of the same dynamics (tests/sim/reference_gas.h),
// side by side on the same runs: events per second of each, and their ratio in one run.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "sim/advance.h"
#include "sim/sim_state.h"
#include "tests/sim/reference_gas.h"

namespace {

using gasbox::sim;

struct Run {
    int16_t n;
    double r, g;
};

void startCore(const Run& run) {
    gasbox::initSimulation();
    sim.radius = run.r;
    sim.gravity = run.g;
    sim.particleCount = run.n;
    gasbox::placeParticles();
    sim.predictedCount = 0;
}

void coreFrame() {
    gasbox::advanceFrame(sim.particleCount, sim.posX, sim.posY, sim.velX, sim.velY, 1.5,
                         sim.predictedCount);
}

Run runOf(const benchmark::State& state) {
    return {static_cast<int16_t>(state.range(0)), static_cast<double>(state.range(1)),
            static_cast<double>(state.range(2))};
}

void countEvents(benchmark::State& state, double events) {
    state.counters["events/s"] = benchmark::Counter(events, benchmark::Counter::kIsRate);
    state.counters["events/frame"] = events / static_cast<double>(state.iterations());
}

void BM_Core(benchmark::State& state) {
    const Run run = runOf(state);
    startCore(run);
    for (int f = 0; f < 200; ++f) coreFrame();
    const uint64_t before = sim.eventCount;
    for (auto _ : state) {
        coreFrame();
        benchmark::DoNotOptimize(sim.posX.data());
    }
    countEvents(state, static_cast<double>(sim.eventCount - before));
}

void BM_Reference(benchmark::State& state) {
    const Run run = runOf(state);
    gasbox::testing::ReferenceGas ref(run.n, run.r, run.g);
    for (int f = 0; f < 200; ++f) ref.frame(1.5);
    const long before = ref.events;
    for (auto _ : state) {
        ref.frame(1.5);
        benchmark::DoNotOptimize(ref.x.data());
    }
    countEvents(state, static_cast<double>(ref.events - before));
}

// Both on the same frames, alternating in slices, so that the ratio sees the same load on the
// machine: "speedup" is core events per second over the reference's.
void BM_CoreOverReference(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const Run run = runOf(state);
    startCore(run);
    gasbox::testing::ReferenceGas ref(run.n, run.r, run.g);
    double coreTime = 0, refTime = 0;
    uint64_t events = 0;
    for (auto _ : state) {
        const uint64_t before = sim.eventCount;
        auto t0 = Clock::now();
        for (int f = 0; f < 20; ++f) coreFrame();
        auto t1 = Clock::now();
        for (int f = 0; f < 20; ++f) ref.frame(1.5);
        auto t2 = Clock::now();
        coreTime += std::chrono::duration<double>(t1 - t0).count();
        refTime += std::chrono::duration<double>(t2 - t1).count();
        events += sim.eventCount - before;
        benchmark::DoNotOptimize(sim.posX.data());
        benchmark::DoNotOptimize(ref.x.data());
    }
    // The same dynamics bit for bit: the same events in the same frames.
    if (static_cast<uint64_t>(ref.events) != sim.eventCount)
        state.SkipWithError("the core and the reference ran different events");
    state.counters["core_Mevents/s"] = static_cast<double>(events) / coreTime / 1e6;
    state.counters["ref_Mevents/s"] = static_cast<double>(events) / refTime / 1e6;
    state.counters["speedup"] = refTime / coreTime;
}

#define GAS_RUNS              \
    ArgNames({"n", "R", "g"}) \
        ->Args({25, 5, 1})    \
        ->Args({25, 5, 0})    \
        ->Args({25, 20, 1})   \
        ->Args({25, 20, 0})   \
        ->Args({5, 15, 0})    \
        ->Unit(benchmark::kMillisecond)

BENCHMARK(BM_Core)->GAS_RUNS;
BENCHMARK(BM_Reference)->GAS_RUNS;
BENCHMARK(BM_CoreOverReference)->GAS_RUNS;

}  // namespace
