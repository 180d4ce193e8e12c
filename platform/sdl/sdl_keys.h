#pragma once
// Real keys as the program's key codes. The old keyboard gave characters for printable keys and
// scan codes for cursor and function keys; SDL gives key events and separate text events.

#include <SDL.h>

#include <cstdint>

#include "platform/machine/keyboard.h"

namespace platform {

// A key event's code: the cursor, editing and function keys, Enter, Tab, Backspace, Esc.
// 0 when the key has no code of its own (printable keys come as text; unknown keys are dropped).
KeyCode keyFromKeyDown(SDL_Keycode sym, uint16_t mod);

// Whether the text a key event produces must be dropped: Alt+letter and Ctrl+letter have no
// code, and the key event already said all there is (right Alt alone is AltGr and types).
bool keyDownBlocksText(uint16_t mod);

}  // namespace platform
