/*
 * Drives windows through creation, opening, selection, clearing, closing and destruction on the
 * emulated VGA screen, and checks the steps by pixels, flags, viewport, current window and free
 * heap. Creation makes a record that holds one count on its frame style and draws nothing. Opening
 * saves the background if asked, draws and makes the window current; closing restores, blanks or
 * keeps the pixels and passes a lost current place to the whole-screen window. A style leaves the
 * registry when its last window is destroyed. Tests that need a fresh machine for each round call
 * restart first.
 */
#include "ui/windows/window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine_fixture.h"
#include "platform/machine/machine.h"
#include "ui/windows/exit_codes.h"

namespace gasbox {
namespace {

using test::exitCodeOf;
using test::MachineTest;

bool sameScreen(const platform::IndexedFrame& a, const platform::IndexedFrame& b) {
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

bool inRect(int x, int y, int x1, int y1, int x2, int y2) {
    return x >= x1 && x <= x2 && y >= y1 && y <= y2;
}

// The style is only compared, not dereferenced, so a pointer to a freed style can be asked about,
// as long as no new style has been made that could have received the same address.
bool styleInRegistry(const FrameStyles& styles, const FrameStyle* style) {
    for (FrameStyle* s = styles.first(); s != nullptr; s = s->next)
        if (s == style) return true;
    return false;
}

class WindowTest : public MachineTest {
  protected:
    // The machine is reset before the screen is built on it; the console is emptied because tests
    // compare its whole text.
    void restart() {
        platform::resetMachine(platform::Adapter::VGA);
        console.clear();
        screen.emplace();
    }
    // Exactly one window carries WF_CURRENT, and it is the screen's current one.
    void expectOneCurrent(const std::vector<Window*>& windows) {
        // The list has to include the whole-screen window, which holds the mark when no other
        // does, and no destroyed window, since the flags of each entry are read.
        int marked = 0;
        for (Window* w : windows) {
            if ((w->flags & WF_CURRENT) != 0) {
                ++marked;
                EXPECT_EQ(w, &screen->current());
            }
        }
        EXPECT_EQ(marked, 1);
    }
    static void expectViewportIsInnerOf(const Window& w) {
        const gfx::ViewportSettings vp = gfx::viewport();
        EXPECT_EQ(vp.left, w.innerLeft);
        EXPECT_EQ(vp.top, w.innerTop);
        EXPECT_EQ(vp.right, w.innerRight);
        EXPECT_EQ(vp.bottom, w.innerBottom);
        EXPECT_TRUE(vp.clip);
    }
};

// Outer rectangle of the window the flag tests use, on a patterned part of the screen.
constexpr int16_t OX1 = 100, OX2 = 140, OY1 = 50, OY2 = 80;

TEST_F(WindowTest, EveryFlagCombinationThroughOpenCloseAndDestroy) {
    // Bit 2 is save, bit 1 fill and bit 0 clear, so 5 means a saved background and clearing on
    // close without a fill.
    for (int bits = 0; bits < 8; ++bits) {
        const bool save = (bits & 4) != 0, fill = (bits & 2) != 0, clear = (bits & 1) != 0;
        SCOPED_TRACE("save " + std::to_string(save) + " fill " + std::to_string(fill) +
                     " clearOnClose " + std::to_string(clear));
        restart();
        // The pattern reaches 20 pixels past the window on every side, so that drawing outside the
        // frame would show too.
        paintPattern(80, 30, 160, 100);
        const platform::IndexedFrame before = platform::scanOut();
        // Measured before the style is requested, so the last check covers the bytes of style and
        // record alike.
        const uint32_t heapBefore = platform::largestFreeBlock();

        Window* w = nullptr;
        LineFrame* style = screen->styles().line(14);
        w = createWindow(
            Rect{OX1, OX2, OY1, OY2}, style, 2,
            WindowOptions{.fill = fill, .saveBackground = save, .clearOnClose = clear});
        // The bits that come from the options; opening adds WF_OPEN and WF_CURRENT to them and
        // closing takes both away again.
        const uint8_t fixed = (save ? WF_SAVE_BACKGROUND : 0) | (fill ? WF_FILL : 0) |
                              (clear ? WF_CLEAR_ON_CLOSE : 0);
        EXPECT_EQ(w->flags, fixed);
        EXPECT_EQ(style->refCount, 1);
        EXPECT_TRUE(sameScreen(platform::scanOut(), before)) << "creating draws nothing";

        screen->open(*w);
        EXPECT_EQ(w->flags, fixed | WF_OPEN | WF_CURRENT);
        expectOneCurrent({&screen->whole(), w});
        expectViewportIsInnerOf(*w);
        for (int y = 30; y <= 100; ++y) {
            for (int x = 80; x <= 160; ++x) {
                const uint8_t old = before.pixels[std::size_t(y * before.width + x)];
                // With the one-pixel line frame, (100, 60) is frame and turns 14, (101, 60) is
                // inside and turns 2 when filled, and (99, 60) keeps the pattern. Without a fill
                // the inside keeps it as well.
                uint8_t expected = old;
                if (!inRect(x, y, OX1 + 1, OY1 + 1, OX2 - 1, OY2 - 1) &&
                    inRect(x, y, OX1, OY1, OX2, OY2)) {
                    expected = 14;  // the frame on the outer edge
                } else if (fill && inRect(x, y, OX1 + 1, OY1 + 1, OX2 - 1, OY2 - 1)) {
                    expected = 2;
                }
                ASSERT_EQ(pixel(x, y), expected) << "open, at " << x << "," << y;
            }
        }
        const platform::IndexedFrame opened = platform::scanOut();

        screen->close(*w);
        EXPECT_EQ(w->flags, fixed);
        EXPECT_EQ(&screen->current(), &screen->whole());
        expectOneCurrent({&screen->whole(), w});
        expectViewportIsInnerOf(screen->whole());
        // Saving is asked first because it wins over clearing: with both options the pattern
        // returns and nothing is blanked.
        if (save) {
            EXPECT_TRUE(sameScreen(platform::scanOut(), before)) << "background put back";
            EXPECT_EQ(w->savedBackground, nullptr);
        } else if (clear) {
            // Clearing on close blanks the outer rectangle, frame included, to colour 0, not to
            // the fill colour 2.
            for (int y = 30; y <= 100; ++y) {
                for (int x = 80; x <= 160; ++x) {
                    const uint8_t expected = inRect(x, y, OX1, OY1, OX2, OY2)
                                                 ? 0
                                                 : before.pixels[std::size_t(y * before.width + x)];
                    ASSERT_EQ(pixel(x, y), expected) << "closed, at " << x << "," << y;
                }
            }
        } else {
            EXPECT_TRUE(sameScreen(platform::scanOut(), opened)) << "the window stays visible";
        }

        const platform::IndexedFrame closed = platform::scanOut();
        screen->close(*w);
        EXPECT_EQ(w->flags, fixed);
        EXPECT_TRUE(sameScreen(platform::scanOut(), closed)) << "closing a closed window";

        screen->destroy(w);
        EXPECT_FALSE(styleInRegistry(screen->styles(), style))
            << "its last window took the style along";
        EXPECT_EQ(platform::largestFreeBlock(), heapBefore) << "record and style freed";
    }
}

TEST_F(WindowTest, DestroyingTheOpenCurrentWindowPutsTheBackgroundBack) {
    paintPattern(80, 30, 160, 100);
    const platform::IndexedFrame before = platform::scanOut();
    Window* w = screen->createAndOpen(Rect{OX1, OX2, OY1, OY2}, screen->styles().line(14), 5,
                                      WindowOptions{.fill = true, .saveBackground = true});
    ASSERT_EQ(&screen->current(), w);
    // There is no close before this: destroy itself has to restore the pixels and give the current
    // place back to the whole screen.
    screen->destroy(w);
    EXPECT_EQ(&screen->current(), &screen->whole());
    EXPECT_NE(screen->whole().flags & WF_CURRENT, 0);
    EXPECT_TRUE(sameScreen(platform::scanOut(), before));
}

TEST_F(WindowTest, SelectingAClosedWindowOpensItAndAnOpenOneDrawsNothing) {
    Window* a = nullptr;
    Window* b = nullptr;
    a = createWindow(Rect{10, 60, 10, 60}, screen->styles().line(14), 4,
                     WindowOptions{.fill = true});
    b = createWindow(Rect{40, 90, 40, 90}, screen->styles().doubleLine(3, 1, 1), 9,
                     WindowOptions{.fill = true, .saveBackground = true});

    screen->select(*a);
    EXPECT_EQ(pixel(10, 10), 14);
    EXPECT_EQ(pixel(30, 30), 4);
    EXPECT_NE(a->flags & WF_OPEN, 0);
    expectOneCurrent({&screen->whole(), a, b});

    screen->select(*b);  // over a
    EXPECT_EQ(pixel(50, 50), 9);
    expectOneCurrent({&screen->whole(), a, b});

    // Paint into a's corner that b does not cover; reselecting a must not redraw it.
    gfx::setFillStyle(gfx::SOLID_FILL, 12);
    paintScreen(20, 20, 30, 30, 12);
    // This one frame is compared after both calls below: making a current does not lift it over b,
    // so the overlap stays as b drew it.
    const platform::IndexedFrame painted = platform::scanOut();
    screen->select(*a);
    EXPECT_TRUE(sameScreen(platform::scanOut(), painted));
    expectViewportIsInnerOf(*a);
    screen->open(*b);  // open already: only made current
    EXPECT_TRUE(sameScreen(platform::scanOut(), painted));
    EXPECT_EQ(&screen->current(), b);
    expectOneCurrent({&screen->whole(), a, b});
    expectViewportIsInnerOf(*b);
}

TEST_F(WindowTest, ClosingAnotherWindowKeepsTheCurrentOne) {
    Window* a = nullptr;
    Window* b = nullptr;
    a = screen->createAndOpen(Rect{10, 60, 10, 60}, screen->styles().line(14), 4,
                              WindowOptions{.clearOnClose = true});
    b = screen->createAndOpen(Rect{100, 150, 10, 60}, screen->styles().line(14), 4,
                              WindowOptions{.clearOnClose = true});
    // Closing a blanks its rectangle while b is current, so the viewport has to be on b's inner
    // rectangle afterwards.
    screen->close(*a);
    EXPECT_EQ(&screen->current(), b);
    expectViewportIsInnerOf(*b);
    expectOneCurrent({&screen->whole(), a, b});
    screen->close(*b);
    EXPECT_EQ(&screen->current(), &screen->whole());
    expectOneCurrent({&screen->whole(), a, b});
}

TEST_F(WindowTest, ClearingPaintsTheInnerRectangleEvenOfAClosedWindow) {
    Window* a = nullptr;
    Window* b = screen->createAndOpen(Rect{200, 300, 200, 300}, screen->styles().line(14), 1, {});
    a = createWindow(Rect{10, 60, 10, 60}, screen->styles().line(14), 13, {});
    screen->clear(*a);
    // The line frame occupies 10 and 60, so the inner rectangle runs from 11 to 59. The fill
    // colour is used although the fill option is off.
    EXPECT_EQ(pixel(11, 11), 13);
    EXPECT_EQ(pixel(59, 59), 13);
    EXPECT_EQ(pixel(10, 10), 0) << "the frame area is not cleared";
    EXPECT_EQ(pixel(60, 35), 0);
    EXPECT_EQ(a->flags & WF_OPEN, 0) << "clearing does not open";
    EXPECT_EQ(&screen->current(), b);
    expectViewportIsInnerOf(*b);

    screen->clear(*b);
    EXPECT_EQ(pixel(250, 250), 1);
    EXPECT_EQ(&screen->current(), b);
    expectOneCurrent({&screen->whole(), a, b});
}

TEST_F(WindowTest, FillCoversOnlyTheInnerRectangleSoTheFrameGapKeepsTheScreen) {
    paintScreen(0, 0, 60, 60, 6);
    // A double frame is a line, a gap and a line: from the left, 7 is line, 8 gap, 9 line, and the
    // inside starts at 10. From the bottom, 23 and 21 are lines, 22 is gap and 20 is inside.
    Window* w = screen->createAndOpen(Rect{7, 23, 7, 23}, screen->styles().doubleLine(14, 1, 1), 2,
                                      WindowOptions{.fill = true});
    EXPECT_EQ(w->innerLeft, 10);
    EXPECT_EQ(w->innerBottom, 20);
    EXPECT_EQ(pixel(7, 15), 14);
    EXPECT_EQ(pixel(8, 15), 6);
    EXPECT_EQ(pixel(9, 15), 14);
    EXPECT_EQ(pixel(10, 15), 2);
    EXPECT_EQ(pixel(15, 22), 6);
}

TEST_F(WindowTest, RelativeCreationShiftsByTheCurrentInnerCorner) {
    // Gaps of 2 across and 3 down make the frame 1 + 2 + 1 = 4 pixels wide and 1 + 3 + 1 = 5 high,
    // so the two shifts differ and swapped axes would show.
    Window* host = screen->createAndOpen(Rect{100, 300, 50, 200},
                                         screen->styles().doubleLine(14, 2, 3), 0, {});
    ASSERT_EQ(host->innerLeft, 104);
    ASSERT_EQ(host->innerTop, 55);
    struct Case {
        Window* current;
        int16_t dx, dy;
    };
    for (const Case c : {Case{&screen->whole(), 0, 0}, Case{host, 104, 55}}) {
        screen->select(*c.current);
        Window* rel = nullptr;
        Window* abs = nullptr;
        rel = screen->createRelative(Rect{5, 40, 6, 30}, screen->styles().line(1), 7,
                                     WindowOptions{.saveBackground = true, .clearOnClose = true});
        // With host current, 5..40 becomes 109..144 and 6..30 becomes 61..85. The casts are needed
        // because the sums are int, and braces do not allow narrowing to int16_t.
        abs = createWindow(Rect{static_cast<int16_t>(5 + c.dx), static_cast<int16_t>(40 + c.dx),
                                static_cast<int16_t>(6 + c.dy), static_cast<int16_t>(30 + c.dy)},
                           screen->styles().line(1), 7,
                           WindowOptions{.saveBackground = true, .clearOnClose = true});
        EXPECT_EQ(rel->outerLeft, 5 + c.dx);
        EXPECT_EQ(rel->innerLeft, abs->innerLeft);
        EXPECT_EQ(rel->innerRight, abs->innerRight);
        EXPECT_EQ(rel->innerTop, abs->innerTop);
        EXPECT_EQ(rel->innerBottom, abs->innerBottom);
        EXPECT_EQ(rel->outerLeft, abs->outerLeft);
        EXPECT_EQ(rel->outerRight, abs->outerRight);
        EXPECT_EQ(rel->outerTop, abs->outerTop);
        EXPECT_EQ(rel->outerBottom, abs->outerBottom);
        EXPECT_EQ(rel->frameStyle, abs->frameStyle);
        EXPECT_EQ(rel->fillColour, abs->fillColour);
        EXPECT_EQ(rel->flags, abs->flags);
        EXPECT_EQ(&screen->current(), c.current) << "creating selects nothing";
        screen->destroy(rel);
        screen->destroy(abs);
    }
}

TEST_F(WindowTest, CreateAndOpenRelativeOpensAtTheShiftedPlace) {
    screen->createAndOpen(Rect{100, 300, 50, 200}, screen->styles().line(14), 0, {});
    // The line frame puts the first window's inner corner at (101, 51), so 10..20 lands on
    // 111..121 across and 61..71 down. The plain style has no edge, so the fill reaches the
    // corners.
    Window* pop =
        screen->createAndOpenRelative(Rect{10, 20, 10, 20}, screen->styles().plain(), 5,
                                      WindowOptions{.fill = true, .saveBackground = true});
    EXPECT_EQ(&screen->current(), pop);
    EXPECT_EQ(pixel(111, 61), 5);
    EXPECT_EQ(pixel(121, 71), 5);
    EXPECT_EQ(pixel(122, 72), 0);
    screen->destroy(pop);
    EXPECT_EQ(pixel(111, 61), 0);
    // The first window was never closed, yet the current place goes to the whole screen and not
    // back to it.
    EXPECT_EQ(&screen->current(), &screen->whole());
}

TEST_F(WindowTest, WidthAndHeightCountBothEdges) {
    struct Case {
        int16_t x1, x2, y1, y2;
        FrameStyle* (*style)(FrameStyles&);  // looked up afresh: a destroyed window may take
                                             // its style along
        int16_t width, height;
    };
    // Each size is last - first + 1 less the frame on both sides: 100..140 with a line gives 41 -
    // 2 = 39, and 0..30 with a vertical gap of 4 gives 31 - 2 * 6 = 19. The written return types
    // convert the derived style pointers to the base pointer that the field's signature demands.
    const Case cases[] = {
        {100, 100, 7, 7, [](FrameStyles& s) { return s.plain(); }, 1, 1},
        {0, 639, 0, 479, [](FrameStyles& s) { return s.plain(); }, 640, 480},
        {100, 140, 50, 80, [](FrameStyles& s) -> FrameStyle* { return s.line(14); }, 39, 29},
        {0, 20, 0, 30, [](FrameStyles& s) -> FrameStyle* { return s.doubleLine(14, 1, 4); }, 15,
         19},
        {10, 12, 10, 12, [](FrameStyles& s) -> FrameStyle* { return s.line(14); }, 1, 1},
    };
    for (const Case& c : cases) {
        Window* w = createWindow(Rect{c.x1, c.x2, c.y1, c.y2}, c.style(screen->styles()), 0, {});
        EXPECT_EQ(windowWidth(*w), c.width);
        EXPECT_EQ(windowHeight(*w), c.height);
        screen->destroy(w);
    }
}

TEST_F(WindowTest, AStyleIsMadeAnewAfterItsLastWindowIsDestroyed) {
    // New styles go to the front, so the list reads 2, 14, 1 and the style under test has a
    // neighbour on both sides.
    LineFrame* oldest = screen->styles().line(1);
    LineFrame* middle = screen->styles().line(14);
    LineFrame* head = screen->styles().line(2);
    Window* a = nullptr;
    Window* b = nullptr;
    a = createWindow(Rect{10, 50, 10, 50}, middle, 0, {});
    b = createWindow(Rect{60, 90, 10, 50}, middle, 0, {});
    EXPECT_EQ(middle->refCount, 2);
    screen->destroy(a);
    EXPECT_EQ(middle->refCount, 1);
    EXPECT_TRUE(styleInRegistry(screen->styles(), middle));
    screen->destroy(b);
    EXPECT_FALSE(styleInRegistry(screen->styles(), middle));
    EXPECT_EQ(screen->styles().first(), head);
    EXPECT_EQ(head->next, oldest);

    LineFrame* again = screen->styles().line(14);
    EXPECT_EQ(screen->styles().first(), again);
    EXPECT_EQ(again->next, head);
    // Looking a style up does not count as use; creating a window with it raises the count.
    EXPECT_EQ(again->refCount, 0);
    EXPECT_EQ(again->lineColour, 14);
}

TEST_F(WindowTest, AnImageTooLargeToSaveIsAFatalError) {
    Window* w = nullptr;
    // 640 x 480 in four planes needs far more than 64 KiB: the library answers 0.
    w = createWindow(Rect{0, 639, 0, 479}, screen->styles().plain(), 0,
                     WindowOptions{.saveBackground = true});
    ASSERT_EQ(gfx::imageSize(0, 0, 639, 479), 0);
    bool graphicsWhenWritten = true;
    platform::setConsoleSink([&](std::string_view s) {
        graphicsWhenWritten = gfx::graphicsActive();
        console += s;
    });
    EXPECT_EQ(exitCodeOf([&] { screen->open(*w); }), EXIT_FATAL_ERROR);
    EXPECT_EQ(console, "ОШИБКА: Нет памяти для окна переднего плана\n");
    EXPECT_FALSE(graphicsWhenWritten) << "graphics is left before the line is written";
}

TEST_F(WindowTest, TheFreeBlockTestIsStrict) {
    const uint16_t n = gfx::imageSize(OX1, OY1, OX2, OY2);
    ASSERT_GT(n, 0);
    struct Case {
        uint32_t heap;
        int exitCode;
    };
    // The block takes n bytes plus a 2-byte size, so n + 2 would just hold it, but open demands
    // more than that: n + 3 is the smallest heap that works. The -1 is what exitCodeOf gives when
    // nothing ended the program.
    for (const Case c :
         {Case{n + 2u, EXIT_FATAL_ERROR}, Case{n + 1u, EXIT_FATAL_ERROR}, Case{n + 3u, -1}}) {
        SCOPED_TRACE(c.heap);
        restart();
        Window* w = createWindow(Rect{OX1, OX2, OY1, OY2}, screen->styles().line(14), 0,
                                 WindowOptions{.saveBackground = true});
        // Set after the window is made, so that its record and style take nothing from the heap
        // being measured.
        platform::setHeapSize(c.heap);
        ASSERT_EQ(platform::largestFreeBlock(), c.heap);
        EXPECT_EQ(exitCodeOf([&] { screen->open(*w); }), c.exitCode);
        if (c.exitCode == -1) {
            ASSERT_NE(w->savedBackground, nullptr);
            EXPECT_EQ(w->savedBackground->size, n);
            EXPECT_EQ(console, "");
        } else {
            EXPECT_EQ(console, "ОШИБКА: Нет памяти для окна переднего плана\n");
        }
    }
}

TEST_F(WindowTest, AWindowRecordBeyondTheHeapStopsWithError203) {
    // One byte too few for the record, so the call below ends before w is assigned.
    platform::setHeapSize(sizeof(Window) - 1);
    Window* w = nullptr;
    EXPECT_EQ(exitCodeOf([&] {
                  w = createWindow(Rect{0, 10, 0, 10}, screen->styles().plain(), 0, {});
              }),
              EXIT_HEAP_OVERFLOW);
}

TEST_F(WindowTest, SizedBlocksAndStringCopiesTakeExactlyTheirBytes) {
    const uint32_t start = platform::largestFreeBlock();
    SizedBlock* p = allocSized(1000);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->size, 1000);
    // The size word adds two bytes to the 1000. Freeing also nulls the caller's pointer, which is
    // why the second freeSized below receives null.
    EXPECT_EQ(platform::largestFreeBlock(), start - 1002);
    freeSized(p);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(platform::largestFreeBlock(), start);
    freeSized(p);  // null: nothing
    EXPECT_EQ(platform::largestFreeBlock(), start);

    for (const char* text : {"", "R=", "Sound="}) {
        const platform::PString s = platform::cp866(text);
        HeapString* copy = newString(s);
        // One length byte and the characters: 1 byte for the empty string, 3 for "R=", 7 for
        // "Sound=".
        EXPECT_EQ(platform::largestFreeBlock(), start - uint32_t(s.length() + 1));
        EXPECT_EQ(copy->length, s.length());
        EXPECT_EQ(copy->text(), s);
        freeString(copy);
        EXPECT_EQ(copy, nullptr);
        EXPECT_EQ(platform::largestFreeBlock(), start);
    }
    // Four letters, one byte each in code page 866 but two in UTF-8, have to come back unchanged.
    HeapString* cyrillic = newString(platform::cp866("Звук"));
    EXPECT_EQ(platform::toUtf8(cyrillic->text()), "Звук");
    freeString(cyrillic);
}

}  // namespace
}  // namespace gasbox
