#pragma once
// Framed screen windows. All drawing goes to the current window: its inner rectangle is the
// graphics viewport. Frames, fills and saved images are drawn with the whole screen as viewport.

#include <cstdint>

#include "platform/pstring.h"
#include "ui/windows/frame_style.h"

namespace gasbox {

// A heap block of 2 + size bytes: the size word, then the payload.
struct SizedBlock {
    uint16_t size;
    uint8_t* payload() { return reinterpret_cast<uint8_t*>(this) + sizeof(uint16_t); }
    const uint8_t* payload() const {
        return reinterpret_cast<const uint8_t*>(this) + sizeof(uint16_t);
    }
};

inline constexpr uint8_t WF_OPEN = 0x01;
inline constexpr uint8_t WF_CURRENT = 0x02;
inline constexpr uint8_t WF_CLEAR_ON_CLOSE = 0x20;
inline constexpr uint8_t WF_FILL = 0x40;
inline constexpr uint8_t WF_SAVE_BACKGROUND = 0x80;

struct Window {
    int16_t innerLeft;
    int16_t innerRight;
    int16_t innerTop;
    int16_t innerBottom;
    int16_t outerLeft;
    int16_t outerRight;
    int16_t outerTop;
    int16_t outerBottom;
    FrameStyle* frameStyle;
    SizedBlock* savedBackground;  // only while open with WF_SAVE_BACKGROUND
    uint8_t fillColour;
    uint8_t flags;
};

// The window whose inner rectangle is the viewport, and the whole-screen window.
extern Window* currentWindow;
extern Window* screenWindow;

// Rectangles: outer edges, left, right, top, bottom. Created closed and not current.
void createWindow(Window*& w, int16_t x1, int16_t x2, int16_t y1, int16_t y2, FrameStyle* style,
                  uint8_t fillColour, bool saveBackground, bool fill, bool clearOnClose);
// The same, with the rectangle relative to the current window's inner top-left corner.
void createWindowRelative(Window*& w, int16_t x1, int16_t x2, int16_t y1, int16_t y2,
                          FrameStyle* style, uint8_t fillColour, bool saveBackground, bool fill,
                          bool clearOnClose);
void openWindow(Window& w);
void selectWindow(Window& w);
void clearWindow(Window& w);
void closeWindow(Window& w);
// Closes, releases the frame style and frees the record; w must not be used afterwards.
void destroyWindow(Window*& w);
void createAndOpen(Window*& w, int16_t x1, int16_t x2, int16_t y1, int16_t y2, FrameStyle* style,
                   uint8_t fillColour, bool saveBackground, bool fill, bool clearOnClose);
void createAndOpenRelative(Window*& w, int16_t x1, int16_t x2, int16_t y1, int16_t y2,
                           FrameStyle* style, uint8_t fillColour, bool saveBackground, bool fill,
                           bool clearOnClose);
int16_t windowWidth(const Window& w);
int16_t windowHeight(const Window& w);

// Heap utilities on the program's heap (exhaustion stops with error 203).
void allocSized(SizedBlock*& p, uint16_t n);
void freeSized(SizedBlock*& p);

// A heap copy of a string: its length byte and its characters, nothing more.
struct HeapString {
    uint8_t length;
    const uint8_t* chars() const { return reinterpret_cast<const uint8_t*>(this) + 1; }
    platform::PString text() const;
};
// Allocates length + 1 bytes; the receiver frees them with freeString.
HeapString* newString(const platform::PString& s);
// Frees exactly length + 1 bytes and sets p to null; null is ignored.
void freeString(HeapString*& p);

}  // namespace gasbox
