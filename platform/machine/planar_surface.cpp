#include "platform/machine/planar_surface.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace platform {

namespace {

// Eight pixels of one plane byte spread to eight bytes of 0/1, leftmost pixel (bit 7) first
// in memory.
constexpr std::array<uint64_t, 256> makeSpread() {
    std::array<uint64_t, 256> t{};
    for (int b = 0; b < 256; ++b) {
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i) {
            const uint64_t bit = (static_cast<unsigned>(b) >> (7 - i)) & 1u;
            const int byteIndex = std::endian::native == std::endian::little ? i : 7 - i;
            v |= bit << (8 * byteIndex);
        }
        t[static_cast<std::size_t>(b)] = v;
    }
    return t;
}
constexpr std::array<uint64_t, 256> SPREAD = makeSpread();
constexpr std::size_t PLANE_SIZE = PlanarSurface::PLANE_SIZE;

// Indices of the eight pixels at one planar byte offset.
inline uint64_t planarByte(const uint8_t* p0, std::size_t off) {
    return SPREAD[p0[off]] | (SPREAD[p0[off + PLANE_SIZE]] << 1) |
           (SPREAD[p0[off + 2 * PLANE_SIZE]] << 2) | (SPREAD[p0[off + 3 * PLANE_SIZE]] << 3);
}

inline std::size_t byteOffset(int x, int y) {
    return static_cast<std::size_t>(y * BYTES_PER_LINE + x / 8);
}

}  // namespace

void PlanarSurface::clear() {
    std::fill(planes_.begin(), planes_.end(), uint8_t{0});
}

void PlanarSurface::writePixel(int x, int y, uint8_t colour) {
    const std::size_t off = byteOffset(x, y);
    const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
    for (int p = 0; p < PLANE_COUNT; ++p) {
        uint8_t& b = plane(p)[off];
        b = ((colour >> p) & 1) ? (b | bit) : (b & ~bit);
    }
}

void PlanarSurface::xorPixel(int x, int y, uint8_t colour) {
    const std::size_t off = byteOffset(x, y);
    const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
    for (int p = 0; p < PLANE_COUNT; ++p)
        if ((colour >> p) & 1) plane(p)[off] ^= bit;
}

uint8_t PlanarSurface::readPixel(int x, int y) const {
    const std::size_t off = byteOffset(x, y);
    const int shift = 7 - (x & 7);
    uint8_t c = 0;
    for (int p = 0; p < PLANE_COUNT; ++p)
        c |= static_cast<uint8_t>(((plane(p)[off] >> shift) & 1) << p);
    return c;
}

void PlanarSurface::fillSpan(int x0, int x1, int y, uint8_t colour) {
    const int first = x0 / 8, last = x1 / 8;
    for (int p = 0; p < PLANE_COUNT; ++p) {
        uint8_t* row = plane(p) + static_cast<std::size_t>(y * BYTES_PER_LINE);
        const uint8_t fill = ((colour >> p) & 1) ? 0xFF : 0x00;
        for (int b = first; b <= last; ++b) {
            uint8_t mask = 0xFF;
            if (b == first) mask &= static_cast<uint8_t>(0xFF >> (x0 & 7));
            if (b == last) mask &= static_cast<uint8_t>(0xFF << (7 - (x1 & 7)));
            row[b] = static_cast<uint8_t>((row[b] & ~mask) | (fill & mask));
        }
    }
}

void PlanarSurface::scanOut(IndexedFrame& frame) const {
    const uint8_t* p0 = planes_.data();
    uint8_t* out = frame.pixels.data();
    const int bytesWide = frame.width / 8;
    for (int y = 0; y < frame.height; ++y) {
        const std::size_t row = static_cast<std::size_t>(y * BYTES_PER_LINE);
        for (int b = 0; b < bytesWide; ++b) {
            const uint64_t eight = planarByte(p0, row + static_cast<std::size_t>(b));
            std::memcpy(out, &eight, 8);
            out += 8;
        }
    }
}

}  // namespace platform
