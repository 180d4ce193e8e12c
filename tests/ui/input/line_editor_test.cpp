/*
 * Types keys ahead into the emulated keyboard, runs a whole edit over them and then checks the
 * text, the key that ended it and single screen pixels. Since the editor reads until an ending key
 * comes, each list of keys must contain one. The window is made anew for each test, while exit
 * keys and the help hook stay in the LineEditor from one edit to the next within a test. The
 * choice tests at the end use the same window and pixel helpers for picking from a list.
 */
#include "ui/input/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor_fixture.h"
#include "ui/windows/frame_style.h"

namespace gasbox {

using namespace platform::keys;
namespace {

// Must differ from FILL, because the pixel checks tell drawn from erased by these two colours
// alone.
constexpr uint8_t INK = 11;
constexpr uint8_t FILL = 5;
// The cell: 8 characters wide with its margins, and tall enough to show both cursor lines.
constexpr int16_t CELL_LEFT = 100;
constexpr int16_t CELL_TOP = 50;
// Character cell i begins 8 * i pixels to the right of this, measured from the window's left edge.
constexpr int16_t TEXT_X = TEXT_MARGIN_X;

class LineEditorTest : public test::EditorTest {
  protected:
    // The base must run first: it creates the screen that the window is opened on, and the editor.
    void SetUp() override {
        EditorTest::SetUp();
        cell = screen->createAndOpen(
            Rect{CELL_LEFT, CELL_LEFT + 8 * 8 + 2 * TEXT_MARGIN_X - 1, CELL_TOP, CELL_TOP + 19},
            screen->styles().plain(), FILL, WindowOptions{.fill = true});
    }
    // Edits start with the keys already typed.
    std::string edit(const std::string& start, uint8_t maxLen, const CharSet& allowed,
                     KeyCode& key) {
        // The editor changes this string in place, so the result is read from it afterwards, also
        // when Esc ended the edit.
        platform::PString text(start);
        // The last argument is the help context, of no interest here since these edits do not
        // press the help key.
        key = lineEditor->editLine(*cell, text, INK, maxLen, TEXT_X, allowed, 0);
        return std::string(text.bytes());
    }
    // Screen pixels of character cell i: its glyph area and its cursor lines.
    static uint8_t glyphPixel(int i) { return pixel(CELL_LEFT + TEXT_X + 8 * i + 3, CELL_TOP + 7); }
    static uint8_t cursorPixel(int i, int line = 0) {
        return pixel(CELL_LEFT + TEXT_X + 8 * i + 3, CELL_TOP + TEXT_MARGIN_Y + 14 + line);
    }

    Window* cell = nullptr;
};

// One edit from start to end. An expected key of 0 stands for an edit ended by Enter, which is not
// reported as a key of its own.
struct EditCase {
    const char* name;
    std::string start;
    uint8_t maxLen;
    std::vector<KeyCode> keys;
    std::string expected;
    KeyCode key;
};

// The cursor starts on the first cell and can go one past the text, but not past the last of
// maxLen cells. That explains the full-text cases: from "abc" with maxLen 5, End goes to cell 3,
// 'x' and 'y' fill cells 3 and 4, then 'z' and 'w' both replace cell 4, giving "abcxw". Inserting
// at the last cell likewise pushes out the character just typed.
TEST_F(LineEditorTest, KeyByKey) {
    const EditCase cases[] = {
        {"enter keeps the text", "abc", 5, {KEY_ENTER}, "abc", 0},
        {"overwrite at the start", "abc", 5, {'x', KEY_ENTER}, "xbc", 0},
        {"long start text is cut", "abcdefg", 5, {KEY_ENTER}, "abcde", 0},
        {"append after End", "abc", 5, {KEY_END, 'x', 'y', KEY_ENTER}, "abcxy", 0},
        {"at maxLen the last character is replaced",
         "abc",
         5,
         {KEY_END, 'x', 'y', 'z', 'w', KEY_ENTER},
         "abcxw",
         0},
        {"Right stops one cell past the text",
         "ab",
         5,
         {KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, 'x', KEY_ENTER},
         "abx",
         0},
        {"Right never passes maxLen",
         "abcde",
         5,
         {KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, 'x', KEY_ENTER},
         "abcdx",
         0},
        {"insert into a full text loses the last",
         "abcde",
         5,
         {KEY_INS, 'x', KEY_ENTER},
         "xabcd",
         0},
        {"insert in the middle", "abc", 5, {KEY_RIGHT, KEY_INS, 'x', 'y', KEY_ENTER}, "axybc", 0},
        {"insert at maxLen keeps pushing out",
         "abcde",
         5,
         {KEY_END, KEY_INS, 'x', 'y', KEY_ENTER},
         "abcdy",
         0},
        {"Ins twice is overwrite again", "abc", 5, {KEY_INS, KEY_INS, 'x', KEY_ENTER}, "xbc", 0},
        {"Backspace at the start does nothing", "abc", 5, {KEY_BACKSPACE, KEY_ENTER}, "abc", 0},
        {"Backspace after the end", "abc", 5, {KEY_END, KEY_BACKSPACE, KEY_ENTER}, "ab", 0},
        {"Backspace in the middle", "abc", 5, {KEY_RIGHT, KEY_BACKSPACE, KEY_ENTER}, "bc", 0},
        {"Backspace then type", "abc", 5, {KEY_END, KEY_BACKSPACE, 'z', KEY_ENTER}, "abz", 0},
        {"Del past the end does nothing", "abc", 5, {KEY_END, KEY_DEL, KEY_ENTER}, "abc", 0},
        {"Del at the cursor", "abc", 5, {KEY_DEL, KEY_ENTER}, "bc", 0},
        {"Del keeps the cursor", "abc", 5, {KEY_DEL, KEY_DEL, 'z', KEY_ENTER}, "z", 0},
        {"Home after End", "abc", 5, {KEY_END, KEY_HOME, 'x', KEY_ENTER}, "xbc", 0},
        {"End of a full text stays on the last cell",
         "abcde",
         5,
         {KEY_END, 'x', KEY_ENTER},
         "abcdx",
         0},
        {"Left at the start does nothing", "ab", 5, {KEY_LEFT, 'x', KEY_ENTER}, "xb", 0},
        {"Left and overwrite", "abc", 5, {KEY_END, KEY_LEFT, 'x', KEY_ENTER}, "abx", 0},
        {"empty text", "", 5, {KEY_DEL, KEY_BACKSPACE, KEY_END, KEY_LEFT, 'x', KEY_ENTER}, "x", 0},
        {"Esc ends with the text as edited", "abc", 5, {'x', KEY_ESC}, "xbc", KEY_ESC},
        {"keys without a use are ignored",
         "ab",
         5,
         {KEY_UP, KEY_F10, KEY_TAB, 'q', KEY_ENTER},
         "qb",
         0},
        {"maxLen 1", "abc", 1, {'x', 'y', KEY_END, KEY_RIGHT, 'z', KEY_ENTER}, "z", 0},
        {"maxLen 0 takes nothing", "abc", 0, {'x', KEY_END, KEY_INS, 'y', KEY_ENTER}, "", 0},
    };
    for (const EditCase& c : cases) {
        for (KeyCode k : c.keys) platform::pushKey(k);
        // No case expects this value, so an edit that failed to report its key would show.
        KeyCode key = 0xFFFF;
        EXPECT_EQ(edit(c.start, c.maxLen, CHARS_TEXT, key), c.expected) << c.name;
        EXPECT_EQ(key, c.key) << c.name;
        // A key still waiting means that the edit ended too early.
        EXPECT_FALSE(platform::keyWaiting()) << c.name;
        // Keeps leftover keys of a failed case from being read by the next one.
        platform::clearKeyboard();
        // The cursor is drawn in exclusive-or mode, which must not leak into later drawing.
        EXPECT_EQ(gfx::writeMode(), gfx::COPY_WRITE) << c.name;
    }
}

TEST_F(LineEditorTest, OnlyAllowedCharactersAreTyped) {
    KeyCode key = 0;
    type("1a2+e.3");
    keys({KEY_ENTER});
    // The two letters, the plus and the point are dropped one by one without ending the edit or
    // moving the cursor.
    EXPECT_EQ(edit("", 8, CHARS_SIGNED, key), "123");
    type("-1.5E3e+ ");
    keys({KEY_ENTER});
    // Characters are checked singly against the set, not as a number, so a second exponent letter
    // gets through while the plus and the space do not.
    EXPECT_EQ(edit("", 10, CHARS_REAL, key), "-1.5E3e");
    type("-7x");
    keys({KEY_ENTER});
    EXPECT_EQ(edit("", 5, CHARS_UNSIGNED, key), "7");
}

TEST_F(LineEditorTest, AddedExitKeyEndsTheEdit) {
    KeyCode key = 0;
    // Up comes first: had it ended the edit, the key would be KEY_UP and Enter would still be
    // waiting.
    keys({KEY_UP, KEY_ENTER});
    EXPECT_EQ(edit("1", 5, CHARS_SIGNED, key), "1");
    EXPECT_EQ(key, 0);  // Up was ignored
    lineEditor->addExitKey(KEY_UP);
    // The cursor is on the first cell, so '2' replaces the '1' before Up ends the edit.
    keys({'2', KEY_UP});
    EXPECT_EQ(edit("1", 5, CHARS_SIGNED, key), "2");
    EXPECT_EQ(key, KEY_UP);
}

TEST_F(LineEditorTest, TextAndCursorAreDrawnInTheInkColour) {
    keys({KEY_END, KEY_ENTER});
    KeyCode key = 0;
    edit("ab", 8, CHARS_TEXT, key);
    EXPECT_EQ(glyphPixel(0), INK);
    EXPECT_EQ(glyphPixel(1), INK);
    // Past the two characters there is no glyph, although the cursor stands under this cell.
    EXPECT_EQ(glyphPixel(2), FILL);
    // The cursor moved from the first cell to the third: the first is erased again.
    EXPECT_EQ(cursorPixel(0), FILL);
    // The last cursor stays on the screen when the edit ends, which lets the test look at it.
    EXPECT_EQ(cursorPixel(2), INK);
    EXPECT_EQ(cursorPixel(2, 1), FILL);  // overwrite: one line only
    // The underline is 9 pixels long: it touches the next cell's first column.
    EXPECT_EQ(pixel(CELL_LEFT + TEXT_X + 8 * 3, CELL_TOP + 15), INK);
    // Cell 2 begins at offset 16, so nine pixels cover 16 to 24; offset 25 must still be
    // background.
    EXPECT_EQ(pixel(CELL_LEFT + TEXT_X + 8 * 3 + 1, CELL_TOP + 15), FILL);
}

TEST_F(LineEditorTest, InsertCursorHasTwoLinesAndIsErasedInItsOwnShape) {
    keys({KEY_INS, KEY_ENTER});
    KeyCode key = 0;
    edit("ab", 8, CHARS_TEXT, key);
    EXPECT_EQ(cursorPixel(0), INK);
    EXPECT_EQ(cursorPixel(0, 1), INK);
    // Removes the text and cursor left by the first edit, so the checks below see the second one
    // alone.
    screen->clear(*cell);
    // The cursor is two lines high on cell 0, moves to cell 1 and goes back to one line there. The
    // single line at the end also shows that a new edit begins in overwrite mode, though the last
    // one ended in insert mode.
    keys({KEY_INS, KEY_RIGHT, KEY_INS, KEY_ENTER});
    edit("ab", 8, CHARS_TEXT, key);
    EXPECT_EQ(cursorPixel(0), FILL);
    EXPECT_EQ(cursorPixel(0, 1), FILL);
    EXPECT_EQ(cursorPixel(1), INK);
    EXPECT_EQ(cursorPixel(1, 1), FILL);
}

TEST_F(LineEditorTest, DeletedCharactersAreErasedFromTheScreen) {
    // "abcd" becomes "bcd", End goes to the cell after it, and Backspace takes the 'd'.
    keys({KEY_DEL, KEY_END, KEY_BACKSPACE, KEY_ENTER});
    KeyCode key = 0;
    EXPECT_EQ(edit("abcd", 8, CHARS_TEXT, key), "bc");
    // Each glyph is a solid block, so a pixel tells whether a cell holds a character but not which
    // one; the string check covers that.
    EXPECT_EQ(glyphPixel(0), INK);
    EXPECT_EQ(glyphPixel(1), INK);
    EXPECT_EQ(glyphPixel(2), FILL);
    EXPECT_EQ(glyphPixel(3), FILL);
}

TEST_F(LineEditorTest, HelpKeyCallsTheHookAndTheEditGoesOn) {
    // Static storage outlasts the test, hence the clear before use.
    static std::vector<uint16_t> contexts;
    contexts.clear();
    lineEditor->helpHook = [this](uint16_t context) {
        contexts.push_back(context);
        // A help screen of its own would draw elsewhere, in copy mode.
        screen->select(screen->whole());
        // Window, write mode, colour and fill are all left changed on purpose, so that the edit
        // can go on properly only if the editor restores what it needs.
        gfx::setWriteMode(gfx::COPY_WRITE);
        gfx::setColour(3);
        gfx::setFillStyle(gfx::SOLID_FILL, 9);
    };
    lineEditor->addExitKey(KEY_F1);  // F1 is help before it is anything else
    // After the help, Right goes to cell 1, 'x' replaces the 'b' and the cursor ends on cell 2.
    keys({KEY_F1, KEY_RIGHT, 'x', KEY_ENTER});
    platform::PString text("ab");
    lineEditor->editLine(*cell, text, INK, 8, TEXT_X, CHARS_TEXT, 42);
    EXPECT_EQ(contexts, std::vector<uint16_t>{42});
    EXPECT_EQ(std::string(text.bytes()), "ax");
    EXPECT_EQ(&screen->current(), cell);
    // Still exclusive-or after the help: the first cell's cursor was erased.
    EXPECT_EQ(cursorPixel(0), FILL);
    EXPECT_EQ(cursorPixel(2), INK);
}

TEST_F(LineEditorTest, InvokeHelpRestoresWindowColourAndFill) {
    static uint16_t seen;
    lineEditor->helpHook = [this](uint16_t context) {
        seen = context;
        screen->select(screen->whole());
        gfx::setColour(3);
        gfx::setFillStyle(gfx::EMPTY_FILL, 9);
    };
    // These values differ from what the hook sets, so a restore that was left out cannot pass
    // unnoticed.
    gfx::setColour(12);
    gfx::setFillStyle(gfx::SOLID_FILL, 6);
    lineEditor->invokeHelp(7);
    EXPECT_EQ(seen, 7);
    EXPECT_EQ(&screen->current(), cell);
    EXPECT_EQ(gfx::colour(), 12);
    EXPECT_EQ(gfx::fillSettings().pattern, gfx::SOLID_FILL);
    EXPECT_EQ(gfx::fillSettings().colour, 6);
    // Selecting the whole screen moved the viewport, so the window's inner corner must be in force
    // again and not just its pointer.
    const gfx::ViewportSettings vp = gfx::viewport();
    EXPECT_EQ(vp.left, cell->innerLeft);
    EXPECT_EQ(vp.top, cell->innerTop);
}

TEST_F(LineEditorTest, DefaultHelpHookDoesNothing) {
    // The picture before the call, to be compared with the whole screen after it.
    const platform::IndexedFrame before = platform::scanOut();
    lineEditor->invokeHelp(1);
    EXPECT_EQ(platform::scanOut().pixels, before.pixels);
    EXPECT_EQ(&screen->current(), cell);
}

// The character set belongs to the case, since the same key can be a character in one field and
// ignored in another.
struct ClassifyCase {
    KeyCode key;
    const CharSet* allowed;
    uint8_t category;
};

TEST_F(LineEditorTest, ClassifiesHelpExitEditIgnoredCharInThatOrder) {
    // F1 is now both help and exit key and must still count as help. Down counts as exit only
    // because it is added here; Up is not added and is ignored.
    lineEditor->addExitKey(KEY_F1);
    lineEditor->addExitKey(KEY_ENTER);
    lineEditor->addExitKey(KEY_DOWN);
    const ClassifyCase cases[] = {
        {KEY_F1, &CHARS_TEXT, KEY_HELP},        {KEY_ESC, &CHARS_TEXT, KEY_EXIT},
        {KEY_ENTER, &CHARS_TEXT, KEY_EXIT},     {KEY_DOWN, &CHARS_TEXT, KEY_EXIT},
        {KEY_HOME, &CHARS_TEXT, KEY_EDIT},      {KEY_LEFT, &CHARS_TEXT, KEY_EDIT},
        {KEY_RIGHT, &CHARS_TEXT, KEY_EDIT},     {KEY_END, &CHARS_TEXT, KEY_EDIT},
        {KEY_INS, &CHARS_TEXT, KEY_EDIT},       {KEY_DEL, &CHARS_TEXT, KEY_EDIT},
        {KEY_BACKSPACE, &CHARS_TEXT, KEY_EDIT}, {KEY_UP, &CHARS_TEXT, KEY_IGNORED},
        {KEY_F10, &CHARS_TEXT, KEY_IGNORED},    {KEY_TAB, &CHARS_TEXT, KEY_IGNORED},
        {31, &CHARS_TEXT, KEY_IGNORED},         {32, &CHARS_TEXT, KEY_CHAR},
        {255, &CHARS_TEXT, KEY_CHAR},           {'a', &CHARS_SIGNED, KEY_IGNORED},
        {'-', &CHARS_SIGNED, KEY_CHAR},         {'-', &CHARS_UNSIGNED, KEY_IGNORED},
        {'+', &CHARS_REAL, KEY_IGNORED},        {'e', &CHARS_REAL, KEY_CHAR},
        {'.', &CHARS_SIGNED, KEY_IGNORED},      {' ', &CHARS_CHOICE, KEY_CHAR},
        {'a', &CHARS_CHOICE, KEY_IGNORED},
    };
    for (const ClassifyCase& c : cases) {
        platform::pushKey(c.key);
        const ClassifiedKey got = lineEditor->classifyKey(*c.allowed);
        EXPECT_EQ(got.category, c.category) << std::hex << c.key;
        // The key itself is handed on in every category, ignored ones included.
        EXPECT_EQ(got.key, c.key);
    }
}

TEST_F(LineEditorTest, ExitKeySetHasEightSlotsAndEscAtStart) {
    EXPECT_TRUE(lineEditor->isExitKey(KEY_ESC));
    EXPECT_FALSE(lineEditor->isExitKey(KEY_UP));
    lineEditor->addExitKey(KEY_UP);
    lineEditor->addExitKey(KEY_UP);  // one slot only
    EXPECT_EQ(lineEditor->exitKeys[1], KEY_UP);
    // A slot holding 0 is free, so the second add of the same key took none.
    EXPECT_EQ(lineEditor->exitKeys[2], 0);
    lineEditor->removeExitKey(KEY_UP);
    EXPECT_FALSE(lineEditor->isExitKey(KEY_UP));
    lineEditor->removeExitKey(KEY_DOWN);  // not there: nothing
    // Esc holds slot 0, and these seven keys fill slots 1 to 7, with 0x3003 in slot 3.
    for (KeyCode k = 1; k <= 7; ++k) lineEditor->addExitKey(static_cast<KeyCode>(0x3000 + k));
    lineEditor->addExitKey(KEY_DOWN);  // a ninth key does not fit
    EXPECT_FALSE(lineEditor->isExitKey(KEY_DOWN));
    // The key that found no room pushed none of the others out.
    EXPECT_TRUE(lineEditor->isExitKey(0x3007));
    lineEditor->removeExitKey(0x3003);
    lineEditor->addExitKey(KEY_DOWN);  // into the slot that came free
    EXPECT_EQ(lineEditor->exitKeys[3], KEY_DOWN);
    // A newly built editor starts with Esc alone; added keys do not carry over.
    lineEditor.emplace(*screen, keySource, font);
    EXPECT_TRUE(lineEditor->isExitKey(KEY_ESC));
    EXPECT_FALSE(lineEditor->isExitKey(KEY_DOWN));
    EXPECT_FALSE(lineEditor->isExitKey(0x3001));
}

class ChoiceEditorTest : public LineEditorTest {
  protected:
    // Three elements of capacity 4: a length byte and four characters each.
    const uint8_t list[15] = {3, 'o', 'n', 'e', 0, 4, 'f', 'o', 'u', 'r', 2, 'n', 'o', 0, 0};
    // Runs one choice from the given start index and returns the index it ends on. The codes must
    // include Enter or Esc, or the editor would go on waiting for keys.
    uint8_t step(uint8_t start, std::initializer_list<KeyCode> codes, KeyCode& key) {
        keys(codes);
        uint8_t index = start;
        // The 3 is the number of elements and the 4 their capacity, so the elements lie five bytes
        // apart in the list.
        key = lineEditor->editChoice(*cell, index, INK, list, 3, 4, TEXT_X, 0);
        EXPECT_FALSE(platform::keyWaiting());
        return index;
    }
};

TEST_F(ChoiceEditorTest, StepsWithWrapAround) {
    // Not 0, so that the check after the first step proves Enter has set it.
    KeyCode key = 1;
    EXPECT_EQ(step(0, {KEY_LEFT, KEY_ENTER}, key), 2);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(step(2, {KEY_RIGHT, KEY_ENTER}, key), 0);
    EXPECT_EQ(step(2, {' ', KEY_ENTER}, key), 0);
    // Space steps forward just as Right does: 0, 1, 2, 0, 1.
    EXPECT_EQ(step(0, {' ', ' ', KEY_RIGHT, KEY_RIGHT, KEY_ENTER}, key), 1);
    // Keys that would edit a line, and characters other than the space, leave the choice where it
    // is.
    EXPECT_EQ(step(1, {KEY_HOME, KEY_END, KEY_INS, KEY_DEL, KEY_BACKSPACE, 'x', KEY_ENTER}, key),
              1);
    // Esc does not bring the old index back; the caller gets the new one and can tell by the key.
    EXPECT_EQ(step(1, {KEY_RIGHT, KEY_ESC}, key), 2);
    EXPECT_EQ(key, KEY_ESC);
}

TEST_F(ChoiceEditorTest, ShowsTheSelectedElement) {
    KeyCode key = 0;
    step(0, {KEY_RIGHT, KEY_ENTER}, key);  // "four": all four cells
    for (int i = 0; i < 4; ++i) EXPECT_EQ(glyphPixel(i), INK) << i;
    // Starts on "four" and steps to "no", so cells 2 and 3 had ink that must go.
    step(1, {KEY_RIGHT, KEY_ENTER}, key);  // "no": the old text is cleared first
    EXPECT_EQ(glyphPixel(1), INK);
    EXPECT_EQ(glyphPixel(2), FILL);
    EXPECT_EQ(glyphPixel(3), FILL);
    // Element 1 begins at byte 5 with its length 4, and its characters follow.
    EXPECT_EQ(std::string(choiceElement(list, 1, 4).bytes()), "four");
}

TEST_F(ChoiceEditorTest, IndexOutsideTheListStartsAtTheFirst) {
    KeyCode key = 0;
    EXPECT_EQ(step(7, {KEY_ENTER}, key), 0);
    // 200 is first replaced by 0 and Right then steps to 1; the index is not reduced modulo the
    // list length.
    EXPECT_EQ(step(200, {KEY_RIGHT, KEY_ENTER}, key), 1);
}

}  // namespace
}  // namespace gasbox
