// The emulated adapter: planar memory through the ports, and the picture it scans out.

#include "platform/machine/video.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/machine/adapter.h"
#include "platform/machine/machine.h"
#include "tests/support/fresh_machine.h"

namespace {

using namespace platform;

constexpr uint16_t A000 = VIDEO_SEGMENT;

// The index port picks the register and the data port then fills it, so the two writes must stay
// in this order. The picked index stays in force afterwards.
void setGc(uint8_t index, uint8_t value) {
    outPort(GC_INDEX_PORT, index);
    outPort(GC_DATA_PORT, value);
}

// Sequencer register 2 holds one enable bit per plane, plane 0 in bit 0: 0x01 lets writes reach
// plane 0 alone, 0x0F all four.
void setMapMask(uint8_t planes) {
    outPort(SEQ_INDEX_PORT, 2);
    outPort(SEQ_DATA_PORT, planes);
}

ModeInfo planar640x480() {
    ModeInfo m;
    m.width = 640;
    m.height = 480;
    m.surface = Surface::Planar;
    return m;
}

// The base set-up runs before the mode is entered. Tests that set only some registers count on the
// values that mode entry leaves in the others, such as write mode 0 and all planes enabled.
class Planar : public gasbox::test::FreshMachine {
  protected:
    void SetUp() override {
        FreshMachine::SetUp();
        enterGraphicsMode(planar640x480());
    }
};

// The bitmap font's way of writing one glyph row: write mode 2, bit mask from the glyph
// shifted into place, a read to load the latches, a write of the colour; two bytes when
// the row straddles a byte boundary.
void fontRow(int x, int y, uint8_t glyph, uint8_t colour) {
    // A row of 640 pixels takes 80 bytes in each plane. Pixel (19, 2) is in byte 2 * 80 + 2 = 162
    // at shift 3.
    const uint16_t address = static_cast<uint16_t>(y * 80 + x / 8);
    const int s = x % 8;
    setGc(5, 2);
    // The glyph's left part goes into this byte. For glyph 0x81 at shift 3 the mask is 0x10, which
    // is pixel 19; the rest comes below as (0x81 << 5) & 0xFF = 0x20, pixel 26.
    setGc(8, static_cast<uint8_t>(glyph >> s));
    (void)readVideo(A000, address);
    writeVideo(A000, address, colour);
    // At shift 0 the first byte holds the whole glyph, and the mask for a second one would be 0.
    if (s != 0) {
        setGc(8, static_cast<uint8_t>((glyph << (8 - s)) & 0xFF));
        (void)readVideo(A000, static_cast<uint16_t>(address + 1));
        writeVideo(A000, static_cast<uint16_t>(address + 1), colour);
    }
    // Only the write mode is put back. The bit mask keeps the last glyph part, so code that writes
    // through the port registers next has to set register 8 itself.
    setGc(5, 0);
}

// Every pixel of the first rows a different colour, so a wrong plane or bit shows.
void paintBackground() {
    // 7 has no common factor with 16, so any 16 neighbours in a row show all 16 colours, and each
    // row is shifted against the one above by 3.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 64; ++x)
            writeScreenPixel(x, y, static_cast<uint8_t>((x * 7 + y * 3) & 15));
}

TEST_F(Planar, WriteModeTwoGivesThePixelRuleAtEveryShift) {
    const uint8_t rows[] = {0xFF, 0x81, 0x3C, 0xAA, 0x55, 0x80, 0x01, 0x18, 0xE7};
    const uint8_t colours[] = {0, 1, 5, 10, 14, 15, 0x3B /* only the low four bits count */};
    for (uint8_t g : rows)
        for (uint8_t c : colours)
            for (int s = 0; s < 8; ++s) {
                SCOPED_TRACE(testing::Message()
                             << "glyph row " << int(g) << " colour " << int(c) << " shift " << s);
                // Each combination needs a new background, because the row drawn by the one before
                // is still on the screen.
                paintBackground();
                std::vector<uint8_t> expected;
                // Column 16 starts a byte, so s is exactly the shift that fontRow works out. Row 2
                // leaves painted rows above and below, where a stray write would show.
                const int x = 16 + s, y = 2;
                for (int py = 0; py < 4; ++py)
                    for (int px = 0; px < 64; ++px) {
                        // The expected picture is the screen before the write, changed only where
                        // the glyph has a bit, bit 7 being the leftmost pixel. With glyph 0x80 and
                        // shift 3 only pixel 19 changes; colour 0x3B gives 0x3B & 15 = 11.
                        uint8_t v = readScreenPixel(px, py);
                        const int bit = px - x;
                        if (py == y && bit >= 0 && bit < 8 && ((g >> (7 - bit)) & 1)) v = c & 15;
                        expected.push_back(v);
                    }
                fontRow(x, y, g, c);
                std::vector<uint8_t> got;
                for (int py = 0; py < 4; ++py)
                    for (int px = 0; px < 64; ++px) got.push_back(readScreenPixel(px, py));
                ASSERT_EQ(got, expected);
            }
}

TEST_F(Planar, AReadLoadsTheLatchesThatFillUntouchedPixels) {
    for (int x = 0; x < 8; ++x) {
        writeScreenPixel(x, 0, 5);  // address 0
        writeScreenPixel(x, 1, 3);  // address 80
    }
    setGc(5, 2);
    // Mask 0x0F opens the right four pixels of the byte, 4 to 7. Pixels 0 to 3 are filled from the
    // latches, whatever address those were loaded from.
    setGc(8, 0x0F);
    // With the latches loaded from address 0, the pixels the mask leaves take colour 5...
    (void)readVideo(A000, 0);
    writeVideo(A000, 80, 12);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(readScreenPixel(x, 1), 5) << x;
    for (int x = 4; x < 8; ++x) EXPECT_EQ(readScreenPixel(x, 1), 12) << x;
    // ...and when the byte itself was read first, they keep their own.
    for (int x = 0; x < 8; ++x) writeScreenPixel(x, 1, 3);
    (void)readVideo(A000, 80);
    writeVideo(A000, 80, 12);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(readScreenPixel(x, 1), 3) << x;
    for (int x = 4; x < 8; ++x) EXPECT_EQ(readScreenPixel(x, 1), 12) << x;
}

TEST_F(Planar, WriteModeZeroRegisters) {
    struct Case {
        const char* name;
        uint8_t start;  // colour of the 8 pixels before
        uint8_t setReset, enable, rotateFunction, mask, mapMask, value;
        uint8_t left4, right4;  // colours of the left and right halves after
    };
    // In rotateFunction the low three bits are the rotate count, and 0x08, 0x10 and 0x18 choose
    // and, or and exclusive-or with the latches. Exclusive-or: all planes get 0xFF, so 5 becomes 5
    // ^ 15 = 10. Rotate by 4: 0x0F turns into 0xF0, so the left half is lit. Two planes only:
    // set/reset feeds planes 0 and 1, the value 0 feeds the others, which gives colour 3.
    const Case cases[] = {
        {"plain copy of a byte to all planes", 0, 0, 0, 0x00, 0xFF, 0x0F, 0xF0, 15, 0},
        {"set/reset colour through the mask", 6, 9, 0x0F, 0x00, 0xF0, 0x0F, 0x00, 9, 6},
        {"set/reset on two planes only", 0, 0x0F, 0x03, 0x00, 0xFF, 0x0F, 0x00, 3, 3},
        {"map mask keeps other planes", 6, 0, 0, 0x00, 0xFF, 0x01, 0xFF, 7, 7},
        {"exclusive-or with the latches", 5, 0, 0, 0x18, 0xFF, 0x0F, 0xFF, 10, 10},
        {"and with the latches", 7, 0, 0, 0x08, 0xFF, 0x0F, 0x0F, 0, 7},
        {"or with the latches", 1, 0, 0, 0x10, 0xFF, 0x0F, 0xF0, 15, 1},
        {"rotate by 4", 0, 0, 0, 0x04, 0xFF, 0x0F, 0x0F, 15, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int x = 0; x < 8; ++x) writeScreenPixel(x, 0, c.start);
        setGc(5, 0);
        setGc(0, c.setReset);
        setGc(1, c.enable);
        setGc(3, c.rotateFunction);
        setGc(8, c.mask);
        setMapMask(c.mapMask);
        (void)readVideo(A000, 0);
        // The read just before this has loaded the latches with the start colour. The masked bits
        // and the three logical functions take their old pixels from there, not from memory.
        writeVideo(A000, 0, c.value);
        for (int x = 0; x < 4; ++x) EXPECT_EQ(readScreenPixel(x, 0), c.left4) << x;
        for (int x = 4; x < 8; ++x) EXPECT_EQ(readScreenPixel(x, 0), c.right4) << x;
        setGc(0, 0);
        setGc(1, 0);
        setGc(3, 0);
        setMapMask(0x0F);
    }
}

TEST_F(Planar, ReadsThroughTheReadMapAndTheColourCompare) {
    // Pixels 0..7 in colours 0, 1, 2, ... 7.
    for (int x = 0; x < 8; ++x) writeScreenPixel(x, 0, static_cast<uint8_t>(x));
    // Byte p collects bit p of the eight colours, with pixel 0 in bit 7. Bit 0 of the colours 0 to
    // 7 runs 0, 1, 0, 1 and so on, which is 0x55; bit 3 is never set, so plane 3 reads 0.
    const uint8_t planeBytes[] = {0x55, 0x33, 0x0F, 0x00};
    for (uint8_t p = 0; p < 4; ++p) {
        setGc(4, p);
        EXPECT_EQ(readVideo(A000, 0), planeBytes[p]) << int(p);
    }
    setGc(5, 0x08);  // read mode 1
    // In read mode 1 a result bit is set where the pixel's colour matches register 2. Pixel 6 is
    // bit 7 - 6 = 1, hence 0x02. Register 7 then names the planes that take part: with 0x03 only
    // the low two bits count, and colours 2 and 6 agree in them.
    setGc(2, 6);
    EXPECT_EQ(readVideo(A000, 0), 0x02);  // only pixel 6 has colour 6
    setGc(7, 0x03);                       // compare planes 0 and 1 only: colours 2 and 6
    EXPECT_EQ(readVideo(A000, 0), 0x22);
    setGc(5, 0);
    setGc(7, 0x0F);
    setGc(4, 0);
}

TEST_F(Planar, RegistersReadBackAndOtherSegmentsAreInert) {
    setGc(8, 0x5A);
    outPort(GC_INDEX_PORT, 8);
    EXPECT_EQ(inPort(GC_DATA_PORT), 0x5A);
    // The generation number tells whether the picture memory has been written. The write to
    // segment B800 must leave it alone, the later one inside the planes must raise it.
    const uint64_t before = videoGeneration();
    writeVideo(0xB800, 0, 0xFF);
    EXPECT_EQ(videoGeneration(), before);
    EXPECT_EQ(readScreenPixel(0, 0), 0);
    // Every 16-bit offset is inside the planes.
    setGc(8, 0xFF);
    // The picture uses only the first 80 * 480 = 38400 bytes, so offset 0xFFFF is off the screen,
    // yet it is still plane memory and counts as a change.
    writeVideo(A000, 0xFFFF, 0xFF);
    (void)readVideo(A000, 0xFFFF);
    EXPECT_GT(videoGeneration(), before);
}

TEST_F(Planar, ScanOutPutsBitSevenLeftmost) {
    setGc(8, 0xFF);
    writeVideo(A000, 0, 0x80);              // write mode 0: pixel 0 lit in all planes
    // 80 * 479 + 79 = 38399 is the last visible byte, and its bit 0 is pixel 639 of row 479.
    writeVideo(A000, 80 * 479 + 79, 0x01);  // the bottom-right pixel
    writeScreenPixel(300, 200, 6);
    const IndexedFrame f = scanOut();
    ASSERT_EQ(f.width, 640);
    ASSERT_EQ(f.height, 480);
    EXPECT_FALSE(f.monochrome);
    EXPECT_EQ(f.pixels[0], 15);
    EXPECT_EQ(f.pixels[1], 0);
    EXPECT_EQ(f.pixels[639 + 479 * 640], 15);
    EXPECT_EQ(f.pixels[638 + 479 * 640], 0);
    EXPECT_EQ(f.pixels[300 + 200 * 640], 6);
    // Counting every lit pixel catches stray ones that the single checks above would not see.
    std::size_t lit = 0;
    for (uint8_t v : f.pixels) lit += v != 0;
    EXPECT_EQ(lit, 3u);
}

// Copying the bytes fixes their order in memory, red first, whatever the host's byte order. The
// number itself differs: blue 0xAA reads as 0xFFAA0000 on a little-endian host.
uint32_t rgbaOf(uint8_t r, uint8_t g, uint8_t b) {
    const uint8_t bytes[4] = {r, g, b, 0xFF};
    uint32_t w;
    std::memcpy(&w, bytes, 4);
    return w;
}

TEST_F(Planar, ColoursForTheWindowAreRgbaBytes) {
    // The first 16 pixels of row 0 take the colours 0 to 15, so rgba[c] below is the window's form
    // of colour c.
    for (int c = 0; c < 16; ++c) writeScreenPixel(c, 0, static_cast<uint8_t>(c));
    const IndexedFrame f = scanOut();
    std::vector<uint32_t> rgba;
    toRgba(f, rgba);
    ASSERT_EQ(rgba.size(), 640u * 480u);
    EXPECT_EQ(rgba[0], rgbaOf(0, 0, 0));
    EXPECT_EQ(rgba[1], rgbaOf(0, 0, 0xAA));
    EXPECT_EQ(rgba[4], rgbaOf(0xAA, 0, 0));
    EXPECT_EQ(rgba[6], rgbaOf(0xAA, 0x55, 0));  // brown, not dark yellow
    EXPECT_EQ(rgba[14], rgbaOf(0xFF, 0xFF, 0x55));
    EXPECT_EQ(rgba[15], rgbaOf(0xFF, 0xFF, 0xFF));
    for (int c = 0; c < 16; ++c) {
        // A palette entry holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; the
        // opaque fourth byte is added by the conversion.
        const uint32_t rgb = standardPalette()[static_cast<std::size_t>(c)];
        EXPECT_EQ(rgba[static_cast<std::size_t>(c)],
                  rgbaOf(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)));
    }
}

TEST(Video, MonochromeFrame) {
    resetMachine(Adapter::Hercules);
    ModeInfo m;
    m.width = 720;
    m.height = 348;
    m.surface = Surface::Chunky;
    m.monochrome = true;
    m.colourMask = 1;
    enterGraphicsMode(m);
    // The colours 9, 4 and 2 are all scanned out as 1. Any of them lights the pixel, not just one
    // with bit 0 set: 4 & 1 and 2 & 1 would be 0 and leave it dark.
    writeScreenPixel(719, 347, 9);
    writeScreenPixel(1, 0, 0);
    xorScreenPixel(2, 0, 4);
    // Both ends belong to the span: pixels 10 to 12 are lit, while 9 and 13 stay dark.
    fillScreenSpan(10, 12, 5, 2);
    const IndexedFrame f = scanOut();
    EXPECT_TRUE(f.monochrome);
    EXPECT_EQ(f.pixels[719 + 347 * 720], 1);
    EXPECT_EQ(f.pixels[2], 1);
    EXPECT_EQ(f.pixels[1], 0);
    EXPECT_EQ(f.pixels[9 + 5 * 720], 0);
    EXPECT_EQ(f.pixels[10 + 5 * 720], 1);
    EXPECT_EQ(f.pixels[12 + 5 * 720], 1);
    EXPECT_EQ(f.pixels[13 + 5 * 720], 0);
    std::vector<uint32_t> rgba;
    toRgba(f, rgba);
    EXPECT_EQ(rgba[2], rgbaOf(0xC0, 0xFF, 0xC0));
    EXPECT_EQ(rgba[1], rgbaOf(0, 0, 0));
    // The planar memory is not this adapter's.
    writeVideo(A000, 0, 0xFF);
    EXPECT_EQ(readScreenPixel(0, 0), 0);
}

TEST_F(Planar, SpansAndXorMatchSinglePixels) {
    struct Span {
        int x0, x1;
    };
    // The spans cover one pixel, part of a byte, a byte boundary, a whole byte, several bytes, and
    // both screen edges. The last two must be clipped, -10..2 to 0..2 and 630..700 to 630..639.
    const Span spans[] = {{0, 0}, {3, 5}, {7, 8}, {0, 7}, {5, 30}, {-10, 2}, {630, 700}};
    for (const Span& sp : spans) {
        SCOPED_TRACE(testing::Message() << sp.x0 << ".." << sp.x1);
        fillScreenSpan(0, 639, 3, 9);
        fillScreenSpan(sp.x0, sp.x1, 3, 6);
        for (int x = 0; x < 640; ++x)
            ASSERT_EQ(readScreenPixel(x, 3), (x >= sp.x0 && x <= sp.x1) ? 6 : 9) << x;
        // Pixel 4 holds 6 or 9 here, depending on the span. Exclusive-or with 6 gives 0 inside it
        // and 9 ^ 6 = 15 outside.
        xorScreenPixel(4, 3, 6);
        EXPECT_EQ(readScreenPixel(4, 3), (4 >= sp.x0 && 4 <= sp.x1) ? 0 : (9 ^ 6));
    }
    EXPECT_EQ(readScreenPixel(0, 2), 0);
    // A span up to 700 that was not clipped would run on into the start of row 4.
    EXPECT_EQ(readScreenPixel(0, 4), 0);
}

TEST(Video, ResetStartsWithoutAPicture) {
    resetMachine(Adapter::VGA);
    enterGraphicsMode(planar640x480());
    writeScreenPixel(1, 1, 3);
    leaveGraphicsMode();
    EXPECT_FALSE(inGraphicsMode());
    EXPECT_EQ(scanOut().pixels[641], 3);  // text mode keeps the last picture
    const uint64_t g = videoGeneration();
    resetMachine(Adapter::EGA);
    // Only a different number is asked for, not a greater one, so that whoever compares
    // generations notices the reset.
    EXPECT_NE(videoGeneration(), g);
    EXPECT_EQ(machineAdapter(), Adapter::EGA);
    const IndexedFrame f = scanOut();
    EXPECT_EQ(f.width, 0);
    EXPECT_TRUE(f.pixels.empty());
    enterGraphicsMode(planar640x480());
    // Entering a mode after the reset shows cleared memory: the 3 written to this pixel earlier
    // must not come back.
    EXPECT_EQ(readScreenPixel(1, 1), 0);
}

// --- the bitmap font file -------------------------------------------------------------------

TEST(FontFile, HoldsTwoHundredFiftySixGlyphsOfFourteenRows) {
    // The font is looked up from this source file's own path, three directories up and then into
    // data.
    const auto path =
        std::filesystem::path(__FILE__).parent_path() / ".." / ".." / ".." / "data" / "FONTS.FNT";
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    // 256 glyphs of 14 rows, one byte to a row, make 3584 bytes.
    ASSERT_EQ(bytes.size(), 3584u);
    // Counts the set bits of one glyph. Glyphs follow each other in code order, so 0x86 starts at
    // byte 134 * 14 = 1876. The limits below are loose: they show that the glyph is drawn at its
    // code page 866 place, not what shape it has.
    auto ink = [&](int code) {
        int n = 0;
        for (int r = 0; r < 14; ++r)
            n += std::popcount(bytes[static_cast<std::size_t>(code * 14 + r)]);
        return n;
    };
    EXPECT_EQ(ink(' '), 0);
    EXPECT_GT(ink('A'), 10);
    EXPECT_GT(ink(0x86), 10);  // Ж
    EXPECT_GT(ink(0xEF), 10);  // я
    EXPECT_GT(ink(0xCD), 5);   // ═
}

}  // namespace
