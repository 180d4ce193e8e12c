#pragma once
// Hercules and CGA memory as one byte a pixel, each holding only the mode's colour bits.

#include <array>
#include <vector>

#include "platform/machine/pixel_surface.h"

namespace platform {

class ChunkySurface : public PixelSurface {
  public:
    static constexpr int CAPACITY = 720 * 348;  // the largest chunky screen (Hercules)

    // The mode's row length and colours; called when a chunky mode starts.
    void configure(int width, bool monochrome, uint8_t colourMask,
                   const std::array<uint8_t, 4>& palette);

    void clear() override;
    void writePixel(int x, int y, uint8_t colour) override;
    void xorPixel(int x, int y, uint8_t colour) override;
    uint8_t readPixel(int x, int y) const override;
    void fillSpan(int x0, int x1, int y, uint8_t colour) override;
    void scanOut(IndexedFrame& frame) const override;

  private:
    uint8_t value(uint8_t colour) const {
        if (monochrome_) return colour != 0 ? 1 : 0;
        return colour & colourMask_;
    }
    std::size_t at(int x, int y) const { return static_cast<std::size_t>(y * width_ + x); }

    std::vector<uint8_t> pixels_ = std::vector<uint8_t>(CAPACITY);
    int width_ = 0;
    bool monochrome_ = false;
    uint8_t colourMask_ = 0x0F;
    std::array<uint8_t, 4> palette_{};  // colour -> palette index (CGA)
};

}  // namespace platform
