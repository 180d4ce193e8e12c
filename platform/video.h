#pragma once
// The emulated display adapter: its memory, its registers and the picture it scans out.

#include <array>
#include <cstdint>
#include <vector>

namespace platform {

// Which adapter the emulated machine has (GASBOX_ADAPTER); detection finds it.
enum class Adapter { VGA, EGA, Hercules, CGA };

// Starts the emulated machine afresh with this adapter: text mode, memory cleared, every
// graphics setting at its power-on value. Tests call it to begin from a clean machine.
void resetMachine(Adapter adapter);
Adapter machineAdapter();

// EGA/VGA planar memory at segment 0xA000 (80 bytes a scan line, four planes) and the
// graphics controller behind ports 0x3CE (index) / 0x3CF (data): mode register (5) with write
// modes 0 and 2, bit mask (8), set/reset (0), enable set/reset (1), data rotate (3), read map
// select (4), and the latches that every read loads.
inline constexpr uint16_t VIDEO_SEGMENT = 0xA000;
inline constexpr uint16_t GC_INDEX_PORT = 0x3CE;
inline constexpr uint16_t GC_DATA_PORT = 0x3CF;
inline constexpr uint16_t SEQ_INDEX_PORT = 0x3C4;  // map mask (2) selects the planes written
inline constexpr uint16_t SEQ_DATA_PORT = 0x3C5;

void outPort(uint16_t port, uint8_t value);
uint8_t inPort(uint16_t port);
// Byte access to video memory; offsets beyond the screen are harmless.
uint8_t readVideo(uint16_t segment, uint16_t offset);
void writeVideo(uint16_t segment, uint16_t offset, uint8_t value);

// Absolute pixel access for code that writes the screen without the graphics services
// (the bitmap font on the monochrome adapter). Out-of-screen positions are ignored / read 0.
void writeScreenPixel(int x, int y, uint8_t colour);
uint8_t readScreenPixel(int x, int y);

// The picture: one palette index per pixel, at the mode's pixel size. In text mode (after
// closing) it is the last graphics screen, so it can still be saved; before the first
// graphics mode since the reset it is empty (0 x 0).
struct IndexedFrame {
    int width = 0;
    int height = 0;
    bool monochrome = false;      // Hercules: 0 dark, anything else lit
    double pixelAspect = 1.0;     // displayed pixel width / height on a 4:3 screen
    std::vector<uint8_t> pixels;  // row-major, width * height
};
IndexedFrame scanOut();
// Same, into an existing frame (no allocation once sized): the per-frame path of the hosts.
void scanOut(IndexedFrame& frame);
// Bumped on every change to video memory; hosts skip presenting an unchanged screen.
uint64_t videoGeneration();

// The standard 16-colour palette, 0xRRGGBB.
const std::array<uint32_t, 16>& standardPalette();

// Colours for a window or canvas: each pixel's 32-bit word holds the bytes R, G, B, A (255)
// in that order in memory, whatever the byte order of the machine. A monochrome frame shows
// 0 black and every other value in MONOCHROME_INK.
void toRgba(const IndexedFrame& frame, std::vector<uint32_t>& rgba);
// The screen straight to such colours, without the indexed frame in between (the per-frame
// path of a window host). Width and height receive the picture size (0 x 0: none yet).
void scanOutRgba(std::vector<uint32_t>& rgba, int& width, int& height);
// The colour a Hercules screen lights its pixels with.
inline constexpr uint32_t MONOCHROME_INK = 0xC0FFC0;

}  // namespace platform
