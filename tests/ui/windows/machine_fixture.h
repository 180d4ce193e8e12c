#pragma once
// A fresh emulated machine with graphics started through the screen of the windows module.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/machine/graphics.h"
#include "platform/machine/video.h"
#include "tests/support/fresh_machine.h"
#include "ui/windows/screen.h"
#include "ui/windows/window.h"

namespace gasbox::test {

class MachineTest : public FreshMachine {
  protected:
    void SetUp() override {
        FreshMachine::SetUp();
        if (startsGraphics()) screen.emplace();
    }
    virtual bool startsGraphics() const { return true; }

    // A bar in absolute coordinates, whatever window is current.
    void paintScreen(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour) {
        screen->select(screen->whole());
        gfx::setFillStyle(gfx::SOLID_FILL, colour);
        gfx::bar(x1, y1, x2, y2);
    }
    // Every pixel a different-looking colour, so a restored image shows any displacement.
    static void paintPattern(int x1, int y1, int x2, int y2) {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                platform::writeScreenPixel(x, y, static_cast<uint8_t>((x * 3 + y * 5) % 16));
    }

    std::optional<Screen> screen;
};

}  // namespace gasbox::test
