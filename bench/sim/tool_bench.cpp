// gasbox-sim's frame loop: the exact gas advanced frame by frame, its wall hits and each frame's
// disks handed to the analysis, on the engine's thread (inline) or through the pipeline to a
// thread of the analysis's. Its events per second beside BM_AdvanceFrame's are what the tool
// loses to its measurement.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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

extern "C" char** environ;

// gasbox-sim (this build's, or $GASBOX_SIM) run once with these arguments, its standard output
// dropped: the seconds it took from the start of the process to its end, and its events= count (0
// when it failed).
struct ToolRun {
    double seconds = 0;
    uint64_t events = 0;
};
ToolRun runTool(const std::vector<std::string>& arguments) {
    using Clock = std::chrono::steady_clock;
    char report[] = "/tmp/gasbox-bench-XXXXXX";
    const int err = mkstemp(report);
    if (err < 0) return {};
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&files, err, 2);
    std::vector<char*> argv;
    // Another build's tool where GASBOX_SIM names one (a run before and after a change).
    const char* other = std::getenv("GASBOX_SIM");
    std::string program = other != nullptr && *other != '\0' ? other : GASBOX_SIM_PATH;
    argv.push_back(program.data());
    std::vector<std::string> args = arguments;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ToolRun run;
    const auto t0 = Clock::now();
    pid_t pid = 0;
    int status = -1;
    if (posix_spawn(&pid, program.c_str(), &files, nullptr, argv.data(), environ) == 0)
        waitpid(pid, &status, 0);
    run.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    posix_spawn_file_actions_destroy(&files);
    if (std::FILE* f = ::fdopen(err, "r")) {
        std::rewind(f);
        char line[512];
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "events=%" SCNu64, &run.events) == 1) break;
        std::fclose(f);
    } else {
        close(err);
    }
    unlink(report);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) run.events = 0;
    return run;
}

// gasbox-sim's default run (25 disks of radius 5 under g = 1, 200,000 frames, the states of
// the first and the last) as a user starts it, the process's whole life timed, against the
// core advancing the same gas over the same frames in this process; one after the other in
// each iteration, so that both see the same load. "ratio" is the tool's events per second over
// the core's.
void BM_ToolDefaultRunOverCore(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    constexpr long FRAMES = 200000;
    double toolTime = 0, coreTime = 0;
    uint64_t toolEvents = 0, coreEvents = 0;
    for (auto _ : state) {
        const ToolRun tool = runTool({"--n", "25", "--radius", "5", "--frames",
                                      std::to_string(FRAMES), "--every", std::to_string(FRAMES)});
        if (tool.events == 0) {
            state.SkipWithError("gasbox-sim failed");
            return;
        }
        gasbox::GasDef def;
        def.n = 25;
        def.radius = 5;
        def.gravity = 1;
        def.frameTime = 1.5;
        gasbox::Gas gas;
        gasbox::startGas(gas, def);
        const auto t0 = Clock::now();
        for (long f = 0; f < FRAMES; ++f) gasbox::advanceFrame(gas);
        coreTime += std::chrono::duration<double>(Clock::now() - t0).count();
        benchmark::DoNotOptimize(gas.disks.posX.data());
        if (gas.stats.eventCount != tool.events) {
            state.SkipWithError("the tool and the core ran different events");
            return;
        }
        toolTime += tool.seconds;
        toolEvents += tool.events;
        coreEvents += gas.stats.eventCount;
    }
    const double tool = static_cast<double>(toolEvents) / toolTime;
    const double core = static_cast<double>(coreEvents) / coreTime;
    state.counters["tool_Mevents/s"] = tool / 1e6;
    state.counters["core_Mevents/s"] = core / 1e6;
    state.counters["ratio"] = tool / core;
}
BENCHMARK(BM_ToolDefaultRunOverCore)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace
