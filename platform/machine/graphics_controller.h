#pragma once
// The EGA/VGA graphics controller and the sequencer's map mask: every byte the program reads
// or writes at segment 0xA000 passes through here on its way to the four planes.

#include <array>
#include <cstdint>

#include "platform/machine/vga_registers.h"

namespace platform {

class PlanarSurface;

class GraphicsController {
  public:
    // The registers as the card has them after a mode set.
    void powerOn();

    void outPort(uint16_t port, uint8_t value);
    uint8_t inPort(uint16_t port) const;

    // A read loads the latches from all four planes and answers by the read mode.
    uint8_t read(PlanarSurface& memory, uint16_t offset);
    // A write combines the byte with the latches by the write mode, function and bit mask,
    // into the planes the map mask enables.
    void write(PlanarSurface& memory, uint16_t offset, uint8_t value) const;

  private:
    std::array<uint8_t, GC_REGISTER_COUNT> gc_{};
    uint8_t gcIndex_ = 0;
    std::array<uint8_t, SEQ_REGISTER_COUNT> seq_{};
    uint8_t seqIndex_ = 0;
    std::array<uint8_t, PLANE_COUNT> latch_{};
};

}  // namespace platform
