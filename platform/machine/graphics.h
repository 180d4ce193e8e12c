#pragma once
// Graphics services of the emulated machine, as the program calls them.
// All drawing coordinates are relative to the viewport and clipped to it when clipping is on.
// Everything here draws into the emulated video memory (video.h); nothing touches the host.

#include <cstdint>

#include "platform/base/pstring.h"

namespace gfx {

using platform::PString;

// Drivers and modes, in the standard numbering the program uses. A mode number means
// something only together with its driver.
enum class Driver : int16_t { Detect = 0, CGA = 1, EGA = 3, Hercules = 7, VGA = 9 };
enum class Mode : int16_t {};
inline constexpr Driver DRIVER_DETECT = Driver::Detect;
inline constexpr Driver DRIVER_CGA = Driver::CGA;
inline constexpr Driver DRIVER_EGA = Driver::EGA;
inline constexpr Driver DRIVER_HERCULES = Driver::Hercules;
inline constexpr Driver DRIVER_VGA = Driver::VGA;

inline constexpr Mode MODE_CGA_C1{1};    // 320 x 200, 4 colours
inline constexpr Mode MODE_CGA_HI{4};    // 640 x 200, 2 colours
inline constexpr Mode MODE_EGA_LO{0};    // 640 x 200, 16 colours
inline constexpr Mode MODE_EGA_HI{1};    // 640 x 350, 16 colours
inline constexpr Mode MODE_VGA_HI{2};    // 640 x 480, 16 colours
inline constexpr Mode MODE_HERCULES{0};  // 720 x 348, monochrome

// Results of initGraphics.
enum class GraphicsResult : int16_t {
    Ok = 0,
    NotDetected = -2,    // no adapter found by detection
    NoDisplay = -3,      // the host cannot show a screen at all
    InvalidDriver = -4,  // driver number not known
    InvalidMode = -10,   // the adapter cannot show that mode
};
inline constexpr GraphicsResult GR_OK = GraphicsResult::Ok;
inline constexpr GraphicsResult GR_NOT_DETECTED = GraphicsResult::NotDetected;
inline constexpr GraphicsResult GR_NO_DISPLAY = GraphicsResult::NoDisplay;
inline constexpr GraphicsResult GR_INVALID_DRIVER = GraphicsResult::InvalidDriver;
inline constexpr GraphicsResult GR_INVALID_MODE = GraphicsResult::InvalidMode;

struct GraphicsRequest {
    Driver driver = Driver::Detect;
    Mode mode{0};
};
// The result, and the driver and mode in use (after a failure: those asked for).
struct GraphicsStart {
    GraphicsResult result;
    Driver driver;
    Mode mode;
};

// Starts graphics. Driver Detect finds the machine's adapter (see settings) and picks its best
// mode. The result is also kept for graphicsResult(). Nothing is loaded from disk.
GraphicsStart initGraphics(GraphicsRequest request);
GraphicsResult graphicsResult();
// The message of a result, code page 866 text.
PString graphicsErrorMessage(GraphicsResult result);
// Back to text mode. The last graphics screen stays available to the host for a snapshot.
void closeGraphics();
bool graphicsActive();

int16_t maxX();
int16_t maxY();
// Pixel width to pixel height is x : y (10000 : 10000 on square pixels).
struct AspectRatio {
    uint16_t x;
    uint16_t y;
};
AspectRatio aspectRatio();

struct ViewportSettings {
    int16_t left, top, right, bottom;  // absolute, inclusive
    bool clip;
};
void setViewport(int16_t left, int16_t top, int16_t right, int16_t bottom, bool clip);
ViewportSettings viewport();

void setColour(uint8_t colour);
uint8_t colour();

enum class WriteMode : int16_t { Copy = 0, Xor = 1 };
inline constexpr WriteMode COPY_WRITE = WriteMode::Copy;
inline constexpr WriteMode XOR_WRITE = WriteMode::Xor;
// Applies to straight lines only (line, lineTo); pixels, circles, bars, images and text
// always write in copy mode.
void setWriteMode(WriteMode mode);
WriteMode writeMode();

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

// The driver in use after initGraphics (Detect before).
Driver currentDriver();

// Text justification (LEFT/CENTRE/RIGHT_TEXT, BOTTOM/CENTRE_TEXT/TOP_TEXT); left and top
// at the start.
inline constexpr int16_t CENTRE_TEXT_V = 1;
void setTextJustify(int16_t horizontal, int16_t vertical);
inline constexpr int16_t VERTICAL = 1;  // text direction: bottom to top, glyphs turned left

}  // namespace gfx
