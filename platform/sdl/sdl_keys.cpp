#include "platform/sdl/sdl_keys.h"

namespace platform {

namespace {

// The keypad's second meaning, when Num Lock is off: the keypad digits come as text otherwise.
KeyCode keypadKey(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_KP_7:
            return KEY_HOME;
        case SDLK_KP_8:
            return KEY_UP;
        case SDLK_KP_4:
            return KEY_LEFT;
        case SDLK_KP_6:
            return KEY_RIGHT;
        case SDLK_KP_1:
            return KEY_END;
        case SDLK_KP_2:
            return KEY_DOWN;
        case SDLK_KP_0:
            return KEY_INS;
        case SDLK_KP_PERIOD:
            return KEY_DEL;
        default:
            return 0;
    }
}

}  // namespace

KeyCode keyFromKeyDown(SDL_Keycode sym, uint16_t mod) {
    const bool alt = mod & KMOD_ALT;
    const bool ctrl = mod & KMOD_CTRL;
    const bool shift = mod & KMOD_SHIFT;
    if (sym >= SDLK_F1 && sym <= SDLK_F10) {
        const auto i = static_cast<KeyCode>(sym - SDLK_F1);
        if (ctrl || shift) return 0;
        return static_cast<KeyCode>((alt ? KEY_ALT_F1 : KEY_F1) + scanKey(1) * i);
    }
    if (sym == SDLK_ESCAPE) return KEY_ESC;
    // With Alt or Ctrl the old keyboard gave these keys other codes, which the program has no
    // use for.
    if (alt || ctrl) return 0;
    switch (sym) {
        case SDLK_BACKSPACE:
            return KEY_BACKSPACE;
        case SDLK_TAB:
            return shift ? 0 : KEY_TAB;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KEY_ENTER;
        case SDLK_HOME:
            return KEY_HOME;
        case SDLK_UP:
            return KEY_UP;
        case SDLK_LEFT:
            return KEY_LEFT;
        case SDLK_RIGHT:
            return KEY_RIGHT;
        case SDLK_END:
            return KEY_END;
        case SDLK_DOWN:
            return KEY_DOWN;
        case SDLK_INSERT:
            return KEY_INS;
        case SDLK_DELETE:
            return KEY_DEL;
        default:
            break;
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
