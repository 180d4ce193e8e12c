/*
 * Draws lines, circles, bars, images and text on the emulated screen, working from one
 * GraphicsState held by the machine. initGraphics chooses a row of the mode table, opens the
 * display, enters the mode and sets the defaults; the drawing calls do nothing until it has
 * succeeded or after closeGraphics. Shapes are worked out in viewport coordinates and mostly reach
 * the screen through plot, which adds the viewport's origin and clips, while bar clips for itself
 * and fills whole spans.
 */
#include "platform/machine/graphics.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/machine/adapter.h"
#include "platform/machine/font8x8.h"
#include "platform/machine/graphics_state.h"
#include "platform/machine/machine.h"
#include "platform/machine/video.h"

namespace gfx {

namespace {

using platform::ModeInfo;
using platform::Surface;

// One row of the mode table: a driver and mode number with the screen they stand for. For chunky
// modes colourMask is also the highest colour; the palette is filled in only for the CGA rows.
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

// A later adapter also accepts the earlier drivers: VGA shows VGA, EGA and CGA modes, EGA shows
// EGA and CGA. Hercules stands apart and shows only its own.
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

// The pair is the key, as mode numbers repeat between drivers. A null result means the driver has
// no such mode.
const DisplayMode* findMode(Driver driver, Mode mode) {
    for (const DisplayMode& m : MODES)
        if (m.driver == driver && m.mode == mode) return &m;
    return nullptr;
}

GraphicsState& state() {
    return platform::machine().graphics;
}

// The settings a fresh mode starts with.
void defaults(GraphicsState& s) {
    // Reads the current screen mode and s.maxColour, so both must be set before this is called.
    // Edges are inclusive: a 640 x 480 mode gives a viewport of 0..639 by 0..479.
    const ModeInfo& m = platform::screenMode();
    s.view = {0, 0, static_cast<int16_t>(m.width - 1), static_cast<int16_t>(m.height - 1), true};
    s.colour = s.maxColour;
    s.writeMode = COPY_WRITE;
    s.cpX = s.cpY = 0;
    s.fill = {SOLID_FILL, s.maxColour};
    s.text = {DEFAULT_FONT, HORIZONTAL, 1, LEFT_TEXT, TOP_TEXT};
}

// One pixel at viewport coordinates, clipped.
inline void plot(const GraphicsState& s, int x, int y, uint8_t c, bool xorMode) {
    // x and y may be negative or far outside: they are checked only after the viewport's origin is
    // added, against inclusive edges. With clipping off they are passed on as they are.
    const int ax = s.view.left + x, ay = s.view.top + y;
    if (s.view.clip &&
        (ax < s.view.left || ax > s.view.right || ay < s.view.top || ay > s.view.bottom))
        return;
    if (xorMode)
        platform::xorScreenPixel(ax, ay, c);
    else
        platform::writeScreenPixel(ax, ay, c);
}

// Bresenham between two points, both ends included, every pixel once. The direction is
// fixed by the end points' order along the major axis, so a line drawn back from its end
// covers exactly the same pixels.
void drawLine(const GraphicsState& s, int x1, int y1, int x2, int y2, bool xorMode) {
    const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    // A level or upright line is every pixel between its ends: walk only the part inside the
    // viewport (a tall histogram bar may reach thousands of rows above it).
    if (s.view.clip && (dx == 0 || dy == 0)) {
        // These are the last coordinates inside the viewport, not its size: edges 100 and 199 give
        // w = 99. An upright line from y = -5000 to 20 then walks rows 0 to 20 only.
        const int w = s.view.right - s.view.left, h = s.view.bottom - s.view.top;
        if (dx == 0) {
            if (x1 < 0 || x1 > w) return;
            // For a line wholly above or below the viewport lo comes out greater than hi, and
            // nothing is drawn.
            const int lo = std::max(std::min(y1, y2), 0), hi = std::min(std::max(y1, y2), h);
            for (int y = lo; y <= hi; ++y) plot(s, x1, y, s.colour, xorMode);
        } else {
            if (y1 < 0 || y1 > h) return;
            const int lo = std::max(std::min(x1, x2), 0), hi = std::min(std::max(x1, x2), w);
            for (int x = lo; x <= hi; ++x) plot(s, x, y1, s.colour, xorMode);
        }
        return;
    }
    if (dx >= dy) {
        // Both ends are exchanged together, so x always rises and only y may go either way; sy
        // must therefore be taken after the swap.
        if (x1 > x2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const int sy = y2 >= y1 ? 1 : -1;
        // err tells when the line has drifted far enough to step sideways; a tie (0) stays on the
        // row. From (0,0) to (4,2) it starts at 0, and the columns 0 to 4 get the rows 0, 0, 1, 1,
        // 2.
        int err = 2 * dy - dx, y = y1;
        for (int x = x1; x <= x2; ++x) {
            plot(s, x, y, s.colour, xorMode);
            if (err > 0) {
                y += sy;
                err -= 2 * dx;
            }
            err += 2 * dy;
        }
    } else {
        // The steep case is the same walk with the axes exchanged: one pixel a row, x stepping
        // when err passes 0.
        if (y1 > y2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const int sx = x2 >= x1 ? 1 : -1;
        int err = 2 * dx - dy, x = x1;
        for (int y = y1; y <= y2; ++y) {
            plot(s, x, y, s.colour, xorMode);
            if (err > 0) {
                x += sx;
                err -= 2 * dy;
            }
            err += 2 * dx;
        }
    }
}

// First quadrant (x >= 0, y >= 0) of a circle of radius r, each point once: one octant by
// the midpoint rule, mirrored about the diagonal.
void circleQuadrant(std::vector<std::pair<int, int>>& out, int r) {
    // d is negative while the midpoint between the two candidate pixels lies inside the circle,
    // and then y stays. Radius 3 starts with d = -2 and gives (0,3), (1,3) and (2,2), with (3,0)
    // and (3,1) as mirrors.
    int x = 0, y = r, d = 1 - r;
    while (x <= y) {
        out.emplace_back(x, y);
        // A point on the diagonal is its own mirror, so (2,2) goes in once. Radius 0 gives just
        // (0,0) for the same reason.
        if (x != y) out.emplace_back(y, x);
        ++x;
        if (d < 0) {
            d += 2 * x + 1;
        } else {
            --y;
            d += 2 * (x - y) + 1;
        }
    }
}

// First quadrant of an ellipse with radii rx, ry (both > 0) by the midpoint rule, each
// point once. Decision values are kept four times larger to stay in integers; wide
// integers because the terms grow with the fourth power of the radius.
__extension__ typedef __int128 Wide;
void ellipseQuadrant(std::vector<std::pair<int, int>>& out, int rx, int ry) {
    // With radii up to 65535, 4 * a2 * b2 comes near 2 to the 66th, more than 64 bits hold.
    const Wide a2 = Wide(rx) * rx, b2 = Wide(ry) * ry;
    int x = 0, y = ry;
    Wide dx = 0, dy = 2 * a2 * y;
    // Four times b2 - a2 * ry + a2 / 4, the midpoint test at (1, ry - 1/2): the factor removes the
    // quarter.
    Wide d = 4 * b2 - 4 * a2 * ry + a2;
    // dx is 2 * b2 * x and dy is 2 * a2 * y. While dx is the smaller the curve is flatter than 45
    // degrees, so x steps every time and y only now and then.
    while (dx < dy) {
        out.emplace_back(x, y);
        ++x;
        dx += 2 * b2;
        if (d < 0) {
            d += 4 * (dx + b2);
        } else {
            --y;
            dy -= 2 * a2;
            d += 4 * (dx - dy + b2);
        }
    }
    // The steep part tests the midpoint (x + 1/2, y - 1) instead, so d is computed afresh, again
    // four times larger. x and y already stand on a point not yet stored, so the two parts do not
    // overlap.
    d = b2 * (2 * Wide(x) + 1) * (2 * Wide(x) + 1) + 4 * a2 * (Wide(y) - 1) * (Wide(y) - 1) -
        4 * a2 * b2;
    // Here y steps every time, down to and including 0, so the quadrant reaches the horizontal
    // axis.
    while (y >= 0) {
        out.emplace_back(x, y);
        --y;
        dy -= 2 * a2;
        if (d > 0) {
            d += 4 * (a2 - dy);
        } else {
            ++x;
            dx += 2 * b2;
            d += 4 * (dx - dy + a2);
        }
    }
}

// Bits needed for one pixel in an image: 4 for the 16 colours of planar modes, 2 for the
// four-colour CGA modes, 1 for two colours.
int planesPerPixel(const ModeInfo& m) {
    if (m.surface == Surface::Planar) return 4;
    if (m.monochrome) return 1;
    return m.colourMask == 0x03 ? 2 : 1;
}

bool drawable() {
    return state().active;
}

}  // namespace

GraphicsStart initGraphics(GraphicsRequest request) {
    GraphicsState& s = state();
    const platform::Adapter adapter = platform::machineAdapter();
    Driver d = request.driver;
    Mode m = request.mode;
    // Detection replaces the mode as well as the driver, so the mode in the request is ignored.
    if (d == DRIVER_DETECT) std::tie(d, m) = bestMode(adapter);
    const DisplayMode* dm = findMode(d, m);
    // Tested before dm: an unknown driver also has no table row and would otherwise be reported as
    // an invalid mode.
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
    std::string error;
    // The display is opened before the mode or the drawing settings change. If that fails, only
    // the result and the host's message are new, and the caller gets back the driver and mode it
    // asked for.
    if (!platform::machinePort().openDisplay(dm->width, dm->height, pixelAspect, error)) {
        s.result = GR_NO_DISPLAY;
        s.hostError = error;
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
    // The pixel aspect again, as a whole number against 10000; adding den / 2 rounds to the
    // nearest. 320 x 200 gives 8000000 / 960, so xasp is 8333; 640 x 480 gives exactly 10000.
    const long num = 4L * dm->height * 10000L, den = 3L * dm->width;
    s.xasp = static_cast<uint16_t>((num + den / 2) / den);
    s.yasp = 10000;
    s.maxColour = dm->surface == Surface::Planar ? 15 : dm->colourMask;
    // Needs the mode entered and maxColour stored above; the viewport, colours and text settings
    // of an earlier mode are all replaced here.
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
            // The host's own reason, kept from the last display that would not open; a successful
            // start clears it.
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
    // Makes a second call, or one without a successful start, do nothing, so the display is not
    // closed twice.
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

void setViewport(int16_t left, int16_t top, int16_t right, int16_t bottom, bool clip) {
    GraphicsState& s = state();
    // One row or one column is still a rectangle, as equal edges are allowed.
    if (left > right || top > bottom) return;  // not a rectangle: the old one stays
    s.view = {left, top, right, bottom, clip};
    // The current position counts from the viewport's corner, so it goes back to that corner when
    // the viewport moves.
    s.cpX = s.cpY = 0;
}

ViewportSettings viewport() {
    return state().view;
}

void setColour(uint8_t colour) {
    state().colour = colour;
}
uint8_t colour() {
    return state().colour;
}

void setWriteMode(WriteMode mode) {
    // Any value other than XOR_WRITE counts as plain copying.
    state().writeMode = mode == XOR_WRITE ? XOR_WRITE : COPY_WRITE;
}
WriteMode writeMode() {
    return state().writeMode;
}

void moveTo(int16_t x, int16_t y) {
    state().cpX = x;
    state().cpY = y;
}

void lineTo(int16_t x, int16_t y) {
    GraphicsState& s = state();
    if (drawable()) drawLine(s, s.cpX, s.cpY, x, y, s.writeMode == XOR_WRITE);
    // The position moves even when nothing could be drawn, so a chain of lineTo calls keeps its
    // place.
    s.cpX = x;
    s.cpY = y;
}

void line(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    const GraphicsState& s = state();
    // Takes its own end points and leaves the current position alone, unlike lineTo.
    if (drawable()) drawLine(s, x1, y1, x2, y2, s.writeMode == XOR_WRITE);
}

int16_t currentX() {
    return static_cast<int16_t>(state().cpX);
}
int16_t currentY() {
    return static_cast<int16_t>(state().cpY);
}

void circle(int16_t x, int16_t y, uint16_t radius) {
    GraphicsState& s = state();
    if (!drawable()) return;
    const int rx = radius;
    // The radius counts in columns; the rows are scaled by the pixel's shape so that the circle
    // looks round, rounded to the nearest. Radius 100 in 320 x 200 gives 83 rows; in 640 x 480 it
    // stays 100.
    const int ry = static_cast<int>((static_cast<long>(radius) * s.xasp + s.yasp / 2) / s.yasp);
    // The list lives in the shared state and is emptied, not made anew, so its memory serves the
    // next circle too.
    s.arc.clear();
    if (rx == ry) {
        circleQuadrant(s.arc, rx);
    } else if (ry == 0) {
        // ellipseQuadrant needs both radii above 0. In 640 x 200 a radius of 1 gives 0 rows, and
        // the circle becomes a level run of three pixels.
        for (int i = 0; i <= rx; ++i) s.arc.emplace_back(i, 0);
    } else {
        ellipseQuadrant(s.arc, rx, ry);
    }
    // Each quadrant point is mirrored into the other three. Points on an axis coincide with their
    // own mirrors, and the tests on px and py keep them from being drawn twice. The write mode
    // plays no part: circles are copied even under XOR_WRITE.
    for (const auto& [px, py] : s.arc) {
        plot(s, x + px, y + py, s.colour, false);
        if (px != 0) plot(s, x - px, y + py, s.colour, false);
        if (py != 0) plot(s, x + px, y - py, s.colour, false);
        if (px != 0 && py != 0) plot(s, x - px, y - py, s.colour, false);
    }
}

void putPixel(int16_t x, int16_t y, uint8_t colour) {
    if (drawable()) plot(state(), x, y, colour, false);
}

uint8_t getPixel(int16_t x, int16_t y) {
    const GraphicsState& s = state();
    // The viewport shifts the point but does not clip it, so pixels outside its edges are asked
    // for as well.
    return platform::readScreenPixel(s.view.left + x, s.view.top + y);
}

void setFillStyle(int16_t pattern, uint8_t colour) {
    state().fill = {pattern, colour};
}
FillSettings fillSettings() {
    return state().fill;
}

void bar(int16_t left, int16_t top, int16_t right, int16_t bottom) {
    const GraphicsState& s = state();
    if (!drawable()) return;
    // The corners may come in either order and both belong to the bar. They become screen
    // coordinates at once, because the spans below do not go through plot.
    int x0 = s.view.left + std::min(left, right), x1 = s.view.left + std::max(left, right);
    int y0 = s.view.top + std::min(top, bottom), y1 = s.view.top + std::max(top, bottom);
    if (s.view.clip) {
        x0 = std::max<int>(x0, s.view.left);
        x1 = std::min<int>(x1, s.view.right);
        y0 = std::max<int>(y0, s.view.top);
        y1 = std::min<int>(y1, s.view.bottom);
    }
    // Only the solid pattern has ink; the empty one paints the background colour 0.
    const uint8_t c = s.fill.pattern == EMPTY_FILL ? 0 : s.fill.colour;
    // A bar wholly above or below a clipping viewport leaves y0 greater than y1, so no row is
    // filled.
    for (int y = y0; y <= y1; ++y) platform::fillScreenSpan(x0, x1, y, c);
}

// Image format: width - 1 and height - 1 as 16-bit little-endian words, then for each row
// and each colour plane of the mode the row's bits, (width + 7) / 8 bytes, bit 7 leftmost.
uint16_t imageSize(int16_t left, int16_t top, int16_t right, int16_t bottom) {
    const ModeInfo& m = platform::screenMode();
    if (m.width == 0) return 0;
    // Both edges count, so equal coordinates make an image one pixel wide; long keeps the product
    // below from being cut to 16 bits.
    const long w = std::abs(right - left) + 1L, h = std::abs(bottom - top) + 1L;
    const long size = 4 + h * planesPerPixel(m) * ((w + 7) / 8);
    // 0 means that no image can be taken. A 10 x 10 piece of a planar mode needs 4 + 10 * 4 * 2 =
    // 84 bytes; a whole 640 x 480 screen would need 153604, so it gives 0.
    return size > 0xFFFF ? 0 : static_cast<uint16_t>(size);
}

void getImage(int16_t left, int16_t top, int16_t right, int16_t bottom, uint8_t* buffer) {
    const GraphicsState& s = state();
    const ModeInfo& m = platform::screenMode();
    // The size test also covers the time before any mode is set. The caller's buffer must hold as
    // many bytes as imageSize gives for the same corners.
    if (buffer == nullptr || imageSize(left, top, right, bottom) == 0) return;
    const int x0 = std::min(left, right), y0 = std::min(top, bottom);
    const int w = std::abs(right - left) + 1, h = std::abs(bottom - top) + 1;
    const int planes = planesPerPixel(m), rowBytes = (w + 7) / 8;
    buffer[0] = static_cast<uint8_t>((w - 1) & 0xFF);
    buffer[1] = static_cast<uint8_t>((w - 1) >> 8);
    buffer[2] = static_cast<uint8_t>((h - 1) & 0xFF);
    buffer[3] = static_cast<uint8_t>((h - 1) >> 8);
    uint8_t* out = buffer + 4;
    for (int r = 0; r < h; ++r) {
        // The bits are only ever added below, so whatever the buffer held has to be wiped first,
        // row by row.
        std::fill(out, out + planes * rowBytes, uint8_t{0});
        for (int c = 0; c < w; ++c) {
            const uint8_t px = platform::readScreenPixel(s.view.left + x0 + c, s.view.top + y0 + r);
            const uint8_t bit = static_cast<uint8_t>(0x80 >> (c & 7));
            // Bit p of the colour goes to plane p, and the planes of a row follow one another:
            // colour 5 sets its bit in planes 0 and 2.
            for (int p = 0; p < planes; ++p)
                if ((px >> p) & 1) out[p * rowBytes + c / 8] |= bit;
        }
        out += planes * rowBytes;
    }
}

void putImage(int16_t left, int16_t top, const uint8_t* buffer) {
    const GraphicsState& s = state();
    if (buffer == nullptr || !drawable()) return;
    const ModeInfo& m = platform::screenMode();
    // The size comes from the buffer itself, stored less one. The planes come from the current
    // mode, so an image must be put back in a mode with as many planes as the one it was taken in.
    const int w = (buffer[0] | (buffer[1] << 8)) + 1, h = (buffer[2] | (buffer[3] << 8)) + 1;
    const int planes = planesPerPixel(m), rowBytes = (w + 7) / 8;
    const uint8_t* in = buffer + 4;
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) {
            const uint8_t bit = static_cast<uint8_t>(0x80 >> (c & 7));
            uint8_t px = 0;
            for (int p = 0; p < planes; ++p)
                if (in[p * rowBytes + c / 8] & bit) px |= static_cast<uint8_t>(1 << p);
            // Going through plot clips the image at the viewport while in still advances by full
            // rows, so a partly hidden picture keeps its shape. Every pixel is copied, colour 0
            // included.
            plot(s, left + c, top + r, px, false);
        }
        in += planes * rowBytes;
    }
}

void setTextStyle(int16_t /*font*/, int16_t direction, uint16_t size) {
    TextSettings& t = state().text;
    t.font = DEFAULT_FONT;  // the built-in font is the only one this machine has
    t.direction = direction == VERTICAL ? VERTICAL : HORIZONTAL;
    // A size of 0 would make every letter vanish, so it is taken as 1.
    t.size = size == 0 ? 1 : size;
}

void setTextJustify(int16_t horizontal, int16_t vertical) {
    TextSettings& t = state().text;
    // Each axis is checked by itself: a value out of range leaves that setting as it was, and the
    // other is still taken.
    if (horizontal >= LEFT_TEXT && horizontal <= RIGHT_TEXT) t.horizontal = horizontal;
    if (vertical >= BOTTOM_TEXT && vertical <= TOP_TEXT) t.vertical = vertical;
}

TextSettings textSettings() {
    return state().text;
}

uint16_t textWidth(const PString& text) {
    // Measured along the string, whatever the text direction: 10 letters at size 2 give 160.
    return static_cast<uint16_t>(8 * state().text.size * text.length());
}

uint16_t textHeight(const PString& /*text*/) {
    return static_cast<uint16_t>(8 * state().text.size);
}

void outTextAt(int16_t x, int16_t y, const PString& text) {
    const GraphicsState& s = state();
    if (!drawable() || text.empty()) return;
    const int scale = s.text.size;
    const int cell = 8 * scale;
    const int length = cell * text.length();
    const bool vertical = s.text.direction == VERTICAL;
    // Extent of the whole string across and along the screen's axes.
    const int spanX = vertical ? cell : length, spanY = vertical ? length : cell;
    // x and y are the point the text is justified to; from here on left and top are the upper left
    // corner of the whole string. Five letters at size 2 span 80 pixels, so centring moves left
    // back by 40.
    int left = x, top = y;
    if (s.text.horizontal == CENTRE_TEXT) left -= spanX / 2;
    if (s.text.horizontal == RIGHT_TEXT) left -= spanX;
    if (s.text.vertical == CENTRE_TEXT_V) top -= spanY / 2;
    if (s.text.vertical == BOTTOM_TEXT) top -= spanY;
    for (int k = 0; k < text.length(); ++k) {
        // The character's code picks its 8 bytes directly: code 65 begins at byte 520.
        const uint8_t* glyph = platform::FONT8X8.data() + 8 * text[k];
        for (int row = 0; row < 8; ++row) {
            const uint8_t bits = glyph[row];
            if (bits == 0) continue;
            for (int col = 0; col < 8; ++col) {
                if (!((bits >> (7 - col)) & 1)) continue;
                // Vertical text runs upwards, each glyph turned a quarter left.
                const int gx = vertical ? left + row * scale : left + k * cell + col * scale;
                // The first letter takes the lowest cell and its left column the lowest pixels.
                // Three letters at size 1 are 24 high: column 0 of the first falls on top + 23,
                // column 7 of the last on top.
                const int gy = vertical ? top + length - (k + 1) * cell + (7 - col) * scale
                                        : top + row * scale;
                // Each dot of the font becomes a block of scale by scale pixels. Only set dots are
                // drawn, so the background shows through between them, and the pixels are copied
                // whatever the write mode.
                for (int dy = 0; dy < scale; ++dy)
                    for (int dx = 0; dx < scale; ++dx) plot(s, gx + dx, gy + dy, s.colour, false);
            }
        }
    }
}

Driver currentDriver() {
    return state().driver;
}

}  // namespace gfx
