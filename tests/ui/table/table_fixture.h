#pragma once
// The experiment's table as the program builds it: a table window like the layout's on
// 640 x 480 (outer 467..639 x 0..467, a line frame, panel fill 1), the VGA cell colours, and
// the six registrations in their order.

#include <gtest/gtest.h>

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
    void SetUp() override {
        EditorTest::SetUp();
        initParamTable();
    }
    // A table window of the given outer rectangle.
    Window* makeWindow(int16_t x1, int16_t x2, int16_t y1, int16_t y2) {
        Window* w = nullptr;
        createAndOpen(w, x1, x2, y1, y2, lineFrame(LABEL_COLOUR), PANEL_COLOUR, false, true, false);
        return w;
    }
    void makeExperimentTable(Window* w) {
        createTable(table, w, LABEL_COLOUR, CELL_COLOURS, CELL_COLOURS, EDIT_COLOURS);
        addRealEntry(&radius, platform::PString("R="), 8, 5, true, 0);
        addRealEntry(&frameTime, platform::PString("t="), 8, 5, true, 0);
        addRealEntry(&gravity, platform::PString("g="), 8, 5, true, 0);
        addIntegerEntry(&particleCount, platform::PString("n="), 6, VT_INT16, true, 0);
        addIntegerEntry(&soundOn, platform::PString("Sound="), 6, VT_INT16, true, 0);
        addIntegerEntry(&histMode, platform::PString("ih="), 6, VT_INT16, true, 0);
    }
    void makeLayoutTable() {
        tableWindow = makeWindow(467, 639, 0, 467);
        makeExperimentTable(tableWindow);
    }
    ParamEntry* row(int i) const {
        ParamEntry* e = table->first;
        while (i-- > 0) e = e->next;
        return e;
    }

    double radius = 20, frameTime = 1.5, gravity = 1;
    int16_t particleCount = 5, soundOn = 0, histMode = 1;
    Window* tableWindow = nullptr;
    ParamTable* table = nullptr;
};

}  // namespace gasbox::test
