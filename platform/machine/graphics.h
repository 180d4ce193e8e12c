#pragma once
// Graphics services of the emulated machine, as the program calls them.
// All drawing coordinates are relative to the viewport and clipped to it when clipping is on.
// Everything here draws into the emulated video memory (video.h); nothing touches the host.

#include <cstdint>

#include "platform/pstring.h"

namespace gfx {

using platform::PString;

// Drivers and modes, in the standard numbering the program uses.
inline constexpr int16_t DRIVER_DETECT = 0;
inline constexpr int16_t DRIVER_CGA = 1;
inline constexpr int16_t DRIVER_EGA = 3;
inline constexpr int16_t DRIVER_HERCULES = 7;
inline constexpr int16_t DRIVER_VGA = 9;

inline constexpr int16_t MODE_CGA_C1 = 1;    // 320 x 200, 4 colours
inline constexpr int16_t MODE_CGA_HI = 4;    // 640 x 200, 2 colours
inline constexpr int16_t MODE_EGA_LO = 0;    // 640 x 200, 16 colours
inline constexpr int16_t MODE_EGA_HI = 1;    // 640 x 350, 16 colours
inline constexpr int16_t MODE_VGA_HI = 2;    // 640 x 480, 16 colours
inline constexpr int16_t MODE_HERCULES = 0;  // 720 x 348, monochrome

// Result codes of initGraphics (0 = success).
inline constexpr int16_t GR_OK = 0;
inline constexpr int16_t GR_NOT_DETECTED = -2;    // no adapter found by detection
inline constexpr int16_t GR_NO_DISPLAY = -3;      // the host cannot show a screen at all
inline constexpr int16_t GR_INVALID_DRIVER = -4;  // driver number not known
inline constexpr int16_t GR_INVALID_MODE = -10;   // the adapter cannot show that mode

// Starts graphics. Driver 0 detects the machine's adapter (see settings) and picks its best
// mode; on return driver and mode hold what is in use. The result is kept for graphicsResult().
// The driver path is accepted and ignored: nothing is loaded from disk.
void initGraphics(int16_t& driver, int16_t& mode, const char* driverPath);
int16_t graphicsResult();
// The message of a result code, code page 866 text.
PString graphicsErrorMessage(int16_t code);
// Back to text mode. The last graphics screen stays available to the host for a snapshot.
void closeGraphics();
bool graphicsActive();

int16_t maxX();
int16_t maxY();
// Pixel width to pixel height is xasp : yasp (10000 : 10000 on square pixels).
void aspectRatio(uint16_t& xasp, uint16_t& yasp);

struct ViewportSettings {
    int16_t left, top, right, bottom;  // absolute, inclusive
    bool clip;
};
void setViewport(int16_t left, int16_t top, int16_t right, int16_t bottom, bool clip);
ViewportSettings viewport();

void setColour(uint8_t colour);
uint8_t colour();

inline constexpr int16_t COPY_WRITE = 0;
inline constexpr int16_t XOR_WRITE = 1;
// Applies to straight lines only (line, lineTo); pixels, circles, bars, images and text
// always write in copy mode.
void setWriteMode(int16_t mode);
int16_t writeMode();

void moveTo(int16_t x, int16_t y);
void lineTo(int16_t x, int16_t y);                          // moves the current position
void line(int16_t x1, int16_t y1, int16_t x2, int16_t y2);  // both ends drawn; position unchanged
int16_t currentX();
int16_t currentY();

// Outline; the vertical radius is radius scaled by the aspect ratio.
void circle(int16_t x, int16_t y, uint16_t radius);
void putPixel(int16_t x, int16_t y, uint8_t colour);
uint8_t getPixel(int16_t x, int16_t y);

inline constexpr int16_t EMPTY_FILL = 0;
inline constexpr int16_t SOLID_FILL = 1;
struct FillSettings {
    int16_t pattern;
    uint8_t colour;
};
void setFillStyle(int16_t pattern, uint8_t colour);
FillSettings fillSettings();
// Filled rectangle without border, corners inclusive, in the fill colour.
void bar(int16_t left, int16_t top, int16_t right, int16_t bottom);

// Bytes needed to hold the image of the rectangle; 0 when it would not fit in 64 KiB.
uint16_t imageSize(int16_t left, int16_t top, int16_t right, int16_t bottom);
void getImage(int16_t left, int16_t top, int16_t right, int16_t bottom, uint8_t* buffer);
void putImage(int16_t left, int16_t top, const uint8_t* buffer);  // copy mode

// Built-in 8 x 8 font covering code page 866; ink only, the cell background is kept.
inline constexpr int16_t DEFAULT_FONT = 0;
inline constexpr int16_t HORIZONTAL = 0;
inline constexpr int16_t LEFT_TEXT = 0;
inline constexpr int16_t CENTRE_TEXT = 1;
inline constexpr int16_t RIGHT_TEXT = 2;
inline constexpr int16_t BOTTOM_TEXT = 0;
inline constexpr int16_t TOP_TEXT = 2;
struct TextSettings {
    int16_t font, direction;
    uint16_t size;
    int16_t horizontal, vertical;  // justification
};
void setTextStyle(int16_t font, int16_t direction, uint16_t size);
TextSettings textSettings();
void outTextAt(int16_t x, int16_t y, const PString& text);
uint16_t textWidth(const PString& text);   // 8 per character
uint16_t textHeight(const PString& text);  // 8

// The driver in use after initGraphics (0 before).
int16_t currentDriver();

// Text justification (LEFT/CENTRE/RIGHT_TEXT, BOTTOM/CENTRE_TEXT/TOP_TEXT); left and top
// at the start.
inline constexpr int16_t CENTRE_TEXT_V = 1;
void setTextJustify(int16_t horizontal, int16_t vertical);
inline constexpr int16_t VERTICAL = 1;  // text direction: bottom to top, glyphs turned left

}  // namespace gfx
