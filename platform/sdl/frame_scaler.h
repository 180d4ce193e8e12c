#pragma once
// The picture into a 32-bit window surface by the program itself, for displays whose GL is a
// software rasteriser: each changed row of the indexed frame is coloured and scaled once, and
// only the bands of window rows it covers need to go to the display.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/machine/scan_out.h"
#include "platform/sdl/window_fit.h"

namespace platform {

class FrameScaler {
  public:
    // Rows of the surface touched by one update, top inclusive, bottom exclusive.
    struct Band {
        int top = 0;
        int bottom = 0;
    };

    // A surface of width x height pixels, pitch in pixels, where the picture goes at place;
    // colours holds the 16 palette colours and the monochrome ink in the surface's format.
    // The next update draws the whole picture.
    void setTarget(uint32_t* pixels, int pitch, int width, int height, const Placement& place,
                   const std::array<uint32_t, 16>& colours, uint32_t monochromeInk);
    // Draws the rows of frame that differ from the last update's (all after setTarget, a new
    // frame size or invalidate) and returns the surface bands written, top to bottom.
    const std::vector<Band>& update(const IndexedFrame& frame);
    void invalidate() { whole_ = true; }

  private:
    void mapFor(const IndexedFrame& frame);
    void drawRow(const IndexedFrame& frame, int y);

    uint32_t* pixels_ = nullptr;
    int pitch_ = 0;
    int width_ = 0;
    int height_ = 0;
    Placement place_;
    std::array<uint32_t, 16> colours_{};
    uint32_t ink_ = 0;

    bool whole_ = true;
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    bool monochrome_ = false;
    std::array<uint32_t, 256> lookup_{};  // palette index -> surface colour
    std::vector<int> sourceColumn_;       // per picture column, clipped to the surface
    std::vector<int> firstRow_;           // per frame row: its first picture row, and one more
    std::vector<uint8_t> shown_;          // the frame as last drawn
    std::vector<Band> bands_;
};

}  // namespace platform
