#pragma once
// The settings of the graphics services: what initGraphics found and what the program set
// since. Part of the machine, so a fresh machine starts with them at their power-on values.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/machine/graphics.h"

namespace gfx {

struct GraphicsState {
    GraphicsResult result = GR_OK;
    std::string hostError;
    bool active = false;
    Driver driver = Driver::Detect;
    Mode mode{0};
    uint16_t xasp = 10000;
    uint16_t yasp = 10000;
    uint8_t maxColour = 15;
    ViewportSettings view{0, 0, -1, -1, true};
    uint8_t colour = 15;
    WriteMode writeMode = COPY_WRITE;
    int cpX = 0;
    int cpY = 0;
    FillSettings fill{SOLID_FILL, 15};
    TextSettings text{DEFAULT_FONT, HORIZONTAL, 1, LEFT_TEXT, TOP_TEXT};
    std::vector<std::pair<int, int>> arc;  // one quadrant of the last circle, reused
};

}  // namespace gfx
