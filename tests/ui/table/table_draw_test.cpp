/*
 * Draws tables on an emulated screen and reads pixels back to check layout, colours and contents.
 * The first drawTable checks the fit, places the rows, picks the current row and paints labels and
 * cells; a later call repaints the cells alone. A table that does not fit ends the program with
 * code 10 and a console message, which the tests catch through exitCodeOf. The last test covers
 * the conversion of each kind of row value to cell text.
 */
#include "ui/table/table_draw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/machine/language.h"
#include "table_fixture.h"

namespace gasbox {

using namespace platform::keys;
namespace {

using test::CELL_COLOURS;
using test::EDIT_COLOURS;
using test::exitCodeOf;
using test::PANEL_COLOUR;
using test::TableTest;

// Row and table positions are relative to the window's viewport while pixel() takes screen
// coordinates, so each probe goes through absX and absY.
class TableDrawTest : public TableTest {
  protected:
    // Absolute screen position of a point of the table window's viewport.
    int absX(int x) const { return table->window->innerLeft + x; }
    int absY(int y) const { return table->window->innerTop + y; }
    // Middle of the glyph of character i of row e's value cell (the font is solid blocks).
    uint8_t cellGlyph(const TableRow& e, int i) const {
        // Characters are 8 pixels wide and start after the cell's margin; 3 across and 7 down
        // lands inside the glyph. For the first character of the R cell that is x = 551 + 5 + 3 =
        // 559.
        return pixel(absX(table->valueX + TEXT_MARGIN_X + 8 * i + 3), absY(e.y + 7));
    }
    uint8_t labelGlyph(const TableRow& e, int i) const {
        // A label has no margin: its first glyph starts right at labelX.
        return pixel(absX(table->labelX + 8 * i + 3), absY(e.y + 7));
    }
    void paintInner(uint8_t colour) {
        const Window& w = *table->window;
        // The bar takes absolute coordinates, so the whole screen must be selected first. It also
        // stays selected afterwards.
        screen->select(screen->whole());
        gfx::setFillStyle(gfx::SOLID_FILL, colour);
        gfx::bar(w.innerLeft, w.innerTop, w.innerRight, w.innerBottom);
    }
};

// Six rows of 15 pixels leave 466 - 90 = 376 for seven gaps, above, between and below: 53 each
// after integer division. Row tops are then 69 apart, 53 + 16.
TEST_F(TableDrawTest, RowsSpreadOverInnerHeight466) {
    makeLayoutTable();
    ASSERT_EQ(windowHeight(*tableWindow), 466);
    drawTable(*table);
    EXPECT_TRUE(table->shown());
    const std::vector<int16_t> expected{53, 122, 191, 260, 329, 398};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(row(i)->y, expected[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(table->labelX, 30);  // (171 - 111) div 2
    EXPECT_EQ(table->valueX, 83);  // 30 + 48 + 5
    EXPECT_EQ(table->current, 0u);
    EXPECT_EQ(&screen->current(), tableWindow);
}

// Same rule with less room: (336 - 90) / 7 gives a gap of 35, and the tops are 51 apart.
TEST_F(TableDrawTest, RowsSpreadOverInnerHeight336) {
    tableWindow = makeWindow(467, 639, 0, 337);
    ASSERT_EQ(windowHeight(*tableWindow), 336);
    makeExperimentTable(tableWindow);
    drawTable(*table);
    const std::vector<int16_t> expected{35, 86, 137, 188, 239, 290};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(row(i)->y, expected[static_cast<std::size_t>(i)]) << i;
}

TEST_F(TableDrawTest, CellsAndLabelsOnTheScreen) {
    makeLayoutTable();
    drawTable(*table);
    const TableRow& r = *row(0);  // "20.00000": eight characters
    // Absolute geometry on 640 x 480: the R cell spans x 551..624 and y 54..69.
    EXPECT_EQ(absX(table->valueX), 551);
    EXPECT_EQ(absY(r.y), 54);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(cellGlyph(r, i), 14) << i;
    EXPECT_EQ(pixel(551, 54), 1);   // top margin row
    EXPECT_EQ(pixel(624, 60), 1);   // right margin
    EXPECT_EQ(pixel(555, 60), 1);   // left margin
    EXPECT_EQ(pixel(556, 60), 14);  // first glyph column
    EXPECT_EQ(labelGlyph(r, 0), 14);
    EXPECT_EQ(labelGlyph(r, 1), 14);
    // "R=" has two characters, so the third place still shows the panel.
    EXPECT_EQ(pixel(absX(table->labelX + 16 + 3), absY(r.y + 7)), 1);
    // "5" in the n row: one character, the rest of its cell is fill.
    const TableRow& n = *row(3);
    EXPECT_EQ(cellGlyph(n, 0), 14);
    EXPECT_EQ(cellGlyph(n, 1), 1);
    // Nothing in the gaps between rows.
    EXPECT_EQ(pixel(556, absY(n.y - 1)), 1);
    EXPECT_EQ(pixel(556, absY(n.y + 16)), 1);
}

TEST_F(TableDrawTest, RedrawShowsNewValuesAndLeavesTheRestAlone) {
    makeLayoutTable();
    drawTable(*table);
    // Colour 7 marks the old picture: whatever still shows it after the second draw was not
    // painted again.
    paintInner(7);
    radius = 1.5;  // "1.50000": seven characters
    // Moves the selection away from the table's window, so the check below proves that a redraw
    // selects it again.
    screen->select(screen->whole());
    drawTable(*table);
    EXPECT_EQ(&screen->current(), tableWindow);
    const TableRow& r = *row(0);
    EXPECT_EQ(labelGlyph(r, 0), 7);                       // labels are not drawn again
    EXPECT_EQ(pixel(absX(table->valueX), absY(r.y)), 1);  // the cell is
    EXPECT_EQ(cellGlyph(r, 6), 14);
    // The eighth digit of "20.00000" stood here; the shorter text must leave fill, not the old
    // glyph.
    EXPECT_EQ(cellGlyph(r, 7), 1);
    EXPECT_EQ(pixel(absX(0), absY(0)), 7);  // and the window is not cleared
    EXPECT_EQ(row(1)->y, 122);
}

// The inner height is bottom - top - 1, so a bottom of 90 gives 89 and 91 gives 90. exitCodeOf
// returns -1 when the call comes back normally.
TEST_F(TableDrawTest, RowsTallerThanTheWindowAreFatal) {
    tableWindow = makeWindow(467, 639, 0, 90);  // inner height 89 for 90
    makeExperimentTable(tableWindow);
    EXPECT_EQ(exitCodeOf([this] { drawTable(*table); }), 10);
    EXPECT_NE(console.find("ОШИБКА: Таблица не входит по вертикали"), std::string::npos) << console;
    // Exactly 90 is enough.
    console.clear();
    tableWindow = makeWindow(467, 639, 0, 91);
    makeExperimentTable(tableWindow);
    EXPECT_EQ(exitCodeOf([this] { drawTable(*table); }), -1) << console;
    EXPECT_EQ(row(0)->y, 0);
}

TEST_F(TableDrawTest, RowsWiderThanTheWindowAreFatal) {
    tableWindow = makeWindow(467, 578, 0, 467);  // inner width 110 for 111
    makeExperimentTable(tableWindow);
    EXPECT_EQ(exitCodeOf([this] { drawTable(*table); }), 10);
    EXPECT_NE(console.find("ОШИБКА: Таблица не входит по горизонтали"), std::string::npos)
        << console;
}

TEST_F(TableDrawTest, LayoutMessagesInEnglish) {
    struct Case {
        int16_t right, bottom;
        const char* line;
    };
    const Case cases[] = {{639, 90, "ERROR: The table does not fit vertically\n"},
                          {578, 467, "ERROR: The table does not fit horizontally\n"}};
    platform::setLanguage(platform::Language::EN);
    for (const Case& c : cases) {
        console.clear();
        tableWindow = makeWindow(467, c.right, 0, c.bottom);
        makeExperimentTable(tableWindow);
        EXPECT_EQ(exitCodeOf([this] { drawTable(*table); }), 10);
        EXPECT_EQ(console, c.line);
    }
    // The language is global and other tests expect Russian messages. The checks above are
    // EXPECTs, which do not leave the test early, so a failed one still lets this line run.
    platform::setLanguage(platform::Language::RU);
}

// Both directions are too small here, 49 for 90 and 32 for 111, and the program ends at the first
// message.
TEST_F(TableDrawTest, HeightIsCheckedFirst) {
    tableWindow = makeWindow(467, 500, 0, 50);
    makeExperimentTable(tableWindow);
    EXPECT_EQ(exitCodeOf([this] { drawTable(*table); }), 10);
    EXPECT_NE(console.find("по вертикали"), std::string::npos) << console;
    EXPECT_EQ(console.find("по горизонтали"), std::string::npos) << console;
}

// add only sums up sizes; the comparison with the window waits until drawTable.
TEST_F(TableDrawTest, RegistrationDoesNotCheckTheFit) {
    tableWindow = makeWindow(467, 500, 0, 50);
    EXPECT_EQ(exitCodeOf([this] { makeExperimentTable(tableWindow); }), -1);
}

TEST_F(TableDrawTest, CurrentIsTheFirstEditableRowOrNone) {
    tableWindow = makeWindow(467, 639, 0, 467);
    // In a colour pair the high byte is the ink and the low byte the fill: 0x0203 draws 2 on 3.
    table.emplace(*tableWindow, 14, CELL_COLOURS, 0x0203, EDIT_COLOURS);
    table->add(&radius, platform::PString("R="), 8, 5, false, 0);
    table->add(&gravity, platform::PString("g="), 8, 5, true, 0);
    drawTable(*table);
    EXPECT_EQ(table->current, 1u);
    // The plain row has its own colours.
    EXPECT_EQ(pixel(absX(table->valueX), absY(row(0)->y)), 3);
    EXPECT_EQ(cellGlyph(*row(0), 0), 2);
    EXPECT_EQ(pixel(absX(table->valueX), absY(row(1)->y)), 1);
    std::optional<ParamTable> none;
    none.emplace(*tableWindow, 14, CELL_COLOURS, 0x0203, EDIT_COLOURS);
    none->add(&radius, platform::PString("R="), 8, 5, false, 0);
    drawTable(*none);
    EXPECT_TRUE(none->shown());
    // Being shown and having a current row are separate states: a table without editable rows is
    // drawn but has nothing to edit.
    EXPECT_FALSE(none->current.has_value());
}

TEST_F(TableDrawTest, HiddenCellIsNotDrawn) {
    tableWindow = makeWindow(467, 639, 0, 467);
    // Fill 3 differs from the panel, so a cell painted by mistake would be visible. With
    // CELL_COLOURS, whose fill matches the panel, it would not.
    table.emplace(*tableWindow, 14, 0x0203, 0x0203, EDIT_COLOURS);
    table->add(&particleCount, platform::PString("n="), 6, 0, true, 0, RowKind::Hidden);
    drawTable(*table);
    EXPECT_EQ(labelGlyph(*row(0), 0), 14);
    EXPECT_EQ(pixel(absX(table->valueX), absY(row(0)->y)), PANEL_COLOUR);
    // Hiding affects the drawing alone: an editable hidden row can still become current.
    EXPECT_EQ(table->current, 0u);
}

// Without rows there is no layout and the table does not count as shown, yet its window is still
// selected.
TEST_F(TableDrawTest, EmptyTableIsNotLaidOut) {
    tableWindow = makeWindow(467, 639, 0, 467);
    table.emplace(*tableWindow, 14, CELL_COLOURS, CELL_COLOURS, EDIT_COLOURS);
    screen->select(screen->whole());
    drawTable(*table);
    EXPECT_FALSE(table->shown());
    EXPECT_EQ(&screen->current(), tableWindow);
}

TEST_F(TableDrawTest, OneEntryIsDrawnOnce) {
    tableWindow = makeWindow(467, 639, 0, 467);
    table.emplace(*tableWindow, 14, CELL_COLOURS, CELL_COLOURS, EDIT_COLOURS);
    table->add(&particleCount, platform::PString("n="), 6, 0, true, 0);
    drawTable(*table);
    // One row has two gaps, above and below: 451 / 2 gives 225.
    EXPECT_EQ(row(0)->y, (466 - 15) / 2);
    EXPECT_EQ(cellGlyph(*row(0), 0), 14);
}

// Numbers too long for the width turn into asterisks, as 200 does in width 2, while text is cut to
// its first characters.
TEST(FormatValue, ByValueType) {
    int16_t i16 = -5;
    uint8_t byte = 200;
    uint16_t word = 65535;
    double real = 1.5;
    double huge = 1e200;
    double notANumber = std::nan("");
    uint8_t index = 1;
    const uint8_t list[] = {3, 'o', 'n', 'e', 0, 4, 'f', 'o', 'u', 'r'};
    // Holds a pointer to index, so the later change of index reaches this same choice without
    // building it again.
    ChoiceValue choice{&index, list, 2};
    platform::PString text("abcdefghij");
    auto shown = [](RowValue v, uint8_t w, uint8_t d) {
        return std::string(formatValue(v, w, d).bytes());
    };
    EXPECT_EQ(shown(&i16, 6, 0), "-5");
    EXPECT_EQ(shown(&byte, 6, 0), "200");
    EXPECT_EQ(shown(&byte, 2, 0), "**");
    EXPECT_EQ(shown(&word, 6, 0), "65535");
    EXPECT_EQ(shown(&real, 8, 5), "1.50000");
    EXPECT_EQ(shown(&huge, 8, 5), "1.0E+200");
    EXPECT_EQ(shown(&notANumber, 8, 5), "********");
    EXPECT_EQ(shown(&choice, 4, 0), "four");
    EXPECT_EQ(shown(&text, 4, 0), "abcd");
    EXPECT_EQ(shown(&text, 20, 0), "abcdefghij");
    index = 9;  // out of the list: the first element, not bytes beyond it
    EXPECT_EQ(shown(&choice, 4, 0), "one");
}

}  // namespace
}  // namespace gasbox
