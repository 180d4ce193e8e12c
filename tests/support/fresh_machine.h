#pragma once
// The base of every test that runs on the emulated machine: a fresh machine for each test,
// standing alone again at its end (no host), with the end of the process turned into an exception,
// so that a test can see the exit code of a path that ends the program and go on, and the console
// caught in a string.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/machine/console.h"
#include "platform/machine/machine.h"
#include "platform/machine/process.h"
#include "platform/machine/video.h"

namespace gasbox::test {

struct ProcessExit {
    int code;
};

// Runs f, which may end the process; gives the exit code, or -1 when it returned.
template <typename F>
int exitCodeOf(F&& f) {
    try {
        f();
    } catch (const ProcessExit& e) {
        return e.code;
    }
    return -1;
}

class FreshMachine : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::resetMachine(adapter());
        platform::setExitHandler([](int code) { throw ProcessExit{code}; });
        platform::setConsoleSink([this](std::string_view s) { console += s; });
    }
    void TearDown() override {
        platform::setExitHandler(nullptr);
        platform::setConsoleSink(nullptr);
        platform::connectMachine(nullptr);
    }
    // The adapter the fresh machine has.
    virtual platform::Adapter adapter() const { return platform::Adapter::VGA; }

    static uint8_t pixel(int x, int y) { return platform::readScreenPixel(x, y); }

    std::string console;  // what the program wrote on the console, as UTF-8
};

}  // namespace gasbox::test
