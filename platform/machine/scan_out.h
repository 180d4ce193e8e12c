#pragma once
// What the adapter puts on the screen: one palette index per pixel. The only thing a host
// ever sees of the machine's video memory.

#include <array>
#include <cstdint>
#include <vector>

namespace platform {

// The picture at the mode's pixel size. In text mode (after closing) it is the last graphics
// screen, so it can still be saved; before the first graphics mode since the reset it is
// empty (0 x 0).
struct IndexedFrame {
    int width = 0;
    int height = 0;
    bool monochrome = false;      // Hercules: 0 dark, anything else lit
    double pixelAspect = 1.0;     // displayed pixel width / height on a 4:3 screen
    std::vector<uint8_t> pixels;  // row-major, width * height
};

// The standard 16-colour palette, 0xRRGGBB.
const std::array<uint32_t, 16>& standardPalette();
// The colour a Hercules screen lights its pixels with.
inline constexpr uint32_t MONOCHROME_INK = 0xC0FFC0;

// Colours for a window or canvas: each pixel's 32-bit word holds the bytes R, G, B, A (255)
// in that order in memory, whatever the byte order of the machine. A monochrome frame shows
// 0 black and every other value in MONOCHROME_INK.
void toRgba(const IndexedFrame& frame, std::vector<uint32_t>& rgba);

}  // namespace platform
