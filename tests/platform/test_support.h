#pragma once
// Shared helpers of the platform tests: the process end turned into an exception, and a
// fresh machine for every test.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/host.h"
#include "platform/host/settings.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/process.h"

namespace platform_test {

struct ProcessEnded {
    int code;
};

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

class MachineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::setExitHandler([](int code) { throw ProcessEnded{code}; });
        platform::installHost(nullptr);
        platform::setSettings(platform::Settings{});
        platform::clearKeyboard();
    }
    void TearDown() override {
        platform::installHost(nullptr);
        platform::setSettings(platform::Settings{});
        platform::clearKeyboard();
        platform::setExitHandler(nullptr);
    }
    // The code the process would end with, or -1 when it goes on.
    template <typename F>
    static int exitCodeOf(F&& f) {
        try {
            f();
        } catch (const ProcessEnded& e) {
            return e.code;
        }
        return -1;
    }
};

}  // namespace platform_test
