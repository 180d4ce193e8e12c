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

bool styleInRegistry(const FrameStyle* style) {
    for (FrameStyle* s = frameRegistry; s != nullptr; s = s->next)
        if (s == style) return true;
    return false;
}

class WindowTest : public MachineTest {
  protected:
    void restart() {
        platform::resetMachine(platform::Adapter::VGA);
        console.clear();
        startGraphics();
    }
    // Exactly one window carries WF_CURRENT, and it is currentWindow.
    static void expectOneCurrent(const std::vector<Window*>& windows) {
        int marked = 0;
        for (Window* w : windows) {
            if ((w->flags & WF_CURRENT) != 0) {
                ++marked;
                EXPECT_EQ(w, currentWindow);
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
    for (int bits = 0; bits < 8; ++bits) {
        const bool save = (bits & 4) != 0, fill = (bits & 2) != 0, clear = (bits & 1) != 0;
        SCOPED_TRACE("save " + std::to_string(save) + " fill " + std::to_string(fill) +
                     " clearOnClose " + std::to_string(clear));
        restart();
        paintPattern(80, 30, 160, 100);
        const platform::IndexedFrame before = platform::scanOut();
        const uint32_t heapBefore = platform::largestFreeBlock();

        Window* w = nullptr;
        LineFrame* style = lineFrame(14);
        createWindow(w, OX1, OX2, OY1, OY2, style, 2, save, fill, clear);
        const uint8_t fixed = (save ? WF_SAVE_BACKGROUND : 0) | (fill ? WF_FILL : 0) |
                              (clear ? WF_CLEAR_ON_CLOSE : 0);
        EXPECT_EQ(w->flags, fixed);
        EXPECT_EQ(style->refCount, 1);
        EXPECT_TRUE(sameScreen(platform::scanOut(), before)) << "creating draws nothing";

        openWindow(*w);
        EXPECT_EQ(w->flags, fixed | WF_OPEN | WF_CURRENT);
        expectOneCurrent({screenWindow, w});
        expectViewportIsInnerOf(*w);
        for (int y = 30; y <= 100; ++y) {
            for (int x = 80; x <= 160; ++x) {
                const uint8_t old = before.pixels[std::size_t(y * before.width + x)];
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

        closeWindow(*w);
        EXPECT_EQ(w->flags, fixed);
        EXPECT_EQ(currentWindow, screenWindow);
        expectOneCurrent({screenWindow, w});
        expectViewportIsInnerOf(*screenWindow);
        if (save) {
            EXPECT_TRUE(sameScreen(platform::scanOut(), before)) << "background put back";
            EXPECT_EQ(w->savedBackground, nullptr);
        } else if (clear) {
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
        closeWindow(*w);
        EXPECT_EQ(w->flags, fixed);
        EXPECT_TRUE(sameScreen(platform::scanOut(), closed)) << "closing a closed window";

        destroyWindow(w);
        EXPECT_FALSE(styleInRegistry(style)) << "its last window took the style along";
        EXPECT_EQ(platform::largestFreeBlock(), heapBefore) << "record and style freed";
    }
}

TEST_F(WindowTest, DestroyingTheOpenCurrentWindowPutsTheBackgroundBack) {
    paintPattern(80, 30, 160, 100);
    const platform::IndexedFrame before = platform::scanOut();
    Window* w = nullptr;
    createAndOpen(w, OX1, OX2, OY1, OY2, lineFrame(14), 5, true, true, false);
    ASSERT_EQ(currentWindow, w);
    destroyWindow(w);
    EXPECT_EQ(currentWindow, screenWindow);
    EXPECT_NE(screenWindow->flags & WF_CURRENT, 0);
    EXPECT_TRUE(sameScreen(platform::scanOut(), before));
}

TEST_F(WindowTest, SelectingAClosedWindowOpensItAndAnOpenOneDrawsNothing) {
    Window* a = nullptr;
    Window* b = nullptr;
    createWindow(a, 10, 60, 10, 60, lineFrame(14), 4, false, true, false);
    createWindow(b, 40, 90, 40, 90, doubleFrame(3, 1, 1), 9, true, true, false);

    selectWindow(*a);
    EXPECT_EQ(pixel(10, 10), 14);
    EXPECT_EQ(pixel(30, 30), 4);
    EXPECT_NE(a->flags & WF_OPEN, 0);
    expectOneCurrent({screenWindow, a, b});

    selectWindow(*b);  // over a
    EXPECT_EQ(pixel(50, 50), 9);
    expectOneCurrent({screenWindow, a, b});

    // Paint into a's corner that b does not cover; reselecting a must not redraw it.
    gfx::setFillStyle(gfx::SOLID_FILL, 12);
    paintScreen(20, 20, 30, 30, 12);
    const platform::IndexedFrame painted = platform::scanOut();
    selectWindow(*a);
    EXPECT_TRUE(sameScreen(platform::scanOut(), painted));
    expectViewportIsInnerOf(*a);
    openWindow(*b);  // open already: only made current
    EXPECT_TRUE(sameScreen(platform::scanOut(), painted));
    EXPECT_EQ(currentWindow, b);
    expectOneCurrent({screenWindow, a, b});
    expectViewportIsInnerOf(*b);
}

TEST_F(WindowTest, ClosingAnotherWindowKeepsTheCurrentOne) {
    Window* a = nullptr;
    Window* b = nullptr;
    createAndOpen(a, 10, 60, 10, 60, lineFrame(14), 4, false, false, true);
    createAndOpen(b, 100, 150, 10, 60, lineFrame(14), 4, false, false, true);
    closeWindow(*a);
    EXPECT_EQ(currentWindow, b);
    expectViewportIsInnerOf(*b);
    expectOneCurrent({screenWindow, a, b});
    closeWindow(*b);
    EXPECT_EQ(currentWindow, screenWindow);
    expectOneCurrent({screenWindow, a, b});
}

TEST_F(WindowTest, ClearingPaintsTheInnerRectangleEvenOfAClosedWindow) {
    Window* a = nullptr;
    Window* b = nullptr;
    createAndOpen(b, 200, 300, 200, 300, lineFrame(14), 1, false, false, false);
    createWindow(a, 10, 60, 10, 60, lineFrame(14), 13, false, false, false);
    clearWindow(*a);
    EXPECT_EQ(pixel(11, 11), 13);
    EXPECT_EQ(pixel(59, 59), 13);
    EXPECT_EQ(pixel(10, 10), 0) << "the frame area is not cleared";
    EXPECT_EQ(pixel(60, 35), 0);
    EXPECT_EQ(a->flags & WF_OPEN, 0) << "clearing does not open";
    EXPECT_EQ(currentWindow, b);
    expectViewportIsInnerOf(*b);

    clearWindow(*b);
    EXPECT_EQ(pixel(250, 250), 1);
    EXPECT_EQ(currentWindow, b);
    expectOneCurrent({screenWindow, a, b});
}

TEST_F(WindowTest, FillCoversOnlyTheInnerRectangleSoTheFrameGapKeepsTheScreen) {
    paintScreen(0, 0, 60, 60, 6);
    Window* w = nullptr;
    createAndOpen(w, 7, 23, 7, 23, doubleFrame(14, 1, 1), 2, false, true, false);
    EXPECT_EQ(w->innerLeft, 10);
    EXPECT_EQ(w->innerBottom, 20);
    EXPECT_EQ(pixel(7, 15), 14);
    EXPECT_EQ(pixel(8, 15), 6);
    EXPECT_EQ(pixel(9, 15), 14);
    EXPECT_EQ(pixel(10, 15), 2);
    EXPECT_EQ(pixel(15, 22), 6);
}

TEST_F(WindowTest, RelativeCreationShiftsByTheCurrentInnerCorner) {
    Window* host = nullptr;
    createAndOpen(host, 100, 300, 50, 200, doubleFrame(14, 2, 3), 0, false, false, false);
    ASSERT_EQ(host->innerLeft, 104);
    ASSERT_EQ(host->innerTop, 55);
    struct Case {
        Window* current;
        int16_t dx, dy;
    };
    for (const Case c : {Case{screenWindow, 0, 0}, Case{host, 104, 55}}) {
        selectWindow(*c.current);
        Window* rel = nullptr;
        Window* abs = nullptr;
        createWindowRelative(rel, 5, 40, 6, 30, lineFrame(1), 7, true, false, true);
        createWindow(abs, static_cast<int16_t>(5 + c.dx), static_cast<int16_t>(40 + c.dx),
                     static_cast<int16_t>(6 + c.dy), static_cast<int16_t>(30 + c.dy), lineFrame(1),
                     7, true, false, true);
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
        EXPECT_EQ(currentWindow, c.current) << "creating selects nothing";
        destroyWindow(rel);
        destroyWindow(abs);
    }
}

TEST_F(WindowTest, CreateAndOpenRelativeOpensAtTheShiftedPlace) {
    Window* host = nullptr;
    createAndOpen(host, 100, 300, 50, 200, lineFrame(14), 0, false, false, false);
    Window* pop = nullptr;
    createAndOpenRelative(pop, 10, 20, 10, 20, plainFrame(), 5, true, true, false);
    EXPECT_EQ(currentWindow, pop);
    EXPECT_EQ(pixel(111, 61), 5);
    EXPECT_EQ(pixel(121, 71), 5);
    EXPECT_EQ(pixel(122, 72), 0);
    destroyWindow(pop);
    EXPECT_EQ(pixel(111, 61), 0);
    EXPECT_EQ(currentWindow, screenWindow);
}

TEST_F(WindowTest, WidthAndHeightCountBothEdges) {
    struct Case {
        int16_t x1, x2, y1, y2;
        FrameStyle* (*style)();  // looked up afresh: a destroyed window may take its style along
        int16_t width, height;
    };
    const Case cases[] = {
        {100, 100, 7, 7, [] { return plainFrame(); }, 1, 1},
        {0, 639, 0, 479, [] { return plainFrame(); }, 640, 480},
        {100, 140, 50, 80, []() -> FrameStyle* { return lineFrame(14); }, 39, 29},
        {0, 20, 0, 30, []() -> FrameStyle* { return doubleFrame(14, 1, 4); }, 15, 19},
        {10, 12, 10, 12, []() -> FrameStyle* { return lineFrame(14); }, 1, 1},
    };
    for (const Case& c : cases) {
        Window* w = nullptr;
        createWindow(w, c.x1, c.x2, c.y1, c.y2, c.style(), 0, false, false, false);
        EXPECT_EQ(windowWidth(*w), c.width);
        EXPECT_EQ(windowHeight(*w), c.height);
        destroyWindow(w);
    }
}

TEST_F(WindowTest, AStyleIsMadeAnewAfterItsLastWindowIsDestroyed) {
    LineFrame* oldest = lineFrame(1);
    LineFrame* middle = lineFrame(14);
    LineFrame* head = lineFrame(2);
    Window* a = nullptr;
    Window* b = nullptr;
    createWindow(a, 10, 50, 10, 50, middle, 0, false, false, false);
    createWindow(b, 60, 90, 10, 50, middle, 0, false, false, false);
    EXPECT_EQ(middle->refCount, 2);
    destroyWindow(a);
    EXPECT_EQ(middle->refCount, 1);
    EXPECT_TRUE(styleInRegistry(middle));
    destroyWindow(b);
    EXPECT_FALSE(styleInRegistry(middle));
    EXPECT_EQ(frameRegistry, head);
    EXPECT_EQ(head->next, oldest);

    LineFrame* again = lineFrame(14);
    EXPECT_EQ(frameRegistry, again);
    EXPECT_EQ(again->next, head);
    EXPECT_EQ(again->refCount, 0);
    EXPECT_EQ(again->lineColour, 14);
}

TEST_F(WindowTest, AnImageTooLargeToSaveIsAFatalError) {
    Window* w = nullptr;
    // 640 x 480 in four planes needs far more than 64 KiB: the library answers 0.
    createWindow(w, 0, 639, 0, 479, plainFrame(), 0, true, false, false);
    ASSERT_EQ(gfx::imageSize(0, 0, 639, 479), 0);
    bool graphicsWhenWritten = true;
    platform::setConsoleSink([&](std::string_view s) {
        graphicsWhenWritten = gfx::graphicsActive();
        console += s;
    });
    EXPECT_EQ(exitCodeOf([&] { openWindow(*w); }), EXIT_FATAL_ERROR);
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
    for (const Case c :
         {Case{n + 2u, EXIT_FATAL_ERROR}, Case{n + 1u, EXIT_FATAL_ERROR}, Case{n + 3u, -1}}) {
        SCOPED_TRACE(c.heap);
        restart();
        Window* w = nullptr;
        createWindow(w, OX1, OX2, OY1, OY2, lineFrame(14), 0, true, false, false);
        platform::setHeapSize(c.heap);
        ASSERT_EQ(platform::largestFreeBlock(), c.heap);
        EXPECT_EQ(exitCodeOf([&] { openWindow(*w); }), c.exitCode);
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
    platform::setHeapSize(sizeof(Window) - 1);
    Window* w = nullptr;
    EXPECT_EQ(
        exitCodeOf([&] { createWindow(w, 0, 10, 0, 10, plainFrame(), 0, false, false, false); }),
        EXIT_HEAP_OVERFLOW);
}

TEST_F(WindowTest, SizedBlocksAndStringCopiesTakeExactlyTheirBytes) {
    const uint32_t start = platform::largestFreeBlock();
    SizedBlock* p = nullptr;
    allocSized(p, 1000);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->size, 1000);
    EXPECT_EQ(platform::largestFreeBlock(), start - 1002);
    freeSized(p);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(platform::largestFreeBlock(), start);
    freeSized(p);  // null: nothing
    EXPECT_EQ(platform::largestFreeBlock(), start);

    for (const char* text : {"", "R=", "Sound="}) {
        const platform::PString s = platform::cp866(text);
        HeapString* copy = newString(s);
        EXPECT_EQ(platform::largestFreeBlock(), start - uint32_t(s.length() + 1));
        EXPECT_EQ(copy->length, s.length());
        EXPECT_EQ(copy->text(), s);
        freeString(copy);
        EXPECT_EQ(copy, nullptr);
        EXPECT_EQ(platform::largestFreeBlock(), start);
    }
    HeapString* cyrillic = newString(platform::cp866("Звук"));
    EXPECT_EQ(platform::toUtf8(cyrillic->text()), "Звук");
    freeString(cyrillic);
}

}  // namespace
}  // namespace gasbox
