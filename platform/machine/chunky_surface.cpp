/*
 * Keeps a picture as one byte per pixel and copies it out as a frame. Colours pass through value
 * when drawn, while the palette is applied only in scanOut, so a new palette recolours what is
 * already there. configure leaves the pixels alone; clear zeroes them.
 */
#include "platform/machine/chunky_surface.h"

#include <algorithm>

namespace platform {

void ChunkySurface::configure(int width, bool monochrome, uint8_t colourMask,
                              const std::array<uint8_t, 4>& palette) {
    width_ = width;
    monochrome_ = monochrome;
    colourMask_ = colourMask;
    palette_ = palette;
}

void ChunkySurface::clear() {
    std::fill(pixels_.begin(), pixels_.end(), uint8_t{0});
}

void ChunkySurface::writePixel(int x, int y, uint8_t colour) {
    pixels_[at(x, y)] = value(colour);
}

void ChunkySurface::xorPixel(int x, int y, uint8_t colour) {
    pixels_[at(x, y)] ^= value(colour);
}

uint8_t ChunkySurface::readPixel(int x, int y) const {
    return pixels_[at(x, y)];
}

void ChunkySurface::fillSpan(int x0, int x1, int y, uint8_t colour) {
    uint8_t* row = pixels_.data() + at(0, y);
    // x1 is inclusive, hence the + 1: 2 to 5 fills four pixels.
    std::fill(row + x0, row + x1 + 1, value(colour));
}

void ChunkySurface::scanOut(IndexedFrame& frame) const {
    const std::size_t count = frame.pixels.size();
    if (monochrome_) {
        std::copy(pixels_.begin(), pixels_.begin() + static_cast<std::ptrdiff_t>(count),
                  frame.pixels.begin());
        return;
    }
    // The mask keeps the index within the four palette entries.
    for (std::size_t i = 0; i < count; ++i) frame.pixels[i] = palette_[pixels_[i] & 3];
}

}  // namespace platform
