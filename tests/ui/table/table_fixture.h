#pragma once
// The experiment's table as the program builds it: a table window like the layout's on
// 640 x 480 (outer 467..639 x 0..467, a line frame, panel fill 1), the VGA cell colours, and
// the six registrations in their order.

#include <gtest/gtest.h>

#include <optional>

#include "../input/editor_fixture.h"
#include "ui/table/param_table.h"
#include "ui/table/table_draw.h"
#include "ui/table/table_edit.h"
#include "ui/windows/frame_style.h"

namespace gasbox::test {

inline constexpr ColourPair CELL_COLOURS = 0x0E01;  // ink 14 on fill 1
inline constexpr ColourPair EDIT_COLOURS = 0x0B05;  // ink 11 on fill 5
inline constexpr uint8_t LABEL_COLOUR = 14;
inline constexpr uint8_t PANEL_COLOUR = 1;

class TableTest : public EditorTest {
  protected:
    // A table window of the given outer rectangle.
    Window* makeWindow(int16_t x1, int16_t x2, int16_t y1, int16_t y2) {
        return screen->createAndOpen(Rect{x1, x2, y1, y2}, screen->styles().line(LABEL_COLOUR),
                                     PANEL_COLOUR, WindowOptions{.fill = true});
    }
    void makeExperimentTable(Window* w) {
        table.emplace(*w, LABEL_COLOUR, CELL_COLOURS, CELL_COLOURS, EDIT_COLOURS);
        table->add(&radius, platform::PString("R="), 8, 5, true, 0);
        table->add(&frameTime, platform::PString("t="), 8, 5, true, 0);
        table->add(&gravity, platform::PString("g="), 8, 5, true, 0);
        table->add(&particleCount, platform::PString("n="), 6, 0, true, 0);
        table->add(&soundOn, platform::PString("Sound="), 6, 0, true, 0);
        table->add(&histMode, platform::PString("ih="), 6, 0, true, 0);
    }
    void makeLayoutTable() {
        tableWindow = makeWindow(467, 639, 0, 467);
        makeExperimentTable(tableWindow);
    }
    TableRow* row(int i) { return &table->rows[static_cast<std::size_t>(i)]; }
    void drawTable(ParamTable& t) { gasbox::drawTable(*screen, font, t); }
    void editTable(ParamTable& t) { gasbox::editTable(*lineEditor, t); }

    double radius = 20, frameTime = 1.5, gravity = 1;
    int16_t particleCount = 5, soundOn = 0, histMode = 1;
    Window* tableWindow = nullptr;
    std::optional<ParamTable> table;
};

}  // namespace gasbox::test
