#include "platform/sdl/sdl_keys.h"

namespace platform {

namespace {

constexpr KeyCode scan(uint8_t code) {
    return static_cast<KeyCode>(code << 8);
}

// The keypad's second meaning, when Num Lock is off: the keypad digits come as text otherwise.
KeyCode keypadKey(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_KP_7: return scan(0x47);  // Home
        case SDLK_KP_8: return scan(0x48);  // Up
        case SDLK_KP_4: return scan(0x4B);  // Left
        case SDLK_KP_6: return scan(0x4D);  // Right
        case SDLK_KP_1: return scan(0x4F);  // End
        case SDLK_KP_2: return scan(0x50);  // Down
        case SDLK_KP_0: return scan(0x52);  // Ins
        case SDLK_KP_PERIOD: return scan(0x53);  // Del
        default: return 0;
    }
}

}  // namespace

KeyCode keyFromKeyDown(SDL_Keycode sym, uint16_t mod) {
    const bool alt = mod & KMOD_ALT;
    const bool ctrl = mod & KMOD_CTRL;
    const bool shift = mod & KMOD_SHIFT;
    if (sym >= SDLK_F1 && sym <= SDLK_F10) {
        const auto i = static_cast<uint8_t>(sym - SDLK_F1);
        if (ctrl || shift) return 0;
        return alt ? scan(static_cast<uint8_t>(0x68 + i)) : scan(static_cast<uint8_t>(0x3B + i));
    }
    if (sym == SDLK_ESCAPE) return 27;
    // With Alt or Ctrl the old keyboard gave these keys other codes, which the program has no
    // use for.
    if (alt || ctrl) return 0;
    switch (sym) {
        case SDLK_BACKSPACE: return 8;
        case SDLK_TAB: return shift ? 0 : 9;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return 13;
        case SDLK_HOME: return scan(0x47);
        case SDLK_UP: return scan(0x48);
        case SDLK_LEFT: return scan(0x4B);
        case SDLK_RIGHT: return scan(0x4D);
        case SDLK_END: return scan(0x4F);
        case SDLK_DOWN: return scan(0x50);
        case SDLK_INSERT: return scan(0x52);
        case SDLK_DELETE: return scan(0x53);
        default: break;
    }
    if (!(mod & KMOD_NUM)) return keypadKey(sym);
    return 0;
}

bool keyDownBlocksText(uint16_t mod) {
    if (mod & KMOD_LALT) return true;
    // Ctrl with right Alt is how some systems report AltGr.
    return (mod & KMOD_CTRL) && !(mod & KMOD_RALT);
}

}  // namespace platform
