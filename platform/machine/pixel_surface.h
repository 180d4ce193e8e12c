#pragma once
// A mode's pixels as the graphics services and the scan-out reach them. Which surface a mode
// has is settled when the mode starts; every pixel call then goes to that one.
// A planar pixel takes the low four bits of the colour, a monochrome pixel is lit by any
// colour but 0. Positions are on the screen: the adapter has checked them.

#include <cstdint>

#include "platform/machine/scan_out.h"

namespace platform {

class PixelSurface {
  public:
    virtual ~PixelSurface() = default;
    virtual void clear() = 0;
    virtual void writePixel(int x, int y, uint8_t colour) = 0;
    virtual void xorPixel(int x, int y, uint8_t colour) = 0;
    virtual uint8_t readPixel(int x, int y) const = 0;
    // Pixels x0..x1 (inclusive) of row y, in one colour.
    virtual void fillSpan(int x0, int x1, int y, uint8_t colour) = 0;
    // The whole width x height picture into frame.pixels, already sized.
    virtual void scanOut(IndexedFrame& frame) const = 0;
};

}  // namespace platform
