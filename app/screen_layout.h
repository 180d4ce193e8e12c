#pragma once
// The screen of the experiment: the main window with its four chart quadrants, the table
// window to its right with the parameter table, the key help along the bottom, and the colours
// of the adapter in use.

#include <cstdint>
#include <optional>

#include "platform/machine/graphics.h"
#include "ui/table/param_table.h"
#include "ui/windows/screen.h"
#include "ui/windows/window.h"

namespace gasbox {

// Cell colours: ink in the high byte, fill in the low byte.
inline constexpr ColourPair COLOURS_CELL_COLOUR = 0x0E01;
inline constexpr ColourPair COLOURS_EDIT_COLOUR = 0x0B05;
inline constexpr ColourPair COLOURS_CELL_MONO = 0x0100;
inline constexpr ColourPair COLOURS_EDIT_MONO = 0x0001;

inline constexpr uint8_t CHART_FRAME_COLOUR = 14;
inline constexpr uint8_t HELP_KEY_COLOUR = 11;

// The colours of an adapter.
struct Palette {
    uint8_t mainColour;
    uint8_t panelColour;
    uint8_t frameColour;
    ColourPair cells;
    ColourPair editCell;
};
// EGA and VGA in colour, Hercules in black and white. Any other adapter is refused: the
// message on the console, exit code 2.
Palette paletteFor(gfx::Driver driver);

// The windows live as long as the program; their records are on its heap.
struct ScreenLayout {
    // Lays the screen out on a started screen, the table included (still empty). Refuses
    // adapters other than EGA, VGA and Hercules. Leaves the main window current.
    explicit ScreenLayout(Screen& screen);

    int16_t helpHeight;
    int16_t mainBottom;
    int16_t mainRight;
    Palette palette;
    Window* mainWindow = nullptr;
    Window* tableWindow = nullptr;
    Window* helpWindow = nullptr;
    Window* boxWindow = nullptr;
    Window* scatterWindow = nullptr;
    Window* vxHistWindow = nullptr;
    Window* yHistWindow = nullptr;
    std::optional<ParamTable> table;  // made between the windows, as its record always was
};

}  // namespace gasbox
