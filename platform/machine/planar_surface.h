#pragma once
// EGA/VGA memory: four bit planes of 64 KiB, BYTES_PER_LINE bytes a scan line, bit 7 the
// leftmost pixel of a byte.

#include <vector>

#include "platform/machine/pixel_surface.h"
#include "platform/machine/vga_registers.h"

namespace platform {

class PlanarSurface : public PixelSurface {
  public:
    static constexpr std::size_t PLANE_SIZE = 0x10000;  // every 16-bit offset lands inside

    uint8_t* plane(int p) { return planes_.data() + static_cast<std::size_t>(p) * PLANE_SIZE; }
    const uint8_t* plane(int p) const {
        return planes_.data() + static_cast<std::size_t>(p) * PLANE_SIZE;
    }

    void clear() override;
    void writePixel(int x, int y, uint8_t colour) override;
    void xorPixel(int x, int y, uint8_t colour) override;
    uint8_t readPixel(int x, int y) const override;
    void fillSpan(int x0, int x1, int y, uint8_t colour) override;
    void scanOut(IndexedFrame& frame) const override;

  private:
    std::vector<uint8_t> planes_ = std::vector<uint8_t>(PLANE_COUNT * PLANE_SIZE);
};

}  // namespace platform
