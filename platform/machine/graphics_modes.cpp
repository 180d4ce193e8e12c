// Graphics start-up and close: the modes of each adapter, detection, the results and their
// messages, the screen's size and aspect ratio.

#include <array>
#include <string>
#include <tuple>
#include <utility>

#include "platform/machine/adapter.h"
#include "platform/machine/graphics.h"
#include "platform/machine/graphics_detail.h"

namespace gfx {

using detail::state;

namespace {

using platform::ModeInfo;
using platform::Surface;

struct DisplayMode {
    Driver driver;
    Mode mode;
    int width;
    int height;
    Surface surface;
    bool monochrome;
    uint8_t colourMask;
    std::array<uint8_t, 4> palette;
};

// Every mode the emulated adapters know. The four 320 x 200 modes differ in their palettes.
constexpr DisplayMode MODES[] = {
    {DRIVER_VGA, Mode{0}, 640, 200, Surface::Planar, false, 0x0F, {}},
    {DRIVER_VGA, Mode{1}, 640, 350, Surface::Planar, false, 0x0F, {}},
    {DRIVER_VGA, MODE_VGA_HI, 640, 480, Surface::Planar, false, 0x0F, {}},
    {DRIVER_EGA, MODE_EGA_LO, 640, 200, Surface::Planar, false, 0x0F, {}},
    {DRIVER_EGA, MODE_EGA_HI, 640, 350, Surface::Planar, false, 0x0F, {}},
    {DRIVER_HERCULES, MODE_HERCULES, 720, 348, Surface::Chunky, true, 0x01, {}},
    {DRIVER_CGA, Mode{0}, 320, 200, Surface::Chunky, false, 0x03, {0, 10, 12, 14}},
    {DRIVER_CGA, MODE_CGA_C1, 320, 200, Surface::Chunky, false, 0x03, {0, 11, 13, 15}},
    {DRIVER_CGA, Mode{2}, 320, 200, Surface::Chunky, false, 0x03, {0, 2, 4, 6}},
    {DRIVER_CGA, Mode{3}, 320, 200, Surface::Chunky, false, 0x03, {0, 3, 5, 7}},
    {DRIVER_CGA, MODE_CGA_HI, 640, 200, Surface::Chunky, false, 0x01, {0, 15, 0, 0}},
};

bool adapterShows(platform::Adapter a, Driver driver) {
    using platform::Adapter;
    switch (driver) {
        case DRIVER_VGA:
            return a == Adapter::VGA;
        case DRIVER_EGA:
            return a == Adapter::VGA || a == Adapter::EGA;
        case DRIVER_CGA:
            return a == Adapter::VGA || a == Adapter::EGA || a == Adapter::CGA;
        case DRIVER_HERCULES:
            return a == Adapter::Hercules;
        default:
            return false;
    }
}

// What detection picks: the adapter's own driver in its best mode.
std::pair<Driver, Mode> bestMode(platform::Adapter a) {
    using platform::Adapter;
    switch (a) {
        case Adapter::VGA:
            return {DRIVER_VGA, MODE_VGA_HI};
        case Adapter::EGA:
            return {DRIVER_EGA, MODE_EGA_HI};
        case Adapter::Hercules:
            return {DRIVER_HERCULES, MODE_HERCULES};
        case Adapter::CGA:
            return {DRIVER_CGA, MODE_CGA_HI};
    }
    return {DRIVER_VGA, MODE_VGA_HI};
}

const DisplayMode* findMode(Driver driver, Mode mode) {
    for (const DisplayMode& m : MODES)
        if (m.driver == driver && m.mode == mode) return &m;
    return nullptr;
}

// The settings a fresh mode starts with.
void defaults(GraphicsState& s) {
    const ModeInfo& m = platform::screenMode();
    s.view = {0, 0, static_cast<int16_t>(m.width - 1), static_cast<int16_t>(m.height - 1), true};
    s.colour = s.maxColour;
    s.writeMode = COPY_WRITE;
    s.cpX = s.cpY = 0;
    s.fill = {SOLID_FILL, s.maxColour};
    s.text = {DEFAULT_FONT, HORIZONTAL, 1, LEFT_TEXT, TOP_TEXT};
}

}  // namespace

GraphicsStart initGraphics(GraphicsRequest request) {
    GraphicsState& s = state();
    const platform::Adapter adapter = platform::machineAdapter();
    Driver d = request.driver;
    Mode m = request.mode;
    if (d == DRIVER_DETECT) std::tie(d, m) = bestMode(adapter);
    const DisplayMode* dm = findMode(d, m);
    if (d != DRIVER_VGA && d != DRIVER_EGA && d != DRIVER_CGA && d != DRIVER_HERCULES) {
        s.result = GR_INVALID_DRIVER;
        return {s.result, request.driver, request.mode};
    }
    if (dm == nullptr || !adapterShows(adapter, d)) {
        s.result = GR_INVALID_MODE;
        return {s.result, request.driver, request.mode};
    }
    // A 4:3 display: the pixel is (4 / width) wide and (3 / height) high.
    const double pixelAspect = (4.0 * dm->height) / (3.0 * dm->width);
    if (const platform::Result<void> display =
            platform::machinePort().openDisplay(dm->width, dm->height, pixelAspect);
        !display) {
        s.result = GR_NO_DISPLAY;
        s.hostError = display.message();
        return {s.result, request.driver, request.mode};
    }
    ModeInfo info;
    info.width = dm->width;
    info.height = dm->height;
    info.surface = dm->surface;
    info.monochrome = dm->monochrome;
    info.colourMask = dm->colourMask;
    info.palette = dm->palette;
    info.pixelAspect = pixelAspect;
    platform::enterGraphicsMode(info);

    s.result = GR_OK;
    s.hostError.clear();
    s.active = true;
    s.driver = d;
    s.mode = m;
    const long num = 4L * dm->height * 10000L, den = 3L * dm->width;
    s.xasp = static_cast<uint16_t>((num + den / 2) / den);
    s.yasp = 10000;
    s.maxColour = dm->surface == Surface::Planar ? 15 : dm->colourMask;
    defaults(s);
    return {s.result, d, m};
}

GraphicsResult graphicsResult() {
    return state().result;
}

PString graphicsErrorMessage(GraphicsResult result) {
    switch (result) {
        case GR_OK:
            return PString("Graphics ready");
        case GR_NOT_DETECTED:
            return PString("No display adapter was found");
        case GR_NO_DISPLAY: {
            std::string text = "No screen to show graphics on";
            if (!state().hostError.empty()) text += ": " + state().hostError;
            return PString(text);
        }
        case GR_INVALID_DRIVER:
            return PString("Unknown display driver number");
        case GR_INVALID_MODE:
            return PString("The display adapter cannot show the display mode asked for");
        default:
            return PString("Graphics failure, code " + std::to_string(static_cast<int>(result)));
    }
}

void closeGraphics() {
    GraphicsState& s = state();
    if (!s.active) return;
    s.active = false;
    platform::leaveGraphicsMode();
    platform::machinePort().closeDisplay();
}

bool graphicsActive() {
    return state().active;
}

int16_t maxX() {
    return static_cast<int16_t>(platform::screenMode().width - 1);
}

int16_t maxY() {
    return static_cast<int16_t>(platform::screenMode().height - 1);
}

AspectRatio aspectRatio() {
    return {state().xasp, state().yasp};
}

Driver currentDriver() {
    return state().driver;
}

}  // namespace gfx
