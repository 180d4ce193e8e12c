// The per-frame costs of the emulated screen: turning planar memory into the picture a
// host shows, and drawing the disks.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/machine/graphics.h"
#include "platform/machine/machine.h"
#include "platform/machine/video.h"

namespace {

// A VGA screen with something on every plane.
void startVga() {
    platform::resetMachine(platform::Adapter::VGA);
    gfx::initGraphics({gfx::DRIVER_VGA, gfx::MODE_VGA_HI});
    for (int i = 0; i < 16; ++i) {
        gfx::setFillStyle(gfx::SOLID_FILL, static_cast<uint8_t>(i));
        gfx::bar(static_cast<int16_t>(i * 40), 0, static_cast<int16_t>(i * 40 + 39), 479);
    }
    gfx::setColour(15);
    for (int16_t r = 10; r < 240; r += 10) gfx::circle(320, 240, static_cast<uint16_t>(r));
}

void BM_ScanOutIndexed(benchmark::State& state) {
    startVga();
    platform::IndexedFrame frame;
    for (auto _ : state) {
        platform::scanOut(frame);
        benchmark::DoNotOptimize(frame.pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_ScanOutIndexed)->Unit(benchmark::kMicrosecond);

// What a window or a page shows each presented frame: the picture, then its colours.
void BM_ScanOutThenRgba(benchmark::State& state) {
    startVga();
    platform::IndexedFrame frame;
    std::vector<uint32_t> rgba;
    for (auto _ : state) {
        platform::scanOut(frame);
        platform::toRgba(frame, rgba);
        benchmark::DoNotOptimize(rgba.data());
    }
    state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_ScanOutThenRgba)->Unit(benchmark::kMicrosecond);

// One frame's disks: 25 circles of radius 20 in a 233-pixel box viewport.
void BM_Circles25(benchmark::State& state) {
    startVga();
    gfx::setViewport(5, 5, 230, 230, true);
    for (auto _ : state) {
        for (int i = 0; i < 25; ++i) {
            gfx::setColour(static_cast<uint8_t>(1 + i % 15));
            gfx::circle(static_cast<int16_t>(25 + (i % 5) * 44),
                        static_cast<int16_t>(25 + (i / 5) * 44), 20);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 25);
}
BENCHMARK(BM_Circles25)->Unit(benchmark::kMicrosecond);

// Clearing a chart window: the bar behind every erase.
void BM_BarWindow(benchmark::State& state) {
    startVga();
    gfx::setFillStyle(gfx::SOLID_FILL, 0);
    for (auto _ : state) {
        gfx::bar(3, 3, 232, 232);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BarWindow)->Unit(benchmark::kMicrosecond);

}  // namespace
