#pragma once
// The screen of the experiment: the main window with its four chart quadrants, the table
// window to its right, the key help along the bottom, and the colours of the adapter in use.

#include <cstdint>

#include "ui/table/param_table.h"
#include "ui/windows/window.h"

namespace gasbox {

// Cell colours: ink in the high byte, fill in the low byte.
inline constexpr ColourPair COLOURS_CELL_COLOUR = 0x0E01;
inline constexpr ColourPair COLOURS_EDIT_COLOUR = 0x0B05;
inline constexpr ColourPair COLOURS_CELL_MONO = 0x0100;
inline constexpr ColourPair COLOURS_EDIT_MONO = 0x0001;

inline constexpr uint8_t CHART_FRAME_COLOUR = 14;
inline constexpr uint8_t HELP_KEY_COLOUR = 11;

extern Window* mainWindow;
extern Window* tableWindow;
extern Window* helpWindow;
extern Window* boxWindow;
extern Window* scatterWindow;
extern Window* vxHistWindow;
extern Window* yHistWindow;
extern ParamTable* paramTable;

extern int16_t helpHeight;
extern int16_t mainBottom;
extern int16_t mainRight;
extern uint8_t mainColour;
extern uint8_t panelColour;
extern uint8_t frameColour;

// The layout module's initialisation. Refuses adapters other than EGA, VGA and Hercules
// (message on the console, exit code 2). Leaves the main window current.
void layoutScreen();

}  // namespace gasbox
