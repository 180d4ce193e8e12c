// The cost of gasbox-sim's distributions: frames of the exact gas as a run hands them to the
// sampler (25 disks of R = 5 under g = 1), recorded once and fed to it again and again.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "laws/distributions.h"
#include "laws/sampler.h"
#include "sim/advance.h"
#include "sim/gas.h"

namespace {

struct Frames {
    static constexpr int COUNT = 1024;
    int n = 0;
    std::vector<double> y, vx, vy;  // frame after frame, disks 1..n of each
    gasbox::laws::GasSetup setup;
};

Frames record(int16_t n, double radius, double gravity) {
    gasbox::GasDef def;
    def.n = n;
    def.radius = radius;
    def.gravity = gravity;
    def.frameTime = 1.5;
    gasbox::Gas gas;
    gasbox::startGas(gas, def);
    Frames out;
    out.n = n;
    out.setup.n = n;
    out.setup.radius = radius;
    out.setup.gravity = gravity;
    double e = 0.0;
    for (int16_t i = 1; i <= n; ++i)
        e += gas.disks.velX[i] * gas.disks.velX[i] + gas.disks.velY[i] * gas.disks.velY[i] +
             2 * gravity * gas.disks.posY[i];
    out.setup.energy = e / 2;
    for (int f = 0; f < 200; ++f) gasbox::advanceFrame(gas);
    for (int f = 0; f < Frames::COUNT; ++f) {
        gasbox::advanceFrame(gas);
        const auto append = [n](std::vector<double>& to, const gasbox::DiskReals& from) {
            to.insert(to.end(), from.data(), from.data() + n);
        };
        append(out.y, gas.disks.posY);
        append(out.vx, gas.disks.velX);
        append(out.vy, gas.disks.velY);
    }
    return out;
}

void BM_SamplerFrames(benchmark::State& state) {
    const Frames frames =
        record(static_cast<int16_t>(state.range(0)), static_cast<double>(state.range(1)),
               static_cast<double>(state.range(2)));
    const gasbox::laws::GasLaws laws(frames.setup);
    gasbox::laws::DistributionSampler sampler(laws, 40);
    const int n = frames.n;
    size_t f = 0;
    for (auto _ : state) {
        const size_t at = f * static_cast<size_t>(n);
        sampler.add(frames.y.data() + at, frames.vx.data() + at, frames.vy.data() + at, n);
        f = f + 1 == Frames::COUNT ? 0 : f + 1;
    }
    benchmark::DoNotOptimize(sampler.count(gasbox::laws::Quantity::Vx, 20));
    const double samples = static_cast<double>(state.iterations()) * n;
    // Shown with its SI prefix: "10n" is 10 ns per disk and frame.
    state.counters["time/sample"] =
        benchmark::Counter(samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SamplerFrames)
    ->ArgNames({"n", "R", "g"})
    ->Args({25, 5, 1})
    ->Args({25, 5, 0})
    ->Args({5, 20, 1});

}  // namespace
