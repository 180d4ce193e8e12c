// The cost of the event-driven advance: events per second and nanoseconds per event.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "sim/advance.h"
#include "sim/gas.h"

namespace {

// Someone listening: the momentum the walls take and the collisions, as a measurement would.
struct WallMomentum final : gasbox::GasObserver {
    double momentum[5] = {};
    uint64_t collisions = 0;
    void wallHit(int16_t, int16_t wall, double before, double after) override {
        momentum[wall] += before - after;
    }
    void pairCollision(int16_t, int16_t) override { ++collisions; }
};

// A run of n disks of radius R under gravity g, past its start, timed frame by frame; with
// `observer` told of every event.
void advanceFrames(benchmark::State& state, gasbox::GasObserver* observer) {
    gasbox::GasDef def;
    def.n = static_cast<int16_t>(state.range(0));
    def.radius = static_cast<double>(state.range(1));
    def.gravity = static_cast<double>(state.range(2));
    def.frameTime = 1.5;
    def.observer = observer;
    gasbox::Gas gas;
    gasbox::startGas(gas, def);
    for (int f = 0; f < 200; ++f) gasbox::advanceFrame(gas);
    const uint64_t before = gas.stats.eventCount;
    for (auto _ : state) {
        gasbox::advanceFrame(gas);
        benchmark::DoNotOptimize(gas.disks.posX.data());
    }
    const double events = static_cast<double>(gas.stats.eventCount - before);
    state.counters["events/s"] = benchmark::Counter(events, benchmark::Counter::kIsRate);
    // Shown with its SI prefix: "140n" is 140 ns per event.
    state.counters["time/event"] =
        benchmark::Counter(events, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["events/frame"] = events / static_cast<double>(state.iterations());
}

void BM_AdvanceFrame(benchmark::State& state) {
    advanceFrames(state, nullptr);
}
BENCHMARK(BM_AdvanceFrame)
    ->ArgNames({"n", "R", "g"})
    ->Args({5, 5, 1})
    ->Args({5, 20, 1})
    ->Args({25, 5, 1})
    ->Args({25, 20, 1})
    ->Args({25, 5, 0})
    ->Unit(benchmark::kMicrosecond);

void BM_AdvanceFrameObserved(benchmark::State& state) {
    WallMomentum listener;
    advanceFrames(state, &listener);
    benchmark::DoNotOptimize(listener.momentum);
}
BENCHMARK(BM_AdvanceFrameObserved)
    ->ArgNames({"n", "R", "g"})
    ->Args({5, 20, 1})
    ->Args({25, 20, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
