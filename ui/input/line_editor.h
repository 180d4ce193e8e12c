#pragma once
// Editing one value in place in a one-line cell of the current window: a text with the line
// editor, one of a list of fixed texts with the choice editor.

#include <array>
#include <cstdint>

#include "platform/machine/key_codes.h"
#include "platform/pstring.h"

namespace gasbox {

// The key codes are the machine's.
using platform::KeyCode;
using namespace platform::keys;

// A set of character codes, one bit per code.
class CharSet {
  public:
    constexpr CharSet() = default;
    constexpr CharSet& add(uint8_t c) {
        bits_[c >> 6] |= uint64_t{1} << (c & 63);
        return *this;
    }
    constexpr CharSet& addRange(uint8_t from, uint8_t to) {
        for (int c = from; c <= to; ++c) add(static_cast<uint8_t>(c));
        return *this;
    }
    constexpr bool contains(uint8_t c) const { return (bits_[c >> 6] >> (c & 63)) & 1u; }

  private:
    std::array<uint64_t, 4> bits_{};
};

// No set holds the plus sign: it cannot be typed, though a starting text may show one.
inline constexpr CharSet CHARS_SIGNED = CharSet().add('-').addRange('0', '9');
inline constexpr CharSet CHARS_UNSIGNED = CharSet().addRange('0', '9');
inline constexpr CharSet CHARS_REAL =
    CharSet().add('-').add('.').addRange('0', '9').add('E').add('e');
inline constexpr CharSet CHARS_TEXT = CharSet().addRange(32, 255);
inline constexpr CharSet CHARS_CHOICE = CharSet().add(' ');

// Key categories of classifyKey.
inline constexpr uint8_t KEY_IGNORED = 0;
inline constexpr uint8_t KEY_CHAR = 1;
inline constexpr uint8_t KEY_EDIT = 2;
inline constexpr uint8_t KEY_EXIT = 3;
inline constexpr uint8_t KEY_HELP = 4;

inline constexpr KeyCode HELP_KEY = KEY_F1;
inline constexpr int EXIT_KEY_SLOTS = 8;

using HelpHook = void (*)(uint16_t helpContext);

struct LineEditorState {
    std::array<KeyCode, EXIT_KEY_SLOTS> exitKeys{};  // 0: empty slot
    HelpHook helpHook = nullptr;
};
extern LineEditorState lineEditor;

// The module's initialisation: exit keys = {Esc}, the do-nothing help hook.
void initLineEditor();

// Waits for one key and says what it is to an editor that accepts the allowed characters.
uint8_t classifyKey(const CharSet& allowed, KeyCode& key);

bool isExitKey(KeyCode k);
void addExitKey(KeyCode k);  // a full set refuses it silently
void removeExitKey(KeyCode k);

// Edits text in place in the current window, at x and TEXT_MARGIN_Y, at most maxLen
// characters. key = 0 after Enter, or the exit key that ended the edit.
void editLine(platform::PString& text, uint8_t ink, uint8_t maxLen, int16_t x,
              const CharSet& allowed, KeyCode& key, uint16_t helpContext);

// Steps index through count elements of list (element i: a length byte and width characters
// at byte offset i * (width + 1)). key = 0 after Enter, or the exit key.
void editChoice(uint8_t& index, uint8_t ink, const uint8_t* list, uint8_t count, uint8_t width,
                int16_t x, KeyCode& key, uint16_t helpContext);

// Element index of a choice list, its length cut to width.
platform::PString choiceElement(const uint8_t* list, uint8_t index, uint8_t width);

// F1 in both editors: the help hook, with window, colour and fill style kept.
void invokeHelp(uint16_t helpContext);

}  // namespace gasbox
