/*
 * Draws small indexed frames through the scaler into a 32-bit surface in plain memory, then checks
 * both the pixels and the bands of rows it reports as redrawn. A target is set first and frames
 * are passed to update after that. Each update is measured against the frame before it, so the
 * order of calls within a test matters. The expected pixels are worked out separately in
 * expectPicture, and the border value shows any write outside the picture.
 */
#include "platform/sdl/frame_scaler.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::FrameScaler;
using platform::IndexedFrame;
using platform::Placement;

constexpr uint32_t INK = 0xC0FFC0;
constexpr uint32_t BORDER = 0xDEADBEEF;  // what the letterbox holds before and after

// The 16 values are all different, and none equals INK or BORDER. The added 1 keeps colour 0 apart
// from a zeroed pixel: it is 0x000001, and colour 2 is 0x202021.
std::array<uint32_t, 16> colours() {
    std::array<uint32_t, 16> c{};
    for (int i = 0; i < 16; ++i)
        c[static_cast<std::size_t>(i)] = 0x101010u * static_cast<uint32_t>(i) + 1;
    return c;
}

// The row number i / w is added because i * 7 alone repeats every 16 pixels. In a frame 16 wide
// all rows would then be alike, and a row drawn in the wrong place would go unnoticed.
IndexedFrame frame(int w, int h, bool mono = false) {
    IndexedFrame f;
    f.width = w;
    f.height = h;
    f.monochrome = mono;
    f.pixels.resize(static_cast<std::size_t>(w * h));
    for (int i = 0; i < w * h; ++i)
        f.pixels[static_cast<std::size_t>(i)] = static_cast<uint8_t>((i * 7 + i / w) % 16);
    return f;
}

// The pitch counts pixels, not bytes, and may exceed the width. The scaler draws straight into px,
// so the vector must not be resized while it is the target.
struct Surface {
    int width, height, pitch;
    std::vector<uint32_t> px;
    Surface(int w, int h, int p)
        : width(w), height(h), pitch(p), px(static_cast<std::size_t>(p * h), BORDER) {}
    uint32_t at(int x, int y) const { return px[static_cast<std::size_t>(y * pitch + x)]; }
};

// Every surface pixel inside the placement shows its nearest frame pixel; the rest is untouched.
void expectPicture(const Surface& s, const IndexedFrame& f, const Placement& p, const char* what) {
    const auto c = colours();
    int wrong = 0;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            uint32_t want = BORDER;
            if (x >= p.x && x < p.x + p.width && y >= p.y && y < p.y + p.height) {
                // Integer division rounds down to the nearest frame pixel. With a 16 x 10 frame
                // placed at (4, 2) in 32 x 20, surface pixel (7, 5) comes from row 3 * 10 / 20 = 1
                // and column 3 * 16 / 32 = 1, which is index 17.
                const uint8_t i = f.pixels[static_cast<std::size_t>(
                    ((y - p.y) * f.height / p.height) * f.width + (x - p.x) * f.width / p.width)];
                want = f.monochrome ? (i ? INK : c[0]) : c[i & 15];
            }
            // All wrong pixels are counted, but only the first three are printed.
            if (s.at(x, y) != want && ++wrong <= 3)
                ADD_FAILURE() << what << " at " << x << "," << y;
        }
    EXPECT_EQ(wrong, 0) << what;
}

TEST(FrameScaler, WholeFactorsAndLetterbox) {
    struct Case {
        const char* what;
        int fw, fh, sw, sh, pitch;
        Placement place;
        // The placement is given, not computed by the scaler. In the second case 16 x 10 doubled
        // is 32 x 20, and a 40 x 24 surface leaves margins of 4 and 2.
        bool mono;
    } cases[] = {
        {"scale 1, surface of the picture's size", 16, 10, 16, 10, 16, {0, 0, 16, 10}, false},
        {"scale 2 centred, wider pitch", 16, 10, 40, 24, 48, {4, 2, 32, 20}, false},
        {"2 across, 5 down (640 x 200 shape)", 16, 4, 32, 20, 32, {0, 0, 32, 20}, false},
        {"monochrome: 0 dark, the rest in the ink", 8, 6, 24, 18, 24, {4, 3, 16, 12}, true},
        {"window smaller than the picture: shrunk", 16, 10, 8, 5, 8, {0, 0, 8, 5}, false},
    };
    for (const Case& c : cases) {
        Surface s(c.sw, c.sh, c.pitch);
        FrameScaler scaler;
        scaler.setTarget(s.px.data(), s.pitch, s.width, s.height, c.place, colours(), INK);
        const IndexedFrame f = frame(c.fw, c.fh, c.mono);
        const auto& bands = scaler.update(f);
        // A first update has nothing to compare with, so it reports the whole placement as one
        // band; bottom is the row after the last.
        ASSERT_EQ(bands.size(), 1u) << c.what;
        EXPECT_EQ(bands[0].top, c.place.y) << c.what;
        EXPECT_EQ(bands[0].bottom, c.place.y + c.place.height) << c.what;
        expectPicture(s, f, c.place, c.what);
    }
}

TEST(FrameScaler, OnlyChangedRowsAreDrawnAndReported) {
    Surface s(32, 20, 32);
    FrameScaler scaler;
    const Placement place{0, 0, 32, 20};
    scaler.setTarget(s.px.data(), s.pitch, s.width, s.height, place, colours(), INK);
    IndexedFrame f = frame(16, 10);
    scaler.update(f);
    EXPECT_TRUE(scaler.update(f).empty()) << "an unchanged frame sends nothing";

    // Rows 2, 3 and 7 change: two bands of window rows, 4..8 and 14..16.
    f.pixels[2 * 16 + 5] ^= 1;
    f.pixels[3 * 16 + 0] ^= 2;
    f.pixels[7 * 16 + 15] ^= 3;
    // The border value is planted in a pixel of frame row 0, which has not changed. It survives
    // only if that row is left alone.
    s.px[0] = BORDER;  // an unchanged row is not drawn again
    const auto bands = scaler.update(f);
    // Each frame row covers two window rows. Rows 2 and 3 touch and merge into 4..8, while row 7
    // gives 14..16 by itself.
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_EQ(bands[0].top, 4);
    EXPECT_EQ(bands[0].bottom, 8);
    EXPECT_EQ(bands[1].top, 14);
    EXPECT_EQ(bands[1].bottom, 16);
    EXPECT_EQ(s.px[0], BORDER);
    // The planted pixel gets its proper colour back, or the check of the whole picture would fail
    // on it.
    s.px[0] = colours()[f.pixels[0]];
    expectPicture(s, f, place, "after the change");

    // Invalidated (an exposed window): everything again.
    scaler.invalidate();
    const auto all = scaler.update(f);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].bottom - all[0].top, 20);
}

TEST(FrameScaler, AnotherModeRedrawsEverything) {
    Surface s(40, 40, 40);
    FrameScaler scaler;
    scaler.setTarget(s.px.data(), s.pitch, s.width, s.height, {0, 0, 32, 20}, colours(), INK);
    scaler.update(frame(16, 10));
    // Same pixels, a monochrome frame of the same size: the colours differ, so all is drawn.
    IndexedFrame mono = frame(16, 10, true);
    const auto bands = scaler.update(mono);
    ASSERT_EQ(bands.size(), 1u);
    expectPicture(s, mono, {0, 0, 32, 20}, "monochrome after colour");
    // A frame with fewer pixels than its size says draws nothing.
    IndexedFrame bad = frame(16, 10);
    // Ten pixels are left where 16 * 10 = 160 are needed; the scaler must notice this and not read
    // past the end.
    bad.pixels.resize(10);
    EXPECT_TRUE(scaler.update(bad).empty());
}

}  // namespace
