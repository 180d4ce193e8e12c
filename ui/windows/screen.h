#pragma once
// The graphics screen as the program sees it: started in the mode the command line asks for,
// its whole-screen window, the window whose inner rectangle is the viewport, and its frame
// styles. All drawing goes to the current window: a part that draws first selects its window.

#include <cstdint>

#include "platform/machine/graphics.h"
#include "ui/windows/frame_style.h"
#include "ui/windows/window.h"

namespace gasbox {

// The mode the first command-line word asks for: none, VGA 640 x 480; "cga", "cgahi",
// "egalo" those modes; any other word: detection.
gfx::GraphicsRequest requestedGraphics();

class Screen {
  public:
    // Graphics start-up in the mode the command line asks for, the whole-screen window open
    // and current, its plain style the only one. Ends the process with code 1 when graphics
    // cannot start.
    Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    gfx::Driver driver() const { return driver_; }
    gfx::Mode mode() const { return mode_; }
    int16_t maxX() const { return maxX_; }
    int16_t maxY() const { return maxY_; }

    Window& whole() { return *whole_; }
    const Window& whole() const { return *whole_; }
    Window& current() { return *current_; }
    const Window& current() const { return *current_; }
    FrameStyles& styles() { return styles_; }
    const FrameStyles& styles() const { return styles_; }

    // A window with its rectangle relative to the current window's inner top-left corner.
    Window* createRelative(Rect outer, FrameStyle* style, uint8_t fillColour,
                           WindowOptions options);
    Window* createAndOpen(Rect outer, FrameStyle* style, uint8_t fillColour, WindowOptions options);
    Window* createAndOpenRelative(Rect outer, FrameStyle* style, uint8_t fillColour,
                                  WindowOptions options);

    // Draws a closed window (saving what lies under it, filling it, its frame) and selects it.
    void open(Window& w);
    // Makes w current (opening it first when closed): its inner rectangle is the viewport.
    void select(Window& w);
    // Paints the inner rectangle in the fill colour, open or not; the current window stays.
    void clear(Window& w);
    // Takes it off the screen (restore or paint out) and keeps the record.
    void close(Window& w);
    // Closes it, releases its frame style and frees the record; w must not be used afterwards.
    void destroy(Window* w);

  private:
    FrameStyles styles_;
    Window* whole_ = nullptr;
    Window* current_ = nullptr;
    gfx::Driver driver_ = gfx::DRIVER_DETECT;
    gfx::Mode mode_{0};
    int16_t maxX_ = 0;
    int16_t maxY_ = 0;
};

}  // namespace gasbox
