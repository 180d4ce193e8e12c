#pragma once
// A fresh emulated machine with graphics started through the windows module, the console
// captured and process exits turned into exceptions.

#include <gtest/gtest.h>

#include <string>

#include "platform/machine/console.h"
#include "platform/machine/graphics.h"
#include "platform/machine/heap.h"
#include "platform/machine/machine.h"
#include "platform/machine/process.h"
#include "platform/machine/video.h"
#include "tests/support/process_exit.h"
#include "ui/windows/graphics_startup.h"
#include "ui/windows/window.h"

namespace gasbox::test {

class MachineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::resetMachine(adapter());
        platform::setHeapSize(platform::DEFAULT_HEAP_SIZE);
        platform::setExitHandler([](int code) { throw ProcessExit{code}; });
        platform::setConsoleSink([this](std::string_view s) { console += s; });
        if (startsGraphics()) startGraphics();
    }
    void TearDown() override {
        platform::setExitHandler(nullptr);
        platform::setConsoleSink(nullptr);
    }
    virtual platform::Adapter adapter() const { return platform::Adapter::VGA; }
    virtual bool startsGraphics() const { return true; }

    static uint8_t pixel(int x, int y) { return platform::readScreenPixel(x, y); }

    // A bar in absolute coordinates, whatever window is current.
    static void paintScreen(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour) {
        selectWindow(*screenWindow);
        gfx::setFillStyle(gfx::SOLID_FILL, colour);
        gfx::bar(x1, y1, x2, y2);
    }
    // Every pixel a different-looking colour, so a restored image shows any displacement.
    static void paintPattern(int x1, int y1, int x2, int y2) {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                platform::writeScreenPixel(x, y, static_cast<uint8_t>((x * 3 + y * 5) % 16));
    }

    std::string console;
};

}  // namespace gasbox::test
