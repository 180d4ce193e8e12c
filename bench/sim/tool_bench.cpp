// gasbox-sim's frame loop: the exact gas advanced frame by frame, its wall hits and each frame's
// disks handed to the analysis, on the engine's thread (inline) or through the pipeline to a
// thread of the analysis's. Its events per second beside BM_AdvanceFrame's are what the tool
// loses to its measurement.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "cli/frame_pipeline.h"
#include "cli/run_analysis.h"
#include "sim/advance.h"
#include "sim/gas.h"

namespace {

struct Listener final : gasbox::GasObserver {
    explicit Listener(gasbox::cli::FramePipeline& p) : pipeline(p) {}
    void wallHit(int16_t, int16_t wall, double before, double after) override {
        pipeline.wallHit(wall, before, after);
    }
    void pairCollision(int16_t, int16_t) override { ++collisions; }
    gasbox::cli::FramePipeline& pipeline;
    uint64_t collisions = 0;
};

// Arguments n, R, g and whether the analysis has a thread of its own.
void BM_ToolFrames(benchmark::State& state) {
    gasbox::GasDef def;
    def.n = static_cast<int16_t>(state.range(0));
    def.radius = static_cast<double>(state.range(1));
    def.gravity = static_cast<double>(state.range(2));
    def.frameTime = 1.5;
    gasbox::Gas gas;
    gasbox::startGas(gas, def);
    gasbox::cli::GasSetup setup;
    setup.n = gas.n;
    setup.radius = gas.radius;
    setup.gravity = gas.gravity;
    setup.boxSize = gas.box.xMax - gas.box.xMin;
    double e = 0.0;
    for (int16_t i = 1; i <= gas.n; ++i)
        e += gas.disks.velX[i] * gas.disks.velX[i] + gas.disks.velY[i] * gas.disks.velY[i] +
             2 * gas.gravity * gas.disks.posY[i];
    setup.energy = e / 2;
    for (int f = 0; f < 200; ++f) gasbox::advanceFrame(gas);
    gasbox::cli::RunAnalysis analysis(setup, 40, uint64_t{1} << 32);
    gasbox::cli::FramePipeline pipeline(analysis, static_cast<size_t>(gas.n), state.range(3) != 0);
    Listener listener(pipeline);
    gas.observer = &listener;
    const uint64_t before = gas.stats.eventCount;
    for (auto _ : state) {
        const double start = gas.stats.elapsedTime;
        gasbox::advanceFrame(gas);
        pipeline.endFrame(gas.disks.posY.data(), gas.disks.velX.data(), gas.disks.velY.data(),
                          gas.stats.elapsedTime - start);
    }
    // The last slots' analysis, which a run waits for, is not timed: a ring's worth of frames.
    pipeline.finish();
    const double events = static_cast<double>(gas.stats.eventCount - before);
    state.counters["events/s"] = benchmark::Counter(events, benchmark::Counter::kIsRate);
    state.counters["threaded"] = pipeline.threaded() ? 1 : 0;
}
BENCHMARK(BM_ToolFrames)
    ->ArgNames({"n", "R", "g", "thread"})
    ->Args({25, 5, 1, 0})
    ->Args({25, 5, 1, 1})
    ->Args({5, 20, 1, 0})
    ->Args({5, 20, 1, 1})
    ->UseRealTime()  // the engine's thread waits when the analysis falls behind
    ->Unit(benchmark::kMicrosecond);

}  // namespace
