// One whole frame of the experiment as the run loop draws it, headless: height histogram,
// disks and the advance, scatter, vx histogram with the Maxwell curve, barometric curve and
// the command-key poll. 60 frames a second leave 16.7 ms; a frame should take well under
// 100 microseconds.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "app/program.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/machine.h"
#include "platform/machine/video.h"

namespace {

// Start-up as main does it, then a run of n disks in histogram mode ih.
gasbox::Program& startExperiment(std::optional<gasbox::Program>& program, int16_t n, int16_t ih) {
    program.reset();
    platform::resetMachine(platform::Adapter::VGA);
    platform::clearKeyboard();
    program.emplace(platform::machine());
    program->experiment.params.particleCount = n;
    program->startRun();
    program->experiment.params.histMode = ih;
    return *program;
}

void BM_WholeFrame(benchmark::State& state) {
    std::optional<gasbox::Program> program;
    gasbox::Program& p = startExperiment(program, static_cast<int16_t>(state.range(0)),
                                         static_cast<int16_t>(state.range(1)));
    const uint64_t before = platform::videoGeneration();
    for (auto _ : state) {
        p.runFrame();
        platform::endOfFrame();
    }
    state.SetItemsProcessed(state.iterations());
    // Pixel writes (and other changes of video memory) per frame.
    state.counters["writes"] =
        benchmark::Counter(static_cast<double>(platform::videoGeneration() - before),
                           benchmark::Counter::kAvgIterations);
}
// n = 25 in the mode every run starts in, and accumulating with the Maxwell curve drawn.
BENCHMARK(BM_WholeFrame)->Args({25, 1})->Args({25, 3})->Args({5, 1})->Unit(benchmark::kMicrosecond);

// Deep into an accumulating run: the busiest bins count tens of thousands of samples, so
// their bars rise far above the window, where nothing of them is drawn.
void BM_WholeFrameAfterLongAccumulation(benchmark::State& state) {
    std::optional<gasbox::Program> program;
    gasbox::Program& p = startExperiment(program, 25, 3);
    for (int f = 0; f < 20000; ++f) {
        p.runFrame();
        platform::endOfFrame();
    }
    for (auto _ : state) {
        p.runFrame();
        platform::endOfFrame();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WholeFrameAfterLongAccumulation)->Unit(benchmark::kMicrosecond);

// The same with the screen turned into the picture a window host shows, once per frame.
void BM_WholeFrameAndPicture(benchmark::State& state) {
    std::optional<gasbox::Program> program;
    gasbox::Program& p = startExperiment(program, 25, 3);
    platform::IndexedFrame frame;
    std::vector<uint32_t> rgba;
    for (auto _ : state) {
        p.runFrame();
        platform::endOfFrame();
        platform::scanOut(frame);
        platform::toRgba(frame, rgba);
        benchmark::DoNotOptimize(rgba.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WholeFrameAndPicture)->Unit(benchmark::kMicrosecond);

}  // namespace
