// The core against the plain transcription of the same dynamics (tests/sim/reference_gas.h),
// side by side on the same runs: events per second of each, and their ratio in one run.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "sim/advance.h"
#include "sim/contact_lanes.h"
#include "sim/gas.h"
#include "tests/sim/reference_gas.h"

namespace {

struct Run {
    int16_t n;
    double r, g;
};

void startCore(gasbox::Gas& gas, const Run& run) {
    gasbox::GasDef def;
    def.n = run.n;
    def.radius = run.r;
    def.gravity = run.g;
    def.frameTime = 1.5;
    gasbox::startGas(gas, def);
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
    gasbox::Gas gas;
    startCore(gas, run);
    for (int f = 0; f < 200; ++f) gasbox::advanceFrame(gas);
    const uint64_t before = gas.stats.eventCount;
    for (auto _ : state) {
        gasbox::advanceFrame(gas);
        benchmark::DoNotOptimize(gas.disks.posX.data());
    }
    countEvents(state, static_cast<double>(gas.stats.eventCount - before));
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
// machine: "speedup" is core events per second over the reference's. The fourth argument
// picks the pair-contact kernel (0 one pair at a time, 1 AVX2, 2 AVX-512, 3 the widest, 4 the
// lanes at SSE2's two).
void BM_CoreOverReference(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const Run run = runOf(state);
    const gasbox::ContactKernel initial = gasbox::activeContactKernel();
    const gasbox::ContactKernel kernels[] = {
        gasbox::ContactKernel::Scalar, gasbox::ContactKernel::Avx2, gasbox::ContactKernel::Avx512,
        initial, gasbox::ContactKernel::Sse2};
    if (!gasbox::selectContactKernel(kernels[state.range(3)])) {
        state.SkipWithError("this processor lacks the kernel");
        return;
    }
    gasbox::Gas gas;
    startCore(gas, run);
    gasbox::testing::ReferenceGas ref(run.n, run.r, run.g);
    double coreTime = 0, refTime = 0;
    uint64_t events = 0;
    for (auto _ : state) {
        const uint64_t before = gas.stats.eventCount;
        auto t0 = Clock::now();
        for (int f = 0; f < 20; ++f) gasbox::advanceFrame(gas);
        auto t1 = Clock::now();
        for (int f = 0; f < 20; ++f) ref.frame(1.5);
        auto t2 = Clock::now();
        coreTime += std::chrono::duration<double>(t1 - t0).count();
        refTime += std::chrono::duration<double>(t2 - t1).count();
        events += gas.stats.eventCount - before;
        benchmark::DoNotOptimize(gas.disks.posX.data());
        benchmark::DoNotOptimize(ref.x.data());
    }
    gasbox::selectContactKernel(initial);
    // The same dynamics bit for bit: the same events, the disks in the same places.
    bool same = static_cast<uint64_t>(ref.events) == gas.stats.eventCount;
    for (int16_t i = 1; i <= run.n; ++i)
        same = same && gas.disks.posX[i] == ref.x[static_cast<size_t>(i - 1)] &&
               gas.disks.velY[i] == ref.vy[static_cast<size_t>(i - 1)];
    if (!same) state.SkipWithError("the core and the reference ran different events");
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
BENCHMARK(BM_CoreOverReference)
    ->ArgNames({"n", "R", "g", "kernel"})
    ->Args({25, 5, 1, 3})
    ->Args({25, 5, 0, 3})
    ->Args({25, 20, 1, 3})
    ->Args({25, 20, 0, 3})
    ->Args({5, 15, 0, 3})
    ->Args({25, 5, 1, 0})
    ->Args({25, 5, 1, 1})
    ->Args({25, 5, 1, 2})
    ->Args({25, 5, 1, 4})
    ->Unit(benchmark::kMillisecond);

}  // namespace
