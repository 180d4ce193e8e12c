// window_click_count N FRAMES: the clicks the dynamics core sounds in the first FRAMES frames
// of a run of N disks with the click on (R, g and t at the program's start values). The
// window test holds the sound a real run wrote against this count.

#include <cstdio>
#include <cstdlib>

#include "platform/machine/machine.h"
#include "platform/machine/speaker.h"
#include "sim/advance.h"
#include "sim/gas.h"
#include "tests/support/recording_speaker.h"
#include "view/collision_click.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: window_click_count N FRAMES\n");
        return 2;
    }
    const auto n = static_cast<int16_t>(std::atoi(argv[1]));
    const long frames = std::atol(argv[2]);
    if (n < 1 || n > gasbox::MAX_PARTICLES || frames < 0) {
        std::fprintf(stderr, "window_click_count: N must be 1..25, FRAMES not negative\n");
        return 2;
    }
    platform::RecordingSpeaker speaker;
    platform::connectMachine(&speaker);

    // The click the program installs when Sound = 1.
    gasbox::CollisionClick click;
    gasbox::GasDef def;
    def.n = n;
    def.observer = &click;
    gasbox::Gas gas;
    gasbox::startGas(gas, def);
    for (long f = 1; f <= frames; ++f) gasbox::advanceFrame(gas);

    // Every click is tone, wait, off; anything else would not be one click per collision.
    using K = platform::RecordingSpeaker::Kind;
    const auto& r = speaker.requests;
    if (r.size() % 3 != 0) {
        std::fprintf(stderr, "window_click_count: %zu speaker requests\n", r.size());
        return 1;
    }
    for (std::size_t i = 0; i < r.size(); i += 3) {
        if (r[i].kind != K::Tone || r[i + 1].kind != K::Wait || r[i + 2].kind != K::Off) {
            std::fprintf(stderr, "window_click_count: request %zu is not a click\n", i);
            return 1;
        }
    }
    std::printf("%zu\n", r.size() / 3);
    return 0;
}
