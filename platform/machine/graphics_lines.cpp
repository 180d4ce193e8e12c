// Points, lines from the current position or between two points, and circle outlines.

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/machine/graphics.h"
#include "platform/machine/graphics_detail.h"

namespace gfx {

using detail::drawable;
using detail::plot;
using detail::state;

namespace {

// Bresenham between two points, both ends included, every pixel once. The direction is
// fixed by the end points' order along the major axis, so a line drawn back from its end
// covers exactly the same pixels.
void drawLine(const GraphicsState& s, int x1, int y1, int x2, int y2, bool xorMode) {
    const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    // A level or upright line is every pixel between its ends: walk only the part inside the
    // viewport (a tall histogram bar may reach thousands of rows above it).
    if (s.view.clip && (dx == 0 || dy == 0)) {
        const int w = s.view.right - s.view.left, h = s.view.bottom - s.view.top;
        if (dx == 0) {
            if (x1 < 0 || x1 > w) return;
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
        if (x1 > x2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const int sy = y2 >= y1 ? 1 : -1;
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
    int x = 0, y = r, d = 1 - r;
    while (x <= y) {
        out.emplace_back(x, y);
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
    const Wide a2 = Wide(rx) * rx, b2 = Wide(ry) * ry;
    int x = 0, y = ry;
    Wide dx = 0, dy = 2 * a2 * y;
    Wide d = 4 * b2 - 4 * a2 * ry + a2;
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
    d = b2 * (2 * Wide(x) + 1) * (2 * Wide(x) + 1) + 4 * a2 * (Wide(y) - 1) * (Wide(y) - 1) -
        4 * a2 * b2;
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

}  // namespace

void moveTo(int16_t x, int16_t y) {
    state().cpX = x;
    state().cpY = y;
}

void lineTo(int16_t x, int16_t y) {
    GraphicsState& s = state();
    if (drawable()) drawLine(s, s.cpX, s.cpY, x, y, s.writeMode == XOR_WRITE);
    s.cpX = x;
    s.cpY = y;
}

void line(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    const GraphicsState& s = state();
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
    const int ry = static_cast<int>((static_cast<long>(radius) * s.xasp + s.yasp / 2) / s.yasp);
    s.arc.clear();
    if (rx == ry) {
        circleQuadrant(s.arc, rx);
    } else if (ry == 0) {
        for (int i = 0; i <= rx; ++i) s.arc.emplace_back(i, 0);
    } else {
        ellipseQuadrant(s.arc, rx, ry);
    }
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
    return platform::readScreenPixel(s.view.left + x, s.view.top + y);
}

}  // namespace gfx
