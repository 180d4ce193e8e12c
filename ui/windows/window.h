#pragma once
// Framed screen windows. A window's inner rectangle is the graphics viewport while it is the
// screen's current window (screen.h); frames, fills and saved images are drawn with the whole
// screen as viewport.

#include <cstdint>

#include "platform/base/pstring.h"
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

// A rectangle of the screen, edges inclusive, in the program's order: x first.
struct Rect {
    int16_t left = 0;
    int16_t right = 0;
    int16_t top = 0;
    int16_t bottom = 0;
};

// What opening and closing a window does besides drawing its frame.
struct WindowOptions {
    bool fill = false;            // paint the inner rectangle in the fill colour when opened
    bool saveBackground = false;  // keep the screen under it and put it back when closed
    bool clearOnClose = false;    // without a saved background: paint it out in colour 0
};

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

    bool isOpen() const { return (flags & WF_OPEN) != 0; }
    bool isCurrent() const { return (flags & WF_CURRENT) != 0; }
};

// A record on the program's heap (exhaustion stops with error 203), closed and not current;
// the style counts one window more. The screen opens, selects and destroys it.
Window* createWindow(Rect outer, FrameStyle* style, uint8_t fillColour, WindowOptions options);
int16_t windowWidth(const Window& w);
int16_t windowHeight(const Window& w);

// Heap utilities on the program's heap (exhaustion stops with error 203).
SizedBlock* allocSized(uint16_t n);
// Frees the block and sets p to null; null is ignored.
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

// Takes n bytes of the program's heap for a record the program keeps for good, as the records
// of its windows and its table always took them: the heap runs out where it always did.
void chargeHeap(std::size_t n);

}  // namespace gasbox
