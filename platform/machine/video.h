#pragma once
// The emulated display adapter as the program reaches it: its ports, its memory at segment
// 0xA000, pixels, and the picture it scans out. All of it acts on the current machine.
//
// EGA/VGA planar memory (BYTES_PER_LINE bytes a scan line, four planes) and the graphics
// controller behind ports 0x3CE (index) / 0x3CF (data): mode register with write modes 0 to 3
// and read mode 1, bit mask, set/reset, enable set/reset, data rotate and function, read map
// select, and the latches that every read loads; the sequencer's map mask at 0x3C4 / 0x3C5.

#include <cstdint>

#include "platform/machine/scan_out.h"
#include "platform/machine/vga_registers.h"
#include "platform/machine/video_adapter.h"

namespace platform {

Adapter machineAdapter();

void outPort(uint16_t port, uint8_t value);
uint8_t inPort(uint16_t port);
// Byte access to video memory; offsets beyond the screen are harmless.
uint8_t readVideo(uint16_t segment, uint16_t offset);
void writeVideo(uint16_t segment, uint16_t offset, uint8_t value);

// Absolute pixel access for code that writes the screen without the graphics services
// (the bitmap font on the monochrome adapter). Out-of-screen positions are ignored / read 0.
void writeScreenPixel(int x, int y, uint8_t colour);
uint8_t readScreenPixel(int x, int y);

IndexedFrame scanOut();
// Same, into an existing frame (no allocation once sized): the per-frame path of the hosts.
void scanOut(IndexedFrame& frame);
// Bumped on every change to video memory; hosts skip presenting an unchanged screen.
uint64_t videoGeneration();

}  // namespace platform
