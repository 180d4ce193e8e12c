// Images of screen rectangles: their size, capture and put.

#include <algorithm>
#include <cstdlib>

#include "platform/machine/graphics.h"
#include "platform/machine/graphics_detail.h"

namespace gfx {

using detail::drawable;
using detail::plot;
using detail::state;

namespace {

using platform::ModeInfo;
using platform::Surface;

int planesPerPixel(const ModeInfo& m) {
    if (m.surface == Surface::Planar) return 4;
    if (m.monochrome) return 1;
    return m.colourMask == 0x03 ? 2 : 1;
}

}  // namespace

// Image format: width - 1 and height - 1 as 16-bit little-endian words, then for each row
// and each colour plane of the mode the row's bits, (width + 7) / 8 bytes, bit 7 leftmost.
uint16_t imageSize(int16_t left, int16_t top, int16_t right, int16_t bottom) {
    const ModeInfo& m = platform::screenMode();
    if (m.width == 0) return 0;
    const long w = std::abs(right - left) + 1L, h = std::abs(bottom - top) + 1L;
    const long size = 4 + h * planesPerPixel(m) * ((w + 7) / 8);
    return size > 0xFFFF ? 0 : static_cast<uint16_t>(size);
}

void getImage(int16_t left, int16_t top, int16_t right, int16_t bottom, uint8_t* buffer) {
    const GraphicsState& s = state();
    const ModeInfo& m = platform::screenMode();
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
        std::fill(out, out + planes * rowBytes, uint8_t{0});
        for (int c = 0; c < w; ++c) {
            const uint8_t px = platform::readScreenPixel(s.view.left + x0 + c, s.view.top + y0 + r);
            const uint8_t bit = static_cast<uint8_t>(0x80 >> (c & 7));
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
    const int w = (buffer[0] | (buffer[1] << 8)) + 1, h = (buffer[2] | (buffer[3] << 8)) + 1;
    const int planes = planesPerPixel(m), rowBytes = (w + 7) / 8;
    const uint8_t* in = buffer + 4;
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) {
            const uint8_t bit = static_cast<uint8_t>(0x80 >> (c & 7));
            uint8_t px = 0;
            for (int p = 0; p < planes; ++p)
                if (in[p * rowBytes + c / 8] & bit) px |= static_cast<uint8_t>(1 << p);
            plot(s, left + c, top + r, px, false);
        }
        in += planes * rowBytes;
    }
}

}  // namespace gfx
