/*
 * Checks the registry of window frame styles, a linked list that hands out one shared object per
 * class and set of values, and the frames those styles draw. Most tests look styles up through the
 * registry, walk the list from its head to see which objects exist and in what order, and compare
 * addresses to prove sharing. Others read the heap's largest free block to see memory taken and
 * returned, or read pixels back after a draw. Tests that build a registry of their own start from
 * an empty list, while the screen's already holds the plain style of its whole window.
 */
#include "ui/windows/frame_style.h"

#include <gtest/gtest.h>

#include <typeinfo>
#include <vector>

#include "machine_fixture.h"

namespace gasbox {
namespace {

using test::MachineTest;

std::vector<FrameStyle*> listOf(const FrameStyles& styles) {
    std::vector<FrameStyle*> list;
    // New styles go in at the head, so the result runs from newest to oldest.
    for (FrameStyle* s = styles.first(); s != nullptr; s = s->next) list.push_back(s);
    return list;
}

class FrameStyleTest : public MachineTest {
  protected:
    std::vector<FrameStyle*> registryList() const { return listOf(screen->styles()); }
};

TEST_F(FrameStyleTest, StartUpLeavesOnlyTheScreenWindowsPlainStyle) {
    // Asserted first because the next lines dereference the head.
    ASSERT_EQ(registryList().size(), 1u);
    EXPECT_EQ(typeid(*screen->styles().first()), typeid(FrameStyle));
    EXPECT_EQ(screen->styles().first(), screen->whole().frameStyle);
    EXPECT_EQ(screen->styles().plain(), screen->whole().frameStyle);
}

TEST_F(FrameStyleTest, LookupsShareOneObjectPerKeyAndPutNewOnesFirst) {
    LineFrame* yellow = screen->styles().line(14);
    EXPECT_EQ(screen->styles().first(), yellow);
    EXPECT_EQ(screen->styles().line(14), yellow);
    LineFrame* blue = screen->styles().line(1);
    EXPECT_NE(blue, yellow);
    EXPECT_EQ(screen->styles().first(), blue);

    DoubleFrame* d = screen->styles().doubleLine(14, 1, 2);
    EXPECT_EQ(screen->styles().doubleLine(14, 1, 2), d);
    // The two gaps are separate parts of the key: 1, 2 and 2, 1 give different objects.
    EXPECT_NE(screen->styles().doubleLine(14, 2, 1), d);
    EXPECT_NE(screen->styles().doubleLine(13, 1, 2), d);

    // A style nobody uses stays, with count 0.
    EXPECT_EQ(yellow->refCount, 0);
    // The plain style, two line frames and three double frames; the repeated lookups added
    // nothing.
    EXPECT_EQ(registryList().size(), 6u);
}

TEST_F(FrameStyleTest, LookupsMatchTheExactClassOnly) {
    // A DoubleFrame is a LineFrame and a FrameStyle, but must not be found as either.
    FrameStyles styles;  // empty: only what this test makes
    // Made first on purpose: a lookup that accepted derived classes would then find this object
    // when asked for line(14) or plain().
    DoubleFrame* d = styles.doubleLine(14, 0, 0);
    LineFrame* l = styles.line(14);
    EXPECT_NE(static_cast<FrameStyle*>(l), static_cast<FrameStyle*>(d));
    EXPECT_EQ(typeid(*l), typeid(LineFrame));
    FrameStyle* p = styles.plain();
    EXPECT_NE(p, static_cast<FrameStyle*>(l));
    EXPECT_NE(p, static_cast<FrameStyle*>(d));
    EXPECT_EQ(typeid(*p), typeid(FrameStyle));
    EXPECT_EQ(listOf(styles), (std::vector<FrameStyle*>{p, l, d}));
    for (FrameStyle* style : {p, static_cast<FrameStyle*>(l), static_cast<FrameStyle*>(d)})
        styles.destroy(style, true);
}

TEST_F(FrameStyleTest, WidthsOfEachClass) {
    struct Case {
        FrameStyle* style;
        int16_t top, bottom, left, right;
    };
    const Case cases[] = {
        {screen->styles().plain(), 0, 0, 0, 0},
        {screen->styles().line(3), 1, 1, 1, 1},
        {screen->styles().doubleLine(3, 1, 1), 3, 3, 3, 3},
        {screen->styles().doubleLine(3, 4, 0), 2, 2, 6, 6},
        {screen->styles().doubleLine(3, 254, 253), 255, 255, 0, 0},  // 8-bit: 254 + 2 wraps to 0
    };
    // The first gap sets left and right, the second top and bottom, each plus 2 for the two lines:
    // gaps 4 and 0 give 6 and 2.
    for (const Case& c : cases) {
        EXPECT_EQ(c.style->topWidth(), c.top);
        EXPECT_EQ(c.style->bottomWidth(), c.bottom);
        EXPECT_EQ(c.style->leftWidth(), c.left);
        EXPECT_EQ(c.style->rightWidth(), c.right);
    }
    // Built directly, not through a registry, so the test deletes it itself.
    auto* gap = new GapFrame(5, 4);
    EXPECT_EQ(gap->topWidth(), 1);
    EXPECT_EQ(gap->bottomWidth(), 1);
    EXPECT_EQ(gap->leftWidth(), 4);
    EXPECT_EQ(gap->rightWidth(), 4);
    delete gap;
}

TEST_F(FrameStyleTest, DestroyUnlinksHeadMiddleAndTail) {
    struct Case {
        const char* name;
        int victim;  // index in the registry list, 0 = head
    };
    // Creation order 1, 2, 3 gives the list 3, 2, 1, so index 0 is the style made last.
    for (const Case c : {Case{"head", 0}, Case{"middle", 1}, Case{"tail", 2}}) {
        SCOPED_TRACE(c.name);
        FrameStyles styles;
        styles.line(1);
        styles.line(2);
        styles.line(3);
        std::vector<FrameStyle*> before = listOf(styles);
        ASSERT_EQ(before.size(), 3u);
        FrameStyle* victim = before[static_cast<std::size_t>(c.victim)];
        // The expected list is the old one minus the victim, whose pointer was taken before the
        // erase; the survivors must keep their order.
        before.erase(before.begin() + c.victim);
        styles.destroy(victim, true);
        EXPECT_EQ(listOf(styles), before);
        for (FrameStyle* left : before) styles.destroy(left, true);
    }
}

TEST_F(FrameStyleTest, DestroyOfAStyleOutsideTheRegistryChangesNothing) {
    FrameStyles other;
    FrameStyle* stray = other.line(7);
    FrameStyles styles;
    LineFrame* a = styles.line(1);
    LineFrame* b = styles.line(2);
    styles.destroy(stray, true);
    // The stray is linked only in the other registry, so a search here meets b and a without a
    // match and must leave both links alone.
    EXPECT_EQ(listOf(styles), (std::vector<FrameStyle*>{b, a}));
    FrameStyles empty;
    empty.destroy(a, true);  // empty registry: nothing to unlink
    EXPECT_EQ(empty.first(), nullptr);
    empty.destroy(b, true);
}

TEST_F(FrameStyleTest, StylesLiveOnTheProgramsHeap) {
    const uint32_t before = platform::largestFreeBlock();
    DoubleFrame* d = screen->styles().doubleLine(9, 1, 1);
    EXPECT_LT(platform::largestFreeBlock(), before);
    screen->styles().destroy(d, true);
    // Equality needs the whole object given back: a release of too few bytes would leave the block
    // smaller.
    EXPECT_EQ(platform::largestFreeBlock(), before);
}

TEST_F(FrameStyleTest, DestroyWithoutReleaseOnlyUnlinks) {
    const uint32_t before = platform::largestFreeBlock();
    LineFrame* l = screen->styles().line(9);
    const uint32_t held = platform::largestFreeBlock();
    screen->styles().destroy(l, false);
    EXPECT_EQ(screen->styles().first(), screen->whole().frameStyle);
    EXPECT_EQ(platform::largestFreeBlock(), held);
    // The style is unlinked but still allocated, so the test returns it by hand, with the size of
    // the class that was created.
    platform::heapFree(l, sizeof(LineFrame));
    EXPECT_EQ(platform::largestFreeBlock(), before);
}

TEST_F(FrameStyleTest, AspectGapOnSquarePixelsEqualsTheGap) {
    const gfx::AspectRatio aspect = gfx::aspectRatio();
    ASSERT_EQ(aspect.x, aspect.y);
    DoubleFrame* viaAspect = screen->styles().doubleLineAspect(14, 1, gfx::aspectRatio());
    // With equal aspect values the scaled gap is the gap itself, so the plain lookup with 1 and 1
    // must find the same object.
    EXPECT_EQ(screen->styles().doubleLine(14, 1, 1), viaAspect);
    EXPECT_EQ(viaAspect->vWidth, 3);
    EXPECT_EQ(screen->styles().doubleLineAspect(14, 200, gfx::aspectRatio())->vWidth, 202);
}

class FrameStyleEgaTest : public MachineTest {
  protected:
    platform::Adapter adapter() const override { return platform::Adapter::EGA; }
    // Graphics stay off at set-up so that the test can choose the mode with non-square pixels
    // itself.
    bool startsGraphics() const override { return false; }
};

TEST_F(FrameStyleEgaTest, AspectGapRoundsTheScaledGap) {
    ASSERT_EQ(gfx::initGraphics({gfx::DRIVER_EGA, gfx::MODE_EGA_LO}).result, gfx::GR_OK);
    const gfx::AspectRatio aspect = gfx::aspectRatio();
    // 640 x 200 on a 4:3 screen: pixels 0.4167 as wide as high.
    ASSERT_EQ(aspect.x, 4167);
    ASSERT_EQ(aspect.y, 10000);
    FrameStyles styles;
    struct Case {
        uint8_t gap, gapY;
    };
    // gapY = (gap * 4167 + 2083) div 10000: half of xasp is added, not half of yasp.
    const Case cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {7, 3}, {12, 5}, {100, 41}, {255, 106}};
    // Only gap 100 tells the two roundings apart: 416700 + 2083 gives 41, while adding 5000 would
    // give 42. Gap 255 needs more than 16 bits, as 255 * 4167 is 1062585.
    for (const Case c : cases) {
        SCOPED_TRACE(int(c.gap));
        DoubleFrame* d = styles.doubleLineAspect(14, c.gap, aspect);
        // The cast follows the 8-bit width: gap 255 plus 2 wraps to 1. The vertical width peaks at
        // 108 and needs none.
        EXPECT_EQ(d->hWidth, static_cast<uint8_t>(c.gap + 2));
        EXPECT_EQ(d->vWidth, c.gapY + 2);
        // The style is keyed by the computed gap, not by the aspect ratio, so asking for that gap
        // directly shares the object.
        EXPECT_EQ(styles.doubleLine(14, c.gap, c.gapY), d);
    }
}

// The inner rectangle 10..20 with gaps 1 and 1: inner line on 9 and 21, outer line on 7 and
// 23, the rows and columns 8 and 22 untouched.
TEST_F(FrameStyleTest, DoubleFrameDrawsTwoRectanglesWithTheGapUntouched) {
    // A background other than 14 makes every pixel the frame must not touch checkable.
    paintScreen(0, 0, 40, 40, 3);
    screen->select(screen->whole());
    DoubleFrame* d = screen->styles().doubleLine(14, 1, 1);
    d->draw(10, 20, 10, 20);
    auto onRing = [](int x, int y, int lo, int hi) {
        // Without this bound, x == lo would match the whole column and not just the square's side.
        const bool inside = x >= lo && x <= hi && y >= lo && y <= hi;
        return inside && (x == lo || x == hi || y == lo || y == hi);
    };
    for (int y = 0; y <= 40; ++y) {
        for (int x = 0; x <= 40; ++x) {
            const uint8_t expected = (onRing(x, y, 9, 21) || onRing(x, y, 7, 23)) ? 14 : 3;
            ASSERT_EQ(pixel(x, y), expected) << "at " << x << "," << y;
        }
    }
    // Drawing changes shared graphics state: the colour stays at the frame's and the current point
    // ends on the outer rectangle's top left corner.
    EXPECT_EQ(gfx::colour(), 14);
    EXPECT_EQ(gfx::currentX(), 7);
    EXPECT_EQ(gfx::currentY(), 7);
}

TEST_F(FrameStyleTest, FrameLinesUseTheWriteModeInForce) {
    paintScreen(0, 0, 40, 40, 6);
    screen->select(screen->whole());
    gfx::setWriteMode(gfx::XOR_WRITE);
    screen->styles().line(6)->draw(10, 20, 10, 20);
    // Put back at once, so that exclusive-or does not carry over into later drawing.
    gfx::setWriteMode(gfx::COPY_WRITE);
    // Colour 6 exclusive-or 6: the sides go dark instead of being painted over.
    EXPECT_EQ(pixel(15, 9), 0);
    // The samples sit mid-side, away from the corners, where two sides meet and a pixel drawn
    // twice would turn back to 6.
    EXPECT_EQ(pixel(21, 15), 0);
    EXPECT_EQ(pixel(15, 21), 0);
    EXPECT_EQ(pixel(9, 15), 0);
    EXPECT_EQ(pixel(15, 15), 6);
}

}  // namespace
}  // namespace gasbox
