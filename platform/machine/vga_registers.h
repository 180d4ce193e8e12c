#pragma once
// The EGA/VGA card as the program's own code addresses it: the video segment, the ports of the
// graphics controller and the sequencer, their register numbers, and the planar memory's layout.

#include <cstddef>
#include <cstdint>

namespace platform {

inline constexpr uint16_t VIDEO_SEGMENT = 0xA000;
inline constexpr int BYTES_PER_LINE = 80;  // one bit a pixel in each plane, 640 pixels wide
inline constexpr int PLANE_COUNT = 4;

inline constexpr uint16_t GC_INDEX_PORT = 0x3CE;
inline constexpr uint16_t GC_DATA_PORT = 0x3CF;
inline constexpr uint16_t SEQ_INDEX_PORT = 0x3C4;
inline constexpr uint16_t SEQ_DATA_PORT = 0x3C5;

// Graphics controller registers (behind GC_INDEX_PORT).
inline constexpr uint8_t GC_SET_RESET = 0;
inline constexpr uint8_t GC_ENABLE_SET_RESET = 1;
inline constexpr uint8_t GC_COLOUR_COMPARE = 2;
inline constexpr uint8_t GC_DATA_ROTATE = 3;  // bits 3-4: the function (0 copy, 1 and, 2 or, 3 xor)
inline constexpr uint8_t GC_READ_MAP = 4;
inline constexpr uint8_t GC_MODE = 5;  // bits 0-1: write mode; bit 3: read mode 1
inline constexpr uint8_t GC_COLOUR_DONT_CARE = 7;
inline constexpr uint8_t GC_BIT_MASK = 8;
inline constexpr uint8_t GC_REGISTER_COUNT = 16;

// Sequencer registers (behind SEQ_INDEX_PORT).
inline constexpr uint8_t SEQ_MAP_MASK = 2;  // the planes a write reaches
inline constexpr uint8_t SEQ_REGISTER_COUNT = 8;

}  // namespace platform
