#pragma once
// The graphics services' built-in 8 x 8 font: 256 glyphs in code page 866 order, 8 bytes
// each (top row first), bit 7 the leftmost pixel. Generated data, see data/README.md.

#include <array>
#include <cstdint>

namespace platform {

extern const std::array<uint8_t, 256 * 8> FONT8X8;

}  // namespace platform
