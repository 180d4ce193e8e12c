/*
 * Runs the table editor against keys queued beforehand, then checks the stored variables, the
 * current row and the screen. editTable opens a line editor in the current cell; an exit key
 * converts the text, stores it and moves to a neighbouring editable row, while text that does not
 * convert keeps the cell open. Esc stores too, and leaves with the row below as current. Since the
 * editor reads until it gets an accepted Esc, each script has to end its session with one.
 */
#include "ui/table/table_edit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "table_fixture.h"

namespace gasbox {

using namespace platform::keys;
namespace {

using test::CELL_COLOURS;
using test::EDIT_COLOURS;
using test::PANEL_COLOUR;
using test::TableTest;

class TableEditTest : public TableTest {
  protected:
    void SetUp() override {
        TableTest::SetUp();
        makeLayoutTable();
        // Needed before any editing: editTable returns at once for a table that has not been
        // drawn.
        drawTable(*table);
    }
    // Empties a cell of the given width and types the text.
    static void replace(const std::string& text, int width = 8) {
        // Home and then one Del per place clears the cell whatever the length of its text. No exit
        // key is queued, so the caller decides how the cell is left.
        keys({KEY_HOME});
        for (int i = 0; i < width; ++i) keys({KEY_DEL});
        type(text);
    }
    void run() {
        editTable(*table);
        // A leftover key means the editor stopped earlier than the script expected, for instance
        // on an Esc meant for a later cell.
        EXPECT_FALSE(platform::keyWaiting()) << "keys left over";
    }
};

TEST_F(TableEditTest, EnterOnEveryRowStoresThemUnchangedAndWraps) {
    const platform::IndexedFrame before = platform::scanOut();
    // Seven Enters over six rows wrap from row 5 to row 0 and stop in row 1; Esc then moves on to
    // row 2.
    for (int i = 0; i < 7; ++i) keys({KEY_ENTER});
    keys({KEY_ESC});
    run();
    EXPECT_EQ(radius, 20);
    EXPECT_EQ(frameTime, 1.5);
    EXPECT_EQ(gravity, 1);
    EXPECT_EQ(particleCount, 5);
    EXPECT_EQ(soundOn, 0);
    EXPECT_EQ(histMode, 1);
    EXPECT_EQ(table->current, 2u);  // seven Enters and an Esc from R
    // Every cell came back as it was drawn.
    EXPECT_EQ(platform::scanOut().pixels, before.pixels);
    EXPECT_EQ(&screen->current(), tableWindow);
}

TEST_F(TableEditTest, EditedIntegerIsStoredAndTheNextTabStartsBelow) {
    keys({KEY_DOWN, KEY_DOWN, KEY_DOWN});
    replace("12", 6);
    keys({KEY_ESC});
    run();
    EXPECT_EQ(particleCount, 12);
    EXPECT_EQ(table->current, 4u);
    // The cell shows the stored value: two characters now.
    EXPECT_EQ(pixel(551 + 5 + 8 + 3, 1 + row(3)->y + 7), 14);
}

// Up wraps from row 0 to row 5, and the closing Esc wraps forward from 5 to 0.
TEST_F(TableEditTest, UpFromTheFirstRowGoesToTheLast) {
    keys({KEY_UP});
    replace("2", 6);
    keys({KEY_ESC});
    run();
    EXPECT_EQ(histMode, 2);
    EXPECT_EQ(table->current, 0u);
}

TEST_F(TableEditTest, DownFromTheLastRowGoesToTheFirst) {
    // Sets the start row directly. Down stores histMode unchanged and wraps to R, Enter goes to
    // row 1 and Esc leaves row 2 as current.
    table->current = 5u;
    keys({KEY_DOWN});
    replace("7.5");
    keys({KEY_ENTER, KEY_ESC});
    run();
    EXPECT_EQ(radius, 7.5);
    EXPECT_EQ(histMode, 1);
    EXPECT_EQ(table->current, 2u);
}

// Both texts are valid 32-bit integers, so neither is refused; storing keeps 16 bits, which makes
// 70000 into 4464 and -40000 into 25536.
TEST_F(TableEditTest, SixteenBitValuesKeepTheirLowBits) {
    keys({KEY_DOWN, KEY_DOWN, KEY_DOWN});
    replace("70000", 6);
    keys({KEY_DOWN});
    replace("-40000", 6);
    keys({KEY_ESC});
    run();
    EXPECT_EQ(particleCount, 70000 - 65536);
    EXPECT_EQ(soundOn, -40000 + 65536);
}

TEST_F(TableEditTest, TextThatDoesNotConvertIsEditedAgain) {
    keys({KEY_DOWN, KEY_DOWN, KEY_DOWN});
    type("1-2");  // over "5": "1-2"
    // None of the four exit keys gets out while "1-2" stands in the cell. The two Dels that follow
    // remove "1-", and the remaining "2" is accepted.
    keys({KEY_ENTER, KEY_ESC, KEY_UP, KEY_DOWN});
    // Still in the n cell, the cursor back at the first character in overwrite mode.
    keys({KEY_DEL, KEY_DEL, KEY_ENTER, KEY_ESC});
    run();
    EXPECT_EQ(particleCount, 2);
    EXPECT_EQ(soundOn, 0);
    EXPECT_EQ(table->current, 5u);
}

TEST_F(TableEditTest, EmptyCellDoesNotLeaveTheTable) {
    // Del removes the only digit, and an empty text does not convert, so this first Esc is refused
    // and the 3 typed next lands in the same cell.
    keys({KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DEL, KEY_ESC});
    type("3");
    keys({KEY_ESC});
    run();
    EXPECT_EQ(particleCount, 3);
}

TEST_F(TableEditTest, RealsAreParsedAndRangeChecked) {
    replace("1e39");  // beyond the largest real: edited again
    keys({KEY_ENTER});
    replace("2.5E-1");
    keys({KEY_ENTER});
    replace(".");  // a lone point is 0
    keys({KEY_ENTER});
    replace("-9.81");
    keys({KEY_ESC});
    run();
    EXPECT_EQ(radius, 0.25);
    EXPECT_EQ(frameTime, 0);
    EXPECT_EQ(gravity, -9.81);
}

TEST_F(TableEditTest, LettersCannotBeTypedIntoANumberCell) {
    keys({KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_END});
    // The 2 is appended to the 5, while the letter is dropped without ending the edit.
    type("2a");
    keys({KEY_ESC});
    run();
    EXPECT_EQ(particleCount, 52);
}

TEST_F(TableEditTest, HugeValueStartsAsAsterisksAndMustBeRetyped) {
    // Changed after the table was drawn, so the editor has to take its text from the variable.
    // With the old "20.00000" the Enter would succeed and the 4 would go to the next row.
    radius = 1e300;
    keys({KEY_ENTER});  // its text 1.0E+300 is beyond the reals: it does not convert
    replace("4");
    keys({KEY_ESC});
    run();
    EXPECT_EQ(radius, 4);
}

TEST_F(TableEditTest, EditCellHasTheEditColoursOverASavedBackground) {
    // Look at the screen while the editor waits inside the R cell.
    static std::vector<uint8_t> seen;
    seen.clear();
    // F1 calls the hook while the cell is still open, the one moment when a test can look at the
    // screen inside editTable.
    lineEditor->helpHook = [](uint16_t) {
        for (auto [x, y] : {std::pair{551, 54}, std::pair{624, 69}, std::pair{559, 60},
                            std::pair{550, 60}, std::pair{625, 60}, std::pair{559, 69}})
            seen.push_back(platform::readScreenPixel(x, y));
    };
    const platform::IndexedFrame before = platform::scanOut();
    keys({KEY_F1, KEY_ENTER, KEY_ESC});
    run();
    // Fill 5 in the corners, ink 11 for the text, the panel just outside, the cursor under
    // the first character drawn in the ink.
    EXPECT_EQ(seen, (std::vector<uint8_t>{5, 5, 11, 1, 1, 11}));
    EXPECT_EQ(platform::scanOut().pixels, before.pixels);
}

TEST_F(TableEditTest, UpAndDownAreExitKeysOnlyWhileTheTableIsEdited) {
    static std::vector<bool> during;
    // A static vector outlives the test, so a repeated run in the same process would otherwise
    // start with old entries.
    during.clear();
    lineEditor->helpHook = [this](uint16_t) {
        during.push_back(lineEditor->isExitKey(KEY_UP));
        during.push_back(lineEditor->isExitKey(KEY_DOWN));
    };
    keys({KEY_F1, KEY_ESC});
    run();
    EXPECT_EQ(during, (std::vector<bool>{true, true}));
    // The two arrow keys are exit keys for the time of editTable only, while Esc remains one
    // afterwards.
    EXPECT_FALSE(lineEditor->isExitKey(KEY_UP));
    EXPECT_FALSE(lineEditor->isExitKey(KEY_DOWN));
    EXPECT_TRUE(lineEditor->isExitKey(KEY_ESC));
}

TEST_F(TableEditTest, HelpContextOfTheRowReachesTheHook) {
    static uint16_t seen;
    seen = 0;
    // Set after the row was registered and drawn, so the hook must receive the row's context as it
    // is at editing time.
    row(0)->helpContext = 77;
    lineEditor->helpHook = [](uint16_t context) { seen = context; };
    keys({KEY_F1, KEY_ESC});
    run();
    EXPECT_EQ(seen, 77);
}

TEST_F(TableEditTest, TableNotYetDrawnIsNotEdited) {
    std::optional<ParamTable> fresh;
    fresh.emplace(*tableWindow, 14, CELL_COLOURS, CELL_COLOURS, EDIT_COLOURS);
    fresh->add(&radius, platform::PString("R="), 8, 5, true, 0);
    keys({'1', KEY_ESC});
    editTable(*fresh);
    // Both keys are still queued: an undrawn table reads none, not even the Esc.
    EXPECT_TRUE(platform::keyWaiting());
    EXPECT_EQ(keySource.readKey(), '1');
    EXPECT_EQ(keySource.readKey(), KEY_ESC);
}

TEST_F(TableEditTest, WithoutEditableRowsKeysAreDiscardedUntilEsc) {
    std::optional<ParamTable> plain;
    plain.emplace(*tableWindow, 14, CELL_COLOURS, CELL_COLOURS, EDIT_COLOURS);
    plain->add(&radius, platform::PString("R="), 8, 5, false, 0);
    drawTable(*plain);
    ASSERT_FALSE(plain->current.has_value());
    // The keys before Esc are swallowed without effect, and reading stops right there, so 'z' is
    // left for the next reader.
    keys({'1', KEY_ENTER, KEY_UP, KEY_ESC, 'z'});
    editTable(*plain);
    EXPECT_EQ(radius, 20);
    EXPECT_EQ(keySource.readKey(), 'z');
}

// Covers the row types the layout table lacks, with a read-only row in the middle to test
// skipping. The rows point at members of the fixture, which the tests then read directly.
class OtherTypesEditTest : public TableTest {
  protected:
    void SetUp() override {
        TableTest::SetUp();
        tableWindow = makeWindow(467, 639, 0, 467);
        table.emplace(*tableWindow, 14, CELL_COLOURS, CELL_COLOURS, EDIT_COLOURS);
        table->add(&byte, platform::PString("b="), 4, 0, true, 0);
        table->add(&word, platform::PString("w="), 6, 0, true, 0);
        table->add(&radius, platform::PString("x="), 8, 5, false, 0);
        table->add(&choice, platform::PString("c="), 4, 0, true, 0);
        table->add(&text, platform::PString("s="), 5, 0, true, 0);
        drawTable(*table);
    }
    uint8_t byte = 7;
    uint16_t word = 1000;
    uint8_t index = 0;
    const uint8_t list[10] = {3, 'o', 'n', 'e', 0, 4, 'f', 'o', 'u', 'r'};
    ChoiceValue choice{&index, list, 2};
    platform::PString text{"ab"};
};

// 300 keeps its low byte, 44. After the text row Enter wraps to the byte row; two Ups lead back
// over the text to the choice, Left returns it to index 0, and Esc leaves the text row, number 4,
// as current.
TEST_F(OtherTypesEditTest, EveryTypeIsEditedAndStored) {
    keys({KEY_HOME, KEY_DEL, KEY_DEL, KEY_DEL, '3', '0', '0', KEY_ENTER});  // byte: 300 & 0xFF
    keys({KEY_END, '-', '0', KEY_ENTER});  // no sign in an unsigned cell: 10000
    keys({KEY_RIGHT, KEY_ENTER});          // the plain row is skipped; choice steps to "four"
    keys({KEY_END, 0xE0, '!', '~', '~', KEY_ENTER});  // text: any character, cut to 5
    keys({KEY_UP, KEY_UP, KEY_LEFT, KEY_ESC});        // back over the text to the choice
    editTable(*table);
    EXPECT_FALSE(platform::keyWaiting());
    EXPECT_EQ(byte, 300 - 256);
    EXPECT_EQ(word, 10000);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(std::string(text.bytes()), "ab\xE0!~");
    EXPECT_EQ(radius, 20);
    EXPECT_EQ(table->current, 4u);
}

}  // namespace
}  // namespace gasbox
