/*
 * Checks the two ways in which SDL input becomes key codes. Key-down events give codes for
 * function, editing and cursor keys, while printable characters come from the typed text, turned
 * into code page 866. A key that types therefore has code 0 on the first way, or it would arrive
 * twice. A third function decides from the modifiers whether the text belonging to a key press is
 * to be dropped.
 */
#include "platform/sdl/sdl_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/typed_text.h"

namespace {

using platform::KeyCode;
using platform::keyFromKeyDown;

// A code below 256 is the character itself, as 13 for Enter. Keys without a character have a zero
// low byte and their number in the high byte, as 0x3B00 for F1.
struct KeyCase {
    const char* what;
    SDL_Keycode sym;
    uint16_t mod;
    KeyCode code;
};

// Num Lock is a modifier bit that stays set while the lock is on. It may change what the keypad
// digits do, but not the cursor keys or Enter.
constexpr uint16_t NUM = KMOD_NUM;

TEST(SdlKeys, KeyEventsGiveTheProgramsCodes) {
    // Function keys are numbered in sequence: F5 is 0x3B + 4 = 0x3F, and with Alt 0x68 + 4 = 0x6C.
    const KeyCase cases[] = {
        {"F1", SDLK_F1, 0, 0x3B00},
        {"F5", SDLK_F5, 0, 0x3F00},
        {"F10", SDLK_F10, 0, 0x4400},
        {"Alt-F1", SDLK_F1, KMOD_LALT, 0x6800},
        {"Alt-F5 starts a recording", SDLK_F5, KMOD_LALT, 0x6C00},
        {"Alt-F8 stops it", SDLK_F8, KMOD_RALT, 0x6F00},
        {"Alt-F10", SDLK_F10, KMOD_LALT, 0x7100},
        {"Ctrl-F1 has no code", SDLK_F1, KMOD_LCTRL, 0},
        {"Shift-F1 has no code", SDLK_F1, KMOD_LSHIFT, 0},
        {"F11 has no code", SDLK_F11, 0, 0},
        {"F12 has no code", SDLK_F12, 0, 0},
        {"Esc", SDLK_ESCAPE, 0, 27},
        {"Backspace", SDLK_BACKSPACE, 0, 8},
        {"Tab", SDLK_TAB, 0, 9},
        {"Shift-Tab has no code", SDLK_TAB, KMOD_LSHIFT, 0},
        {"Enter", SDLK_RETURN, 0, 13},
        {"keypad Enter", SDLK_KP_ENTER, NUM, 13},
        {"Alt-Enter is not Enter", SDLK_RETURN, KMOD_LALT, 0},
        {"Home", SDLK_HOME, 0, 0x4700},
        {"Up", SDLK_UP, 0, 0x4800},
        {"Left", SDLK_LEFT, 0, 0x4B00},
        {"Right", SDLK_RIGHT, NUM, 0x4D00},
        {"End", SDLK_END, 0, 0x4F00},
        {"Down", SDLK_DOWN, KMOD_LSHIFT, 0x5000},
        {"Ins", SDLK_INSERT, 0, 0x5200},
        {"Del", SDLK_DELETE, 0, 0x5300},
        {"Ctrl-Left has no code", SDLK_LEFT, KMOD_LCTRL, 0},
        {"keypad 7 without Num Lock is Home", SDLK_KP_7, 0, 0x4700},
        {"keypad 2 without Num Lock is Down", SDLK_KP_2, 0, 0x5000},
        {"keypad . without Num Lock is Del", SDLK_KP_PERIOD, 0, 0x5300},
        {"keypad 7 with Num Lock types (as text)", SDLK_KP_7, NUM, 0},
        {"letters type (as text)", SDLK_a, 0, 0},
        {"Print Screen has no code", SDLK_PRINTSCREEN, 0, 0},
        {"Pause has no code", SDLK_PAUSE, 0, 0},
    };
    for (const KeyCase& c : cases) EXPECT_EQ(keyFromKeyDown(c.sym, c.mod), c.code) << c.what;
}

TEST(SdlKeys, AltAndCtrlKeepTheirTextOutButAltGrTypes) {
    EXPECT_FALSE(platform::keyDownBlocksText(0));
    EXPECT_FALSE(platform::keyDownBlocksText(KMOD_LSHIFT | KMOD_CAPS));
    EXPECT_TRUE(platform::keyDownBlocksText(KMOD_LALT));
    EXPECT_TRUE(platform::keyDownBlocksText(KMOD_LCTRL));
    EXPECT_TRUE(platform::keyDownBlocksText(KMOD_RCTRL));
    EXPECT_FALSE(platform::keyDownBlocksText(KMOD_RALT));
    // AltGr can be reported as left Ctrl together with right Alt. Right Alt therefore has to win
    // over Ctrl, or characters typed with AltGr would be lost.
    EXPECT_FALSE(platform::keyDownBlocksText(KMOD_LCTRL | KMOD_RALT));
}

TEST(SdlKeys, TextArrivesInCodePage866) {
    struct TextCase {
        const char* text;
        std::vector<KeyCode> codes;
    };
    // Each character gives one code, in the order of the text: "яЯ" is four bytes of UTF-8 but two
    // codes. A character that is left out does not stop those after it.
    const TextCase cases[] = {
        {"a", {0x61}},
        {"Z9?", {0x5A, 0x39, 0x3F}},
        {"д", {0xA4}},
        {"Ж", {0x86}},
        {"ё", {0xF1}},
        {"№", {0xFC}},
        {"яЯ", {0xEF, 0x9F}},
        {"░", {0xB0}},
        // What code page 866 lacks, and control characters, do not become keys.
        {"€", {}},
        {"a€b", {0x61, 0x62}},
        {"\t\r\x7F", {}},
        {"", {}},
    };
    for (const TextCase& c : cases) {
        std::vector<KeyCode> out;
        platform::keysFromTypedText(c.text, out);
        EXPECT_EQ(out, c.codes) << c.text;
    }
}

}  // namespace
