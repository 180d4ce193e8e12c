/*
 * Scales indexed frames into a caller's 32-bit pixel buffer, redrawing only what changed.
 * setTarget must come first, as update draws nothing without a buffer. update compares each source
 * row with the copy in shown_, has drawRow paint the rows that differ, and returns the bands of
 * target rows touched. The column and row maps are rebuilt by mapFor when the target, the frame
 * size or the monochrome flag changes.
 */
#include "platform/sdl/frame_scaler.h"

#include <algorithm>
#include <cstring>

namespace platform {

void FrameScaler::setTarget(uint32_t* pixels, int pitch, int width, int height,
                            const Placement& place, const std::array<uint32_t, 16>& colours,
                            uint32_t monochromeInk) {
    // The buffer stays the caller's and must outlive the updates; pitch counts 32-bit pixels, not
    // bytes.
    pixels_ = pixels;
    pitch_ = pitch;
    width_ = width;
    height_ = height;
    place_ = place;
    colours_ = colours;
    ink_ = monochromeInk;
    frameWidth_ = 0;  // the maps are made again at the next update
    whole_ = true;
}

// Nearest source pixel for every picture pixel: whole factors give each source pixel the same
// number of copies; a window too small for scale 1 drops some.
void FrameScaler::mapFor(const IndexedFrame& frame) {
    frameWidth_ = frame.width;
    frameHeight_ = frame.height;
    monochrome_ = frame.monochrome;
    for (int i = 0; i < 256; ++i)
        lookup_[static_cast<std::size_t>(i)] =
            monochrome_ ? (i ? ink_ : colours_[0]) : colours_[static_cast<std::size_t>(i & 15)];

    sourceColumn_.assign(static_cast<std::size_t>(std::max(0, place_.width)), 0);
    // With 640 source pixels on 1280, column 3 shows source pixel 3 * 640 / 1280 = 1.
    for (int x = 0; x < place_.width; ++x)
        sourceColumn_[static_cast<std::size_t>(x)] =
            static_cast<int>(static_cast<int64_t>(x) * frame.width / std::max(1, place_.width));
    // Source row y covers picture rows firstRow_[y] up to but not including firstRow_[y + 1],
    // hence the extra entry. Rounding up, 200 rows on 400 give 0, 2, 4; 400 rows on 200 give 0, 1,
    // 1, so row 1 is empty and not drawn.
    firstRow_.assign(static_cast<std::size_t>(frame.height) + 1, 0);
    for (int y = 0; y <= frame.height; ++y)
        firstRow_[static_cast<std::size_t>(y)] = static_cast<int>(
            (static_cast<int64_t>(y) * place_.height + frame.height - 1) / frame.height);
    shown_.assign(frame.pixels.size(), 0);
}

void FrameScaler::drawRow(const IndexedFrame& frame, int y) {
    const int top = std::max(place_.y + firstRow_[static_cast<std::size_t>(y)], 0);
    const int bottom = std::min(place_.y + firstRow_[static_cast<std::size_t>(y) + 1], height_);
    if (top >= bottom) return;
    const int left = std::max(place_.x, 0);
    const int right = std::min(place_.x + place_.width, width_);
    if (left >= right) return;

    const uint8_t* src =
        frame.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width);
    uint32_t* first = pixels_ + static_cast<std::ptrdiff_t>(top) * pitch_;
    // Scales the row once; the target rows below it are plain copies.
    for (int x = left; x < right; ++x)
        first[x] = lookup_[src[sourceColumn_[static_cast<std::size_t>(x - place_.x)]]];
    const std::size_t bytes = static_cast<std::size_t>(right - left) * sizeof(uint32_t);
    for (int r = top + 1; r < bottom; ++r)
        std::memcpy(pixels_ + static_cast<std::ptrdiff_t>(r) * pitch_ + left, first + left, bytes);

    // Rows come from top to bottom, so a row starting where the last band ends extends it. The
    // bottom is exclusive.
    if (!bands_.empty() && bands_.back().bottom == top)
        bands_.back().bottom = bottom;
    else
        bands_.push_back({top, bottom});
}

// The returned list is reused, so it holds only until the next update.
const std::vector<FrameScaler::Band>& FrameScaler::update(const IndexedFrame& frame) {
    bands_.clear();
    if (!pixels_ || frame.width <= 0 || frame.height <= 0 ||
        frame.pixels.size() <
            static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height))
        return bands_;
    if (frame.width != frameWidth_ || frame.height != frameHeight_ ||
        frame.monochrome != monochrome_) {
        mapFor(frame);
        whole_ = true;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(frame.width);
    for (int y = 0; y < frame.height; ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * rowBytes;
        const uint8_t* row = frame.pixels.data() + at;
        // The zeros in a fresh shown_ could match a blank row, so whole_ forces every row to be
        // drawn.
        if (!whole_ && std::memcmp(row, shown_.data() + at, rowBytes) == 0) continue;
        std::memcpy(shown_.data() + at, row, rowBytes);
        drawRow(frame, y);
    }
    // The early return above leaves whole_ set, so a pending full redraw waits for the next usable
    // frame.
    whole_ = false;
    return bands_;
}

}  // namespace platform
