// The many-disk gas: nanoseconds per collision in a periodic box at packing 0.5 from a
// thousand to a million disks, in thin gases (periodic, and falling between walls), the bytes
// each disk takes, and the program's own small box against the few-disk gas
// (advance_bench.cpp times that one).

#include <benchmark/benchmark.h>

#include <cstdint>

#include "sim/many/many_gas.h"

namespace {

using gasbox::many::ManyGas;
using gasbox::many::ManyGasDef;

void report(benchmark::State& state, const ManyGas& gas, const gasbox::many::ManyStats& before) {
    const gasbox::many::ManyStats& now = gas.stats();
    const double collisions = static_cast<double>(now.pairCollisions - before.pairCollisions);
    const double events = static_cast<double>(now.events - before.events);
    auto per = [&](uint64_t a, uint64_t b) {
        return collisions > 0 ? static_cast<double>(a - b) / collisions : 0.0;
    };
    state.counters["collisions/s"] = benchmark::Counter(collisions, benchmark::Counter::kIsRate);
    // Shown with its SI prefix: "400n" is 400 ns per collision.
    state.counters["time/collision"] =
        benchmark::Counter(collisions, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["events/collision"] = collisions > 0 ? events / collisions : 0.0;
    // What the events besides collisions are: stale pair events and list rebuilds.
    state.counters["stale/collision"] = per(now.staleEvents, before.staleEvents);
    state.counters["rebuilds/collision"] = per(now.listRebuilds, before.listRebuilds);
    state.counters["bytes/disk"] =
        static_cast<double>(gas.memoryBytes()) / static_cast<double>(gas.size());
}

// n disks of radius 1 in a periodic box at this packing, kT = 1, frames of frameTime, timed
// once `warm` collisions per disk have taken the gas past its lattice.
void runPeriodic(benchmark::State& state, double packing, double frameTime, uint64_t warm) {
    ManyGasDef def;
    def.n = static_cast<uint32_t>(state.range(0));
    def.packing = packing;
    def.periodic = true;
    def.frameTime = frameTime;
    ManyGas gas;
    if (gas.start(def) != gasbox::many::StartError::None) {
        state.SkipWithError("start refused");
        return;
    }
    while (gas.stats().pairCollisions < warm * def.n) gas.advanceFrame();
    const gasbox::many::ManyStats before = gas.stats();
    for (auto _ : state) {
        gas.advanceFrame();
        benchmark::ClobberMemory();
    }
    report(state, gas, before);
}

// Packing 0.5; a frame is about 0.2 collisions per disk.
void BM_ManyPeriodic(benchmark::State& state) {
    runPeriodic(state, 0.5, 0.05, 20);
}
BENCHMARK(BM_ManyPeriodic)
    ->ArgName("n")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);

// Thin gases in a periodic box (packing 0.01 to 0.24, and 0.7 beside them): where the disks
// fly many shells' widths between collisions, the shells' size is what the time per collision
// turns on. Past the lattice (a few collisions per disk) before timing.
void BM_ManyPeriodicThin(benchmark::State& state) {
    const double packing = static_cast<double>(state.range(1)) / 1000;
    runPeriodic(state, packing, 0.05 / packing, 5);  // about 0.1 collisions a disk a frame
}
BENCHMARK(BM_ManyPeriodicThin)
    ->ArgNames({"n", "packing/1000"})
    ->ArgsProduct({{10000, 100000}, {10, 50, 240, 700}})
    ->Args({1000000, 50})
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);

// A thin gas falling in the 256 box: 100,000 disks of radius 0.1 (packing 0.048) under g = 1
// with walls at kT = 10, the first 100 frames of 0.05 from the start (the start untimed), as
// gasbox-sim runs it.
void BM_ManyThinFalling(benchmark::State& state) {
    ManyGasDef def;
    def.n = 100000;
    def.radius = 0.1;
    def.width = def.height = 256;
    def.periodic = false;
    def.gravity = 1;
    def.kT = 10;
    def.frameTime = 0.05;
    gasbox::many::ManyStats sum;
    uint64_t disks = 0;
    double bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ManyGas gas;
        if (gas.start(def) != gasbox::many::StartError::None) {
            state.SkipWithError("start refused");
            return;
        }
        state.ResumeTiming();
        for (int f = 0; f < 100; ++f) gas.advanceFrame();
        benchmark::ClobberMemory();
        state.PauseTiming();
        sum.events += gas.stats().events;
        sum.pairCollisions += gas.stats().pairCollisions;
        sum.staleEvents += gas.stats().staleEvents;
        sum.listRebuilds += gas.stats().listRebuilds;
        disks = gas.size();
        bytes = static_cast<double>(gas.memoryBytes());
        state.ResumeTiming();
    }
    const double collisions = static_cast<double>(sum.pairCollisions);
    state.counters["collisions/s"] = benchmark::Counter(collisions, benchmark::Counter::kIsRate);
    state.counters["time/collision"] =
        benchmark::Counter(collisions, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["events/collision"] = static_cast<double>(sum.events) / collisions;
    state.counters["stale/collision"] = static_cast<double>(sum.staleEvents) / collisions;
    state.counters["rebuilds/collision"] = static_cast<double>(sum.listRebuilds) / collisions;
    state.counters["bytes/disk"] = bytes / static_cast<double>(disks);
}
BENCHMARK(BM_ManyThinFalling)->Unit(benchmark::kMillisecond)->Iterations(3);

// 20,000 disks of radius 0.5 in the 256 box (packing 0.24) with walls, no pull, kT = 10,
// frames of 1.5.
void BM_ManyWallsQuarter(benchmark::State& state) {
    ManyGasDef def;
    def.n = 20000;
    def.radius = 0.5;
    def.width = def.height = 256;
    def.periodic = false;
    def.gravity = 0;
    def.kT = 10;
    def.frameTime = 1.5;
    ManyGas gas;
    if (gas.start(def) != gasbox::many::StartError::None) {
        state.SkipWithError("start refused");
        return;
    }
    while (gas.stats().pairCollisions < 20ull * def.n) gas.advanceFrame();
    const gasbox::many::ManyStats before = gas.stats();
    for (auto _ : state) {
        gas.advanceFrame();
        benchmark::ClobberMemory();
    }
    report(state, gas, before);
}
BENCHMARK(BM_ManyWallsQuarter)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// Two kinds in a periodic box at packing 0.5: half the disks of radius 1 and mass 1, half of
// radius 1.4 and mass 4, kinds placed at random. Compare time/collision with BM_ManyPeriodic
// at the same n.
void BM_ManyTwoKinds(benchmark::State& state) {
    ManyGasDef def;
    const auto half = static_cast<uint32_t>(state.range(0) / 2);
    def.species = {gasbox::many::Species{half, 1.0, 1.0}, gasbox::many::Species{half, 4.0, 1.4}};
    def.packing = 0.5;
    def.periodic = true;
    def.frameTime = 0.05;
    ManyGas gas;
    if (gas.start(def) != gasbox::many::StartError::None) {
        state.SkipWithError("start refused");
        return;
    }
    while (gas.stats().pairCollisions < 20ull * gas.size()) gas.advanceFrame();
    const gasbox::many::ManyStats before = gas.stats();
    for (auto _ : state) {
        gas.advanceFrame();
        benchmark::ClobberMemory();
    }
    report(state, gas, before);
}
BENCHMARK(BM_ManyTwoKinds)->ArgName("n")->Arg(10000)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The program's box: 25 disks of radius 5 in 256 x 256 under g = 1 with walls, a frame of
// 1.5, at the few-disk gas's start energy (kinetic energy of its grid start, 1/2 sum of
// i^2 (1 + 1/4) over i = 1..25). Compare time/event with BM_AdvanceFrame/n:25/R:5/g:1.
void BM_ManyProgramBox(benchmark::State& state) {
    ManyGasDef def;
    def.n = 25;
    def.radius = 5;
    def.width = def.height = 256;
    def.periodic = false;
    def.gravity = 1;
    def.frameTime = 1.5;
    double kinetic = 0;
    for (int i = 1; i <= 25; ++i) kinetic += 0.5 * (i * i) * 1.25;
    def.kineticEnergy = kinetic;
    ManyGas gas;
    if (gas.start(def) != gasbox::many::StartError::None) {
        state.SkipWithError("start refused");
        return;
    }
    for (int f = 0; f < 200; ++f) gas.advanceFrame();
    const gasbox::many::ManyStats before = gas.stats();
    for (auto _ : state) {
        gas.advanceFrame();
        benchmark::ClobberMemory();
    }
    report(state, gas, before);
    // Events as the few-disk gas counts them: collisions and wall hits.
    const double real = static_cast<double>(gas.stats().pairCollisions - before.pairCollisions +
                                            gas.stats().wallHits - before.wallHits);
    state.counters["time/event"] =
        benchmark::Counter(real, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["events/frame"] = real / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ManyProgramBox)->Unit(benchmark::kMicrosecond);

}  // namespace
