#pragma once
// The program's key codes, the one table of them: an ordinary key is its character code, an
// extended key its scan code in the high byte (the keyboard gives 0, then the scan code).

#include <cstdint>

namespace platform {

using KeyCode = uint16_t;

constexpr KeyCode scanKey(uint8_t scanCode) {
    return static_cast<KeyCode>(scanCode << 8);
}

inline namespace keys {

inline constexpr KeyCode KEY_BACKSPACE = 8;
inline constexpr KeyCode KEY_TAB = 9;
inline constexpr KeyCode KEY_ENTER = 13;
inline constexpr KeyCode KEY_ESC = 27;
inline constexpr KeyCode KEY_SPACE = 32;
inline constexpr KeyCode KEY_F1 = scanKey(0x3B);  // F1..F10 in order
inline constexpr KeyCode KEY_F10 = scanKey(0x44);
inline constexpr KeyCode KEY_HOME = scanKey(0x47);
inline constexpr KeyCode KEY_UP = scanKey(0x48);
inline constexpr KeyCode KEY_LEFT = scanKey(0x4B);
inline constexpr KeyCode KEY_RIGHT = scanKey(0x4D);
inline constexpr KeyCode KEY_END = scanKey(0x4F);
inline constexpr KeyCode KEY_DOWN = scanKey(0x50);
inline constexpr KeyCode KEY_INS = scanKey(0x52);
inline constexpr KeyCode KEY_DEL = scanKey(0x53);
inline constexpr KeyCode KEY_ALT_F1 = scanKey(0x68);  // Alt-F1..Alt-F10 in order
inline constexpr KeyCode KEY_ALT_F5 = scanKey(0x6C);
inline constexpr KeyCode KEY_ALT_F8 = scanKey(0x6F);
inline constexpr KeyCode KEY_ALT_F10 = scanKey(0x71);

}  // namespace keys

}  // namespace platform
