#pragma once
// Key codes the program acts on: character in the low byte, or scan code in the high byte.

#include <cstdint>

#include "platform/keyboard.h"

namespace gasbox {

using platform::KeyCode;

inline constexpr KeyCode KEY_BACKSPACE = 8;
inline constexpr KeyCode KEY_TAB = 9;
inline constexpr KeyCode KEY_ENTER = 13;
inline constexpr KeyCode KEY_ESC = 27;
inline constexpr KeyCode KEY_SPACE = 32;
inline constexpr KeyCode KEY_F1 = 0x3B00;
inline constexpr KeyCode KEY_F10 = 0x4400;
inline constexpr KeyCode KEY_HOME = 0x4700;
inline constexpr KeyCode KEY_UP = 0x4800;
inline constexpr KeyCode KEY_LEFT = 0x4B00;
inline constexpr KeyCode KEY_RIGHT = 0x4D00;
inline constexpr KeyCode KEY_END = 0x4F00;
inline constexpr KeyCode KEY_DOWN = 0x5000;
inline constexpr KeyCode KEY_INS = 0x5200;
inline constexpr KeyCode KEY_DEL = 0x5300;
inline constexpr KeyCode KEY_ALT_F5 = 0x6C00;
inline constexpr KeyCode KEY_ALT_F8 = 0x6F00;
inline constexpr KeyCode KEY_ALT_F10 = 0x7100;

}  // namespace gasbox
