#pragma once
// The 8 x 14 bitmap font of the table and the editors, read from FONTS.FNT, and its text
// output into the current viewport.

#include <array>
#include <cstdint>

#include "platform/base/pstring.h"

namespace gasbox {

inline constexpr int16_t FONT_HEIGHT = 14;
inline constexpr int16_t FONT_WIDTH = 8;
// Between a text cell's edge and its text: a cell of w characters is 8 w + 10 by 16 pixels.
inline constexpr int16_t TEXT_MARGIN_X = 5;
inline constexpr int16_t TEXT_MARGIN_Y = 1;

inline constexpr std::size_t FONT_BYTES = 256 * FONT_HEIGHT;

inline constexpr const char* FONT_FILE = "FONTS.FNT";

class Font {
  public:
    // 256 glyphs of 14 rows; bit 7 of a row is its leftmost pixel. All empty.
    std::array<uint8_t, FONT_BYTES> glyphs{};

    // Text with its reference point at (x, y) of the current viewport, in the current colour,
    // justified as the graphics text settings say, clipped by whole characters. Ink only.
    void drawText(int16_t x, int16_t y, const platform::PString& text) const;

    // count glyphs, the first with its top-left pixel at the absolute screen position (x, y).
    // Through the graphics controller on EGA/VGA, by single pixels on other adapters.
    void blitGlyphs(int16_t x, int16_t y, uint8_t colour, const uint8_t* characters,
                    uint8_t count) const;
    // The two ways, for the adapters that need each (and for tests that compare them).
    void blitGlyphsPlanar(int16_t x, int16_t y, uint8_t colour, const uint8_t* characters,
                          uint8_t count) const;
    void blitGlyphsPixels(int16_t x, int16_t y, uint8_t colour, const uint8_t* characters,
                          uint8_t count) const;
};

// FONTS.FNT from the current directory, else from beside the executable, else from the
// installed data directory. Missing everywhere: run-time error 2; shorter than 3584 bytes:
// 100. A longer file gives its first 3584 bytes.
Font loadFont();

}  // namespace gasbox
