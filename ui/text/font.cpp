#include "ui/text/font.h"

#include <string>

#include "platform/machine/data_files.h"
#include "platform/machine/files.h"
#include "platform/machine/graphics.h"
#include "platform/machine/language.h"
#include "platform/machine/video.h"

namespace gasbox {

namespace {

using platform::BYTES_PER_LINE;
using platform::GC_BIT_MASK;
using platform::GC_MODE;

void setGraphicsController(uint8_t index, uint8_t value) {
    platform::outPort(platform::GC_INDEX_PORT, index);
    platform::outPort(platform::GC_DATA_PORT, value);
}

// Bit mask from the glyph row, then a read to load the latches and a write of the colour:
// in write mode 2 the masked pixels take the colour, the others keep their latched value.
void writeMasked(uint16_t address, uint8_t mask, uint8_t colour) {
    setGraphicsController(GC_BIT_MASK, mask);
    (void)platform::readVideo(platform::VIDEO_SEGMENT, address);
    platform::writeVideo(platform::VIDEO_SEGMENT, address, colour);
}

}  // namespace

Font loadFont() {
    Font font;
    // The current directory first, as the program always did; then where a freshly built or
    // an installed program keeps its data, so it starts from any directory.
    const std::string path = platform::findDataFile(FONT_FILE);
    if (path.empty()) {
        platform::runtimeError(
            platform::RT_FILE_NOT_FOUND,
            std::string(FONT_FILE) + " (looked in " + platform::describeDataDirectories() + ")",
            platform::localText("без шрифта FONTS.FNT программа не может писать: положите "
                                "data/FONTS.FNT из исходных текстов в текущий каталог или рядом "
                                "с программой",
                                "the program cannot write without its font FONTS.FNT: put "
                                "data/FONTS.FNT of the sources in the current directory or "
                                "beside the program"));
    }
    platform::readFileStart(
        path, font.glyphs.data(), FONT_BYTES,
        platform::localText("FONTS.FNT короче шрифта (3584 байта: 256 знаков по 14 строк) или не "
                            "читается: замените его файлом data/FONTS.FNT из исходных текстов",
                            "FONTS.FNT is shorter than a font (3584 bytes: 256 characters of 14 "
                            "rows) or cannot be read: replace it with data/FONTS.FNT of the "
                            "sources"));
    return font;
}

void Font::drawText(int16_t x, int16_t y, const platform::PString& text) const {
    const int n = text.length();
    if (n == 0) {
        gfx::moveTo(x, y);
        return;
    }
    const gfx::ViewportSettings vp = gfx::viewport();
    const gfx::TextSettings ts = gfx::textSettings();

    int x0 = x;
    if (ts.horizontal == gfx::CENTRE_TEXT) {
        x0 = x - 4 * n;
    } else if (ts.horizontal == gfx::RIGHT_TEXT) {
        x0 = x - 8 * n;
    }
    int y0 = y;
    if (ts.vertical == gfx::BOTTOM_TEXT) {
        y0 = y - FONT_HEIGHT;
    } else if (ts.vertical != gfx::TOP_TEXT) {
        y0 = y - FONT_HEIGHT / 2;
    }

    // All or nothing vertically; the viewport's last row is never written.
    const int width = vp.right - vp.left;
    const int height = vp.bottom - vp.top;
    if (y0 < 0 || y0 + FONT_HEIGHT > height) return;

    // A start left of the viewport skips the characters whose cells begin left of it, so
    // only cells wholly inside are drawn, in their places.
    const int first = x0 >= 0 ? 0 : (-x0 + 7) / 8;
    int count = 0;
    if (8 * n + x0 > width) {
        count = (width - x0) / 8 - first;
    } else {
        count = n - first;
    }
    if (count > 0) {
        uint8_t chars[platform::PString::MAX_LENGTH];
        for (int i = 0; i < count; ++i) chars[i] = text[first + i];
        blitGlyphs(static_cast<int16_t>(vp.left + x0 + 8 * first),
                   static_cast<int16_t>(vp.top + y0), gfx::colour(), chars,
                   static_cast<uint8_t>(count));
    }
    gfx::moveTo(static_cast<int16_t>(x + 8 * n), y);
}

void Font::blitGlyphs(int16_t x, int16_t y, uint8_t colour, const uint8_t* characters,
                      uint8_t count) const {
    // The planar memory belongs to the EGA and VGA modes; the other screens take pixels.
    const gfx::Driver driver = gfx::currentDriver();
    if (driver == gfx::DRIVER_VGA || driver == gfx::DRIVER_EGA) {
        blitGlyphsPlanar(x, y, colour, characters, count);
    } else {
        blitGlyphsPixels(x, y, colour, characters, count);
    }
}

void Font::blitGlyphsPlanar(int16_t x, int16_t y, uint8_t colour, const uint8_t* characters,
                            uint8_t count) const {
    auto address = static_cast<uint16_t>(y * BYTES_PER_LINE + (x >> 3));
    const int shift = x & 7;
    setGraphicsController(GC_MODE, 2);
    for (int k = 0; k < count; ++k) {
        const uint8_t* glyph = &glyphs[std::size_t{characters[k]} * FONT_HEIGHT];
        for (int r = 0; r < FONT_HEIGHT; ++r) {
            const uint8_t g = glyph[r];
            writeMasked(address, static_cast<uint8_t>(g >> shift), colour);
            if (shift != 0) {
                writeMasked(static_cast<uint16_t>(address + 1),
                            static_cast<uint8_t>(g << (8 - shift)), colour);
            }
            address = static_cast<uint16_t>(address + BYTES_PER_LINE);
        }
        // Back to the top row, one cell to the right.
        address = static_cast<uint16_t>(address - (FONT_HEIGHT * BYTES_PER_LINE - 1));
    }
    setGraphicsController(GC_MODE, 0);
}

void Font::blitGlyphsPixels(int16_t x, int16_t y, uint8_t colour, const uint8_t* characters,
                            uint8_t count) const {
    const auto ink = static_cast<uint8_t>(colour & 0x0F);
    for (int k = 0; k < count; ++k) {
        const uint8_t* glyph = &glyphs[std::size_t{characters[k]} * FONT_HEIGHT];
        for (int r = 0; r < FONT_HEIGHT; ++r) {
            for (int b = 7; b >= 0; --b) {
                if ((glyph[r] >> b) & 1) platform::writeScreenPixel(x + 8 * k + 7 - b, y + r, ink);
            }
        }
    }
}

}  // namespace gasbox
