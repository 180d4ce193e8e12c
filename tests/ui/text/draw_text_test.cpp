/*
 * Compares what the font draws with a reference picture, over the whole screen, so a stray pixel
 * fails as surely as a missing one. Most tests prepare a background, set the viewport and colour,
 * take a snapshot with scanOut, stamp the expected glyphs into that snapshot and then let drawText
 * work on the real screen. The snapshot has to come after the background and before the drawing,
 * or it would not show what drawText changed. The glyph writer tests need no reference: they run
 * two writers over the same background and compare the results. The EGA and Hercules fixtures
 * repeat a part of this on other adapters through the hooks that TextTest::SetUp reads.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/machine/video.h"
#include "text_fixture.h"
#include "ui/text/font.h"

namespace gasbox {
namespace {

using test::firstDifference;
using test::sameScreen;
using test::stampText;
using test::TextTest;

// Neighbouring letters differ, so a cell that is dropped, doubled or moved changes the picture.
// After Z the row starts again at A: letters(28) ends in "ZAB".
std::string letters(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>('A' + i % 26);
    return s;
}

class DrawTextTest : public TextTest {};

// Viewport at (20, 30), its width given, 41 rows high.
TEST_F(DrawTextTest, ClipsWholeCharactersAtTheRightEdge) {
    struct Case {
        int width;  // R - L + 1
        int n;
        int16_t x;
        // How many characters from the front of the string must appear; the rest are dropped
        // whole, not cut.
        int shown;
    };
    // The table follows one rule: a cell is shown when x + 8 * (its index + 1) is at most width -
    // 1, so the last column of the viewport stays free. With width 100 and x = 91 a single cell
    // gives 99 and is shown; with x = 92 it gives 100 and is not.
    const Case cases[] = {
        {100, 20, 0, 12},                    // 12 cells end at column 95; the 13th would pass 99
        {100, 12, 3, 12},                    // 8 * 12 + 3 = 99 is not beyond 99
        {100, 12, 4, 11}, {104, 13, 0, 12},  // the 13th would end on the last column
        {104, 12, 0, 12}, {100, 1, 91, 1},
        {100, 1, 92, 0},  {100, 3, 99, 0},  // starts right of the usable width
        {100, 3, 150, 0},                   // far right: still nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("width " + std::to_string(c.width) + " n " + std::to_string(c.n) + " x " +
                     std::to_string(c.x));
        // Letters left from the case before would be in both the snapshot and the result, and
        // could hide a character that was not drawn.
        fillScreen(0, 0, 300, 100, 0);
        const int16_t L = 20, T = 30;
        gfx::setViewport(L, T, static_cast<int16_t>(L + c.width - 1), T + 40, true);
        gfx::setColour(14);
        platform::IndexedFrame expected = platform::scanOut();
        const std::string s = letters(c.n);
        // stampText takes screen coordinates while drawText counts from the viewport's corner,
        // hence L and T are added here only. With shown = 0 the substring is empty and the
        // expected picture is the bare background.
        stampText(font, expected, L + c.x, T + 2, s.substr(0, std::size_t(c.shown)), 14);
        font.drawText(c.x, 2, text(s));
        const platform::IndexedFrame got = platform::scanOut();
        EXPECT_TRUE(sameScreen(got, expected)) << firstDifference(got, expected);
        // The first case has 20 letters, so the position goes to 160 although the ink stops before
        // column 96.
        EXPECT_EQ(gfx::currentX(), c.x + 8 * c.n) << "the full width, drawn or not";
        EXPECT_EQ(gfx::currentY(), 2);
    }
}

TEST_F(DrawTextTest, VerticalClippingIsAllOrNothing) {
    struct Case {
        int16_t y;
        bool drawn;
    };
    // 16 rows: the cell may start at 0 or 1; the last row is never written.
    for (const Case c : {Case{0, true}, Case{1, true}, Case{2, false}, Case{-1, false},
                         Case{-14, false}, Case{100, false}}) {
        SCOPED_TRACE(c.y);
        fillScreen(0, 0, 300, 100, 0);
        // Rows 40 to 55 give y = 0..15 inside. A glyph is 14 rows high, so from y = 1 it ends on
        // row 14, and from y = 2 it would need row 15 and the whole string is refused.
        gfx::setViewport(10, 40, 200, 55, true);
        gfx::setColour(9);
        // A position that no case draws to, so the checks below can tell "left alone" from
        // "moved".
        gfx::moveTo(77, 5);
        platform::IndexedFrame expected = platform::scanOut();
        if (c.drawn) stampText(font, expected, 10 + 3, 40 + c.y, "Ab", 9);
        font.drawText(3, c.y, text("Ab"));
        const platform::IndexedFrame got = platform::scanOut();
        EXPECT_TRUE(sameScreen(got, expected)) << firstDifference(got, expected);
        if (c.drawn) {
            EXPECT_EQ(gfx::currentX(), 3 + 16);
            EXPECT_EQ(gfx::currentY(), c.y);
        } else {
            EXPECT_EQ(gfx::currentX(), 77) << "a refused string leaves the position";
            EXPECT_EQ(gfx::currentY(), 5);
        }
    }
}

// Justification moves the cells, never the position afterwards: that is the reference point
// advanced by the full width.
TEST_F(DrawTextTest, JustificationShiftsTheStartButNotTheNextPosition) {
    struct Case {
        int16_t horizontal, vertical, y;
        // Where the top left corner of the first cell lands once the justification has been
        // applied to (200, y).
        int x0, y0;  // in the viewport; y0 < 0: refused
    };
    // "Just" is 32 pixels wide and 14 high. Centring takes off 16 or 7, right and bottom take off
    // 32 or 14: 200 - 16 = 184, 200 - 32 = 168, 30 - 7 = 23, 30 - 14 = 16.
    const Case cases[] = {
        {gfx::LEFT_TEXT, gfx::TOP_TEXT, 30, 200, 30},
        {gfx::CENTRE_TEXT, gfx::TOP_TEXT, 30, 184, 30},
        {gfx::RIGHT_TEXT, gfx::TOP_TEXT, 30, 168, 30},
        {gfx::LEFT_TEXT, gfx::CENTRE_TEXT_V, 30, 200, 23},
        {gfx::RIGHT_TEXT, gfx::BOTTOM_TEXT, 30, 168, 16},
        {gfx::CENTRE_TEXT, gfx::BOTTOM_TEXT, 10, 184, -4},  // would start above the viewport
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("justify " + std::to_string(c.horizontal) + "," + std::to_string(c.vertical) +
                     " y " + std::to_string(c.y));
        fillScreen(0, 0, 639, 200, 0);
        gfx::setViewport(100, 50, 400, 120, true);
        gfx::setTextJustify(c.horizontal, c.vertical);
        gfx::setColour(12);
        gfx::moveTo(1, 1);
        platform::IndexedFrame expected = platform::scanOut();
        if (c.y0 >= 0) stampText(font, expected, 100 + c.x0, 50 + c.y0, "Just", 12);
        font.drawText(200, c.y, text("Just"));
        const platform::IndexedFrame got = platform::scanOut();
        EXPECT_TRUE(sameScreen(got, expected)) << firstDifference(got, expected);
        // 232 is the reference point 200 plus 32, the same for left, centred and right text. A
        // refused string leaves the 1 set by moveTo.
        EXPECT_EQ(gfx::currentX(), c.y0 >= 0 ? 232 : 1);
        EXPECT_EQ(gfx::currentY(), c.y0 >= 0 ? c.y : 1);
        const gfx::TextSettings ts = gfx::textSettings();
        EXPECT_EQ(ts.horizontal, c.horizontal) << "drawing leaves the justification alone";
        EXPECT_EQ(ts.vertical, c.vertical);
    }
}

TEST_F(DrawTextTest, AnEmptyStringOnlyMovesThePosition) {
    gfx::setViewport(10, 40, 200, 55, true);
    const platform::IndexedFrame before = platform::scanOut();
    // Even where a string would be refused.
    for (int16_t y : {int16_t{3}, int16_t{-20}}) {
        // With this viewport of 16 rows both heights would refuse visible text: from y = 3 the
        // glyphs would reach row 16, past the last row 15, and -20 lies above the top. The empty
        // string still sets the position to the point given.
        font.drawText(33, y, text(""));
        EXPECT_EQ(gfx::currentX(), 33);
        EXPECT_EQ(gfx::currentY(), y);
    }
    EXPECT_TRUE(sameScreen(platform::scanOut(), before));
}

TEST_F(DrawTextTest, AnUnalignedStartLooksLikeTheAlignedTextShifted) {
    // The first three bytes are above 0x7F, so they also check that characters index the font as
    // 0..255 and not as negative numbers.
    const std::string s = "\x80\xAF\xE0wq|";
    gfx::setColour(13);
    gfx::setViewport(0, 0, 639, 479, true);
    // Column 16 is a multiple of 8, so each cell covers whole bytes of the planar screen memory.
    // This picture is the reference for the seven starts that split each cell across two bytes.
    font.drawText(16, 20, text(s));
    const platform::IndexedFrame aligned = platform::scanOut();
    for (int shift = 1; shift <= 7; ++shift) {
        SCOPED_TRACE(shift);
        fillScreen(0, 0, 200, 60, 0);
        font.drawText(static_cast<int16_t>(16 + shift), 20, text(s));
        const platform::IndexedFrame shifted = platform::scanOut();
        for (int y = 0; y <= 60; ++y) {
            for (int x = 0; x <= 200; ++x) {
                // A pixel at x must equal the aligned one at x - shift. The first columns have no
                // such partner and must be background; 640 is the row length of the VGA mode
                // started by the fixture.
                const uint8_t want =
                    x - shift >= 0 ? aligned.pixels[std::size_t(y * 640 + x - shift)] : 0;
                ASSERT_EQ(shifted.pixels[std::size_t(y * 640 + x)], want) << "at " << x << "," << y;
            }
        }
    }
}

TEST_F(DrawTextTest, OnlyInkIsWrittenSoEarlierTextShowsThrough) {
    // A patterned background is needed here: on a plain black one, a writer that cleared the paper
    // of each cell would go unnoticed.
    paintPattern(0, 0, 200, 60);
    gfx::setViewport(8, 8, 300, 100, true);
    platform::IndexedFrame expected = platform::scanOut();
    gfx::setColour(4);
    font.drawText(5, 3, text("HOLE"));
    stampText(font, expected, 13, 11, "HOLE", 4);
    gfx::setColour(0x1A);  // only the low four bits count: 10
    font.drawText(5, 3, text("mix!"));
    // Stamped in the order of drawing, because where both words have ink the later colour must
    // win. The viewport's corner (8, 8) plus (5, 3) gives the screen position (13, 11).
    stampText(font, expected, 13, 11, "mix!", 10);
    const platform::IndexedFrame got = platform::scanOut();
    EXPECT_TRUE(sameScreen(got, expected)) << firstDifference(got, expected);
    EXPECT_EQ(gfx::colour(), 0x1A) << "drawing text leaves the colour alone";
}

TEST_F(DrawTextTest, WriteModeOfTheLibraryPlaysNoPart) {
    paintPattern(0, 0, 200, 60);
    gfx::setViewport(0, 0, 639, 479, true);
    platform::IndexedFrame expected = platform::scanOut();
    stampText(font, expected, 21, 5, "xor?", 7);
    gfx::setColour(7);
    // If the font obeyed this mode, ink 7 over a pattern pixel of colour 5 would come out as 2;
    // the reference expects 7 wherever a glyph has ink.
    gfx::setWriteMode(gfx::XOR_WRITE);
    font.drawText(21, 5, text("xor?"));
    gfx::setWriteMode(gfx::COPY_WRITE);
    const platform::IndexedFrame got = platform::scanOut();
    EXPECT_TRUE(sameScreen(got, expected)) << firstDifference(got, expected);
}

// Left of the viewport: the cells wholly inside are shown in their places.
TEST_F(DrawTextTest, AStartLeftOfTheViewportSkipsTheCellsThatBeginOutside) {
    struct Case {
        int16_t x;
        // The number of cells that begin left of column 0, which is -x / 8 rounded up: -8 loses
        // one cell and -9 loses two.
        int skipped;
    };
    for (const Case c : {Case{-1, 1}, Case{-8, 1}, Case{-9, 2}, Case{-40, 5}}) {
        SCOPED_TRACE(c.x);
        fillScreen(0, 0, 300, 100, 0);
        gfx::setViewport(50, 10, 250, 60, true);
        gfx::setColour(11);
        platform::IndexedFrame expected = platform::scanOut();
        const std::string s = "ABCDEFG";
        // For x = -9 two letters go, and "CDEFG" starts at viewport column -9 + 16 = 7, screen
        // column 57. A cell that is only partly outside is left out whole, so no part of "B" may
        // show.
        stampText(font, expected, 50 + c.x + 8 * c.skipped, 12, s.substr(std::size_t(c.skipped)),
                  11);
        font.drawText(c.x, 2, text(s));
        const platform::IndexedFrame got = platform::scanOut();
        EXPECT_TRUE(sameScreen(got, expected)) << firstDifference(got, expected);
        // All seven letters count, 7 * 8 = 56, the skipped ones too.
        EXPECT_EQ(gfx::currentX(), c.x + 56);
    }
}

TEST_F(DrawTextTest, TheGraphicsControllerIsBackInWriteMode0) {
    gfx::setViewport(0, 0, 639, 479, true);
    gfx::setColour(3);
    font.drawText(3, 3, text("odd"));
    // Index 5 selects the mode register of the graphics controller, whose two lowest bits hold the
    // write mode. Code that writes screen memory afterwards relies on finding 0 there.
    platform::outPort(platform::GC_INDEX_PORT, 5);
    EXPECT_EQ(platform::inPort(platform::GC_DATA_PORT) & 0x03, 0);
    // The library draws as before over what the font wrote.
    gfx::setFillStyle(gfx::SOLID_FILL, 6);
    // The bar covers the text just drawn, so a controller state left behind by the font would show
    // as pixels other than 6.
    gfx::bar(0, 0, 40, 20);
    for (int y = 0; y <= 20; ++y)
        for (int x = 0; x <= 40; ++x) ASSERT_EQ(pixel(x, y), 6) << x << "," << y;
}

// The two ways of writing glyphs give the same screen, at every bit shift and colour.
class GlyphWriterTest : public TextTest {};

TEST_F(GlyphWriterTest, PortsAndPixelRuleGiveIdenticalScreens) {
    // The codes include both ends of the font, 0x00 and 0xFF. The writers get a length, so the
    // zero is a glyph like the others and does not end the text.
    const uint8_t chars[] = {0x00, 0x41, 0xFF, 0x8F, 0xAE, 0x20, 0x7E};
    for (int shift = 0; shift < 8; ++shift) {
        // Colour 0 must paint black ink over the pattern, and 0xF3 has high bits set, which both
        // writers have to treat alike.
        for (uint8_t colour : {uint8_t{0}, uint8_t{5}, uint8_t{15}, uint8_t{0xF3}}) {
            SCOPED_TRACE("shift " + std::to_string(shift) + " colour " + std::to_string(colour));
            paintPattern(0, 0, 120, 40);
            // 24 is a multiple of 8, so shift is the bit offset inside the byte. Seven cells from
            // there end at column 86 at most, within the painted pattern.
            const auto x = static_cast<int16_t>(24 + shift);
            font.blitGlyphsPixels(x, 9, colour, chars, sizeof chars);
            const platform::IndexedFrame byPixels = platform::scanOut();
            // The first writer's ink is still on the screen; without a new background the second
            // one could draw nothing and yet pass.
            paintPattern(0, 0, 120, 40);
            font.blitGlyphsPlanar(x, 9, colour, chars, sizeof chars);
            const platform::IndexedFrame byPorts = platform::scanOut();
            ASSERT_TRUE(sameScreen(byPorts, byPixels)) << firstDifference(byPorts, byPixels);
        }
    }
}

// The three overrides belong together: the driver and mode must suit the adapter, or the check in
// TextTest::SetUp stops the test.
class EgaGlyphWriterTest : public TextTest {
  protected:
    platform::Adapter adapter() const override { return platform::Adapter::EGA; }
    gfx::Driver driverToStart() const override { return gfx::DRIVER_EGA; }
    gfx::Mode modeToStart() const override { return gfx::MODE_EGA_LO; }
};

TEST_F(EgaGlyphWriterTest, PortsAndPixelRuleAgreeOn640x200) {
    const uint8_t chars[] = {0x41, 0xE0, 0x33};
    // One start on a byte boundary, one off it, and one near the right edge: three cells from 611
    // end at column 634 of 639. Glyph rows 185 to 198 likewise stay just above the bottom row 199.
    for (int16_t x : {int16_t{0}, int16_t{5}, int16_t{611}}) {
        SCOPED_TRACE(x);
        paintPattern(0, 170, 639, 199);
        font.blitGlyphsPixels(x, 185, 12, chars, sizeof chars);
        const platform::IndexedFrame byPixels = platform::scanOut();
        paintPattern(0, 170, 639, 199);
        // Called through blitGlyphs here, where the VGA test names the planar writer directly.
        font.blitGlyphs(x, 185, 12, chars, sizeof chars);
        const platform::IndexedFrame byPorts = platform::scanOut();
        ASSERT_TRUE(sameScreen(byPorts, byPixels)) << firstDifference(byPorts, byPixels);
    }
}

class HerculesTextTest : public TextTest {
  protected:
    platform::Adapter adapter() const override { return platform::Adapter::Hercules; }
    gfx::Driver driverToStart() const override { return gfx::DRIVER_HERCULES; }
    gfx::Mode modeToStart() const override { return gfx::MODE_HERCULES; }
};

TEST_F(HerculesTextTest, TextLightsTheGlyphPixels) {
    gfx::setViewport(0, 0, 719, 347, true);
    platform::IndexedFrame expected = platform::scanOut();
    // The coordinates below make sense only on a screen 720 wide, so a wrong mode stops the test
    // at this point.
    ASSERT_EQ(expected.width, 720);
    gfx::setColour(1);
    // 333 is also the lowest start that is drawn: the glyph ends on row 346, and the last row,
    // 347, stays free.
    font.drawText(701, 333, text("ab"));  // "b" would reach column 716: shown; 719 is the edge
    stampText(font, expected, 701, 333, "ab", 1);
    const platform::IndexedFrame got = platform::scanOut();
    EXPECT_TRUE(sameScreen(got, expected)) << firstDifference(got, expected);
}

}  // namespace
}  // namespace gasbox
