#include "platform/machine/scan_out.h"

#include <cstring>

namespace platform {

namespace {

uint32_t rgbaWord(uint32_t rgb) {
    const uint8_t bytes[4] = {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                              static_cast<uint8_t>(rgb), 0xFF};
    uint32_t w;
    std::memcpy(&w, bytes, 4);
    return w;
}

// The 16 colours a frame's pixel values show as.
std::array<uint32_t, 16> rgbaPalette(bool monochrome) {
    std::array<uint32_t, 16> pal{};
    const auto& std16 = standardPalette();
    for (std::size_t i = 0; i < 16; ++i)
        pal[i] = rgbaWord(monochrome ? (i == 0 ? 0u : MONOCHROME_INK) : std16[i]);
    return pal;
}

}  // namespace

const std::array<uint32_t, 16>& standardPalette() {
    static constexpr std::array<uint32_t, 16> PALETTE = {
        0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
        0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
    };
    return PALETTE;
}

void toRgba(const IndexedFrame& frame, std::vector<uint32_t>& rgba) {
    const auto pal = rgbaPalette(frame.monochrome);
    const std::size_t n = frame.pixels.size();
    rgba.resize(n);
    const uint8_t* in = frame.pixels.data();
    uint32_t* out = rgba.data();
    std::size_t i = 0;
    // Eight at a time through a local copy, so the stores cannot be taken for changes to
    // the input bytes.
    for (; i + 8 <= n; i += 8) {
        uint8_t idx[8];
        std::memcpy(idx, in + i, 8);
        for (int k = 0; k < 8; ++k) out[i + static_cast<std::size_t>(k)] = pal[idx[k] & 0x0F];
    }
    for (; i < n; ++i) out[i] = pal[in[i] & 0x0F];
}

}  // namespace platform
