// The cost of the event-driven advance: events per second and nanoseconds per event.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "sim/advance.h"
#include "sim/sim_state.h"

namespace {

using gasbox::sim;

// A run of n disks of radius R under gravity g, past its start, timed frame by frame.
void BM_AdvanceFrame(benchmark::State& state) {
    const auto n = static_cast<int16_t>(state.range(0));
    const double r = static_cast<double>(state.range(1));
    const double g = static_cast<double>(state.range(2));
    gasbox::initSimulation();
    sim.radius = r;
    sim.gravity = g;
    sim.particleCount = n;
    gasbox::placeParticles();
    sim.predictedCount = 0;
    for (int f = 0; f < 200; ++f)
        gasbox::advanceFrame(n, sim.posX, sim.posY, sim.velX, sim.velY, 1.5, sim.predictedCount);
    const uint64_t before = sim.eventCount;
    for (auto _ : state) {
        gasbox::advanceFrame(n, sim.posX, sim.posY, sim.velX, sim.velY, 1.5, sim.predictedCount);
        benchmark::DoNotOptimize(sim.posX.data());
    }
    const double events = static_cast<double>(sim.eventCount - before);
    state.counters["events/s"] = benchmark::Counter(events, benchmark::Counter::kIsRate);
    // Shown with its SI prefix: "140n" is 140 ns per event.
    state.counters["time/event"] =
        benchmark::Counter(events, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["events/frame"] = events / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AdvanceFrame)
    ->ArgNames({"n", "R", "g"})
    ->Args({5, 5, 1})
    ->Args({5, 20, 1})
    ->Args({25, 5, 1})
    ->Args({25, 20, 1})
    ->Args({25, 5, 0})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
