/*
 * Gives the text tests a running graphics mode, a made-up font and an independent way to work out
 * what text must look like. SetUp starts the mode named by the two virtual hooks and fills the
 * font; a test then stamps glyphs into a captured frame with stampText and compares it with the
 * real screen. The loader and stampText share one layout: row r of character ch is byte ch *
 * FONT_HEIGHT + r.
 */
#pragma once
// A fresh machine in graphics mode with a synthetic font whose glyphs all differ, a top row
// of solid ink (so the characters drawn can be counted) and ink in both edge columns.

#include <gtest/gtest.h>

#include <string>

#include "platform/machine/graphics.h"
#include "platform/machine/video.h"
#include "tests/support/fresh_machine.h"
#include "ui/text/font.h"

namespace gasbox::test {

inline uint8_t syntheticRow(int ch, int r) {
    if (r == 0) return 0xFF;
    // 0x81 sets the leftmost and rightmost pixel and ch adds its own bits: for "A", 0x41, the row
    // is 0xC1.
    if (r == 13) return static_cast<uint8_t>(0x81 | ch);
    return static_cast<uint8_t>((ch * 37 + r * 91) ^ (r << 3) ^ (ch >> 2));
}

inline void loadSyntheticFont(Font& font) {
    for (int ch = 0; ch < 256; ++ch)
        for (int r = 0; r < FONT_HEIGHT; ++r)
            font.glyphs[std::size_t(ch * FONT_HEIGHT + r)] = syntheticRow(ch, r);
}

// The reference picture of text: every 1 bit of a glyph sets its pixel, nothing else changes.
inline void stampText(const Font& font, platform::IndexedFrame& f, int x, int y,
                      const std::string& chars, uint8_t colour) {
    for (std::size_t k = 0; k < chars.size(); ++k) {
        // Where char is signed, a code such as 0x80 would otherwise become a negative index into
        // the glyphs.
        const auto ch = static_cast<uint8_t>(chars[k]);
        for (int r = 0; r < FONT_HEIGHT; ++r) {
            const uint8_t g = font.glyphs[std::size_t(ch * FONT_HEIGHT + r)];
            for (int b = 7; b >= 0; --b) {
                // Bit 7 is the leftmost pixel of a cell: b = 7 gives the cell's first column, b =
                // 0 its eighth.
                const int px = x + 8 * int(k) + 7 - b, py = y + r;
                // Clips to the frame only and knows nothing of viewports, so the caller passes
                // just the characters that should be visible.
                if (((g >> b) & 1) != 0 && px >= 0 && py >= 0 && px < f.width && py < f.height)
                    f.pixels[std::size_t(py * f.width + px)] = colour & 0x0F;
            }
        }
    }
}

inline bool sameScreen(const platform::IndexedFrame& a, const platform::IndexedFrame& b) {
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

// First differing pixel, for failure messages.
inline std::string firstDifference(const platform::IndexedFrame& a,
                                   const platform::IndexedFrame& b) {
    // One index means the same place in both frames only when their sizes agree. With width 640,
    // index 1300 is reported as 20,2.
    if (a.width != b.width || a.height != b.height) return "sizes differ";
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        if (a.pixels[i] != b.pixels[i])
            return "at " + std::to_string(int(i) % a.width) + "," +
                   std::to_string(int(i) / a.width) + ": " + std::to_string(a.pixels[i]) + " vs " +
                   std::to_string(b.pixels[i]);
    return "none";
}

class TextTest : public FreshMachine {
  protected:
    void SetUp() override {
        FreshMachine::SetUp();
        // ASSERT leaves SetUp at once on failure, and the test body is then not run.
        ASSERT_EQ(gfx::initGraphics({driverToStart(), modeToStart()}).result, gfx::GR_OK);
        loadSyntheticFont(font);
    }
    virtual gfx::Driver driverToStart() const { return gfx::DRIVER_VGA; }
    virtual gfx::Mode modeToStart() const { return gfx::MODE_VGA_HI; }

    // Both corners are included, and the coordinates are those of the screen, not of the viewport.
    static void fillScreen(int x1, int y1, int x2, int y2, uint8_t colour) {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) platform::writeScreenPixel(x, y, colour);
    }
    // Colours step by 3 to the right and by 5 downwards, modulo 16, so direct neighbours always
    // differ and damage to the background shows.
    static void paintPattern(int x1, int y1, int x2, int y2) {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                platform::writeScreenPixel(x, y, static_cast<uint8_t>((x * 3 + y * 5) % 16));
    }
    static platform::PString text(const std::string& s) { return platform::PString(s); }

    Font font;
};

}  // namespace gasbox::test
