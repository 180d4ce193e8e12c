/*
 * Routes port, memory and pixel access to the surface concerned and counts changes. Pixel calls
 * and the scan-out go through surface_, which enterGraphicsMode picks for the mode; segment access
 * goes through the controller to portMemory_, which the constructor fixes for the adapter. The two
 * can therefore differ. Whatever may alter the picture must also raise generation_.
 */
#include "platform/machine/video_adapter.h"

#include <algorithm>

namespace platform {

VideoAdapter::VideoAdapter(Adapter adapter) : adapter_(adapter) {
    // Only the EGA and VGA cards answer at segment 0xA000 through the graphics controller.
    if (adapter == Adapter::VGA || adapter == Adapter::EGA) portMemory_ = &planar_;
    controller_.powerOn();
    // Not 0, so a reader that starts from 0 sees a change at once.
    generation_ = 1;
}

void VideoAdapter::enterGraphicsMode(const ModeInfo& mode) {
    mode_ = mode;
    // Lines are dropped until width * height fits the chunky buffer.
    if (mode_.surface == Surface::Chunky && mode_.width * mode_.height > ChunkySurface::CAPACITY)
        mode_.height = ChunkySurface::CAPACITY / std::max(mode_.width, 1);  // no such mode exists
    if (mode_.surface == Surface::Chunky) {
        chunky_.configure(mode_.width, mode_.monochrome, mode_.colourMask, mode_.palette);
        surface_ = &chunky_;
    } else {
        surface_ = &planar_;
    }
    graphics_ = true;
    // Both memories are cleared, since the ports can reach the planes even when the chunky surface
    // is shown.
    planar_.clear();
    chunky_.clear();
    controller_.powerOn();
    ++generation_;
}

void VideoAdapter::leaveGraphicsMode() {
    graphics_ = false;
    ++generation_;
}

uint8_t VideoAdapter::readVideo(uint16_t segment, uint16_t offset) {
    if (segment != VIDEO_SEGMENT || !portMemory_) return 0xFF;
    return controller_.read(*portMemory_, offset);
}

void VideoAdapter::writeVideo(uint16_t segment, uint16_t offset, uint8_t value) {
    if (segment != VIDEO_SEGMENT || !portMemory_) return;
    controller_.write(*portMemory_, offset, value);
    ++generation_;
}

void VideoAdapter::writePixel(int x, int y, uint8_t colour) {
    if (!onScreen(x, y)) return;
    surface_->writePixel(x, y, colour);
    // Counts even when the pixel already had this colour.
    ++generation_;
}

void VideoAdapter::xorPixel(int x, int y, uint8_t colour) {
    if (!onScreen(x, y)) return;
    surface_->xorPixel(x, y, colour);
    ++generation_;
}

uint8_t VideoAdapter::readPixel(int x, int y) const {
    if (!onScreen(x, y)) return 0;
    return surface_->readPixel(x, y);
}

void VideoAdapter::fillSpan(int x0, int x1, int y, uint8_t colour) {
    if (y < 0 || y >= mode_.height) return;
    // On a 640-wide screen 630..700 becomes 630..639, while -5..-1 becomes 0..-1 and is dropped.
    x0 = std::max(x0, 0);
    x1 = std::min(x1, mode_.width - 1);
    if (x0 > x1) return;
    surface_->fillSpan(x0, x1, y, colour);
    ++generation_;
}

void VideoAdapter::scanOut(IndexedFrame& frame) const {
    frame.width = mode_.width;
    frame.height = mode_.height;
    frame.monochrome = mode_.monochrome;
    frame.pixelAspect = mode_.pixelAspect;
    const std::size_t count =
        static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height);
    frame.pixels.resize(count);
    if (count == 0) return;
    surface_->scanOut(frame);
}

}  // namespace platform
