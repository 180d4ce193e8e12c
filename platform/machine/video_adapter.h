#pragma once
// The emulated display adapter, put together from its blocks: the graphics controller behind
// the ports, the planar memory, the chunky memory, and the scan-out of whichever of the two
// the mode in use shows.

#include <array>
#include <cstdint>

#include "platform/machine/chunky_surface.h"
#include "platform/machine/graphics_controller.h"
#include "platform/machine/planar_surface.h"

namespace platform {

// Which adapter the emulated machine has (GASBOX_ADAPTER); detection finds it.
enum class Adapter { VGA, EGA, Hercules, CGA };

enum class Surface {
    Planar,  // EGA/VGA: four bit planes at 0xA000
    Chunky,  // Hercules and CGA: one byte a pixel, holding only the mode's colour bits
};

struct ModeInfo {
    int width = 0;  // 0: no graphics mode since the machine was reset
    int height = 0;
    Surface surface = Surface::Planar;
    bool monochrome = false;
    uint8_t colourMask = 0x0F;         // bits a chunky pixel keeps
    std::array<uint8_t, 4> palette{};  // chunky colour -> palette index (CGA)
    double pixelAspect = 1.0;          // displayed width / height on a 4:3 screen
};

class VideoAdapter {
  public:
    explicit VideoAdapter(Adapter adapter);
    VideoAdapter(const VideoAdapter&) = delete;
    VideoAdapter& operator=(const VideoAdapter&) = delete;

    Adapter adapter() const { return adapter_; }
    bool inGraphicsMode() const { return graphics_; }
    const ModeInfo& mode() const { return mode_; }
    uint64_t generation() const { return generation_; }

    // Memory cleared, registers at their power-on values, the mode's surface chosen.
    void enterGraphicsMode(const ModeInfo& mode);
    // Back to text mode; the picture stays.
    void leaveGraphicsMode();

    void outPort(uint16_t port, uint8_t value) { controller_.outPort(port, value); }
    uint8_t inPort(uint16_t port) const { return controller_.inPort(port); }
    uint8_t readVideo(uint16_t segment, uint16_t offset);
    void writeVideo(uint16_t segment, uint16_t offset, uint8_t value);

    // Off-screen positions are ignored (read 0); spans are clamped to the screen.
    void writePixel(int x, int y, uint8_t colour);
    void xorPixel(int x, int y, uint8_t colour);
    uint8_t readPixel(int x, int y) const;
    void fillSpan(int x0, int x1, int y, uint8_t colour);

    void scanOut(IndexedFrame& frame) const;

  private:
    bool onScreen(int x, int y) const {
        return x >= 0 && y >= 0 && x < mode_.width && y < mode_.height;
    }

    Adapter adapter_;
    bool graphics_ = false;
    ModeInfo mode_;
    GraphicsController controller_;
    PlanarSurface planar_;
    ChunkySurface chunky_;
    PixelSurface* surface_ = &planar_;     // the mode's memory, as pixels
    PlanarSurface* portMemory_ = nullptr;  // what segment 0xA000 reaches: the planes, if any
    uint64_t generation_ = 0;
};

}  // namespace platform
