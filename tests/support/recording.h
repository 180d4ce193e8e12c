#pragma once
// Keystroke recordings made by hand for the keyboard's playback.

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/machine/keyboard.h"

namespace gasbox::test {

// Little-endian records of a recording: (empty tests, key).
inline std::vector<uint8_t> recording(const std::vector<std::pair<uint32_t, uint16_t>>& keys) {
    std::vector<uint8_t> out;
    for (auto [count, key] : keys) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(count >> (8 * i)));
        out.push_back(static_cast<uint8_t>(key));
        out.push_back(static_cast<uint8_t>(key >> 8));
    }
    return out;
}

// Counted empty key tests before the next key shows, or -1 past the limit.
inline int emptyTestsUntilKey(int limit) {
    // As the machine counts them: a headless host may run a wait through at once.
    const uint64_t before = platform::emptyKeyTests();
    for (int calls = 0; !platform::keyPressed();)
        if (++calls > limit) return -1;
    return static_cast<int>(platform::emptyKeyTests() - before);
}

}  // namespace gasbox::test
