#pragma once
// Editing one value in place in a one-line cell of a window: a text with the line editor, one
// of a list of fixed texts with the choice editor.

#include <array>
#include <cstdint>
#include <functional>

#include "platform/base/pstring.h"
#include "platform/machine/key_codes.h"
#include "ui/input/key_source.h"
#include "ui/text/font.h"
#include "ui/windows/screen.h"

namespace gasbox {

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

inline constexpr KeyCode HELP_KEY = platform::keys::KEY_F1;
inline constexpr int EXIT_KEY_SLOTS = 8;

using HelpHook = std::function<void(uint16_t helpContext)>;

// A key as an editor sees it.
struct ClassifiedKey {
    uint8_t category;
    KeyCode key;
};

// Element index of a choice list, its length cut to width.
platform::PString choiceElement(const uint8_t* list, uint8_t index, uint8_t width);

// The editors of one screen, its keys and its font. Made with the exit keys {Esc} and the
// do-nothing help hook.
class LineEditor {
  public:
    LineEditor(Screen& screen, KeySource& keys, const Font& font);

    Screen& screen() { return screen_; }
    KeySource& keys() { return keys_; }
    const Font& font() const { return font_; }

    // Waits for one key and says what it is to an editor that accepts the allowed characters.
    ClassifiedKey classifyKey(const CharSet& allowed);

    bool isExitKey(KeyCode k) const;
    void addExitKey(KeyCode k);  // a full set refuses it silently
    void removeExitKey(KeyCode k);

    // Edits text in place in window, which must be current, at x and TEXT_MARGIN_Y, at most
    // maxLen characters. Returns 0 after Enter, or the exit key that ended the edit.
    KeyCode editLine(const Window& window, platform::PString& text, uint8_t ink, uint8_t maxLen,
                     int16_t x, const CharSet& allowed, uint16_t helpContext);

    // Steps index through count elements of list (element i: a length byte and width
    // characters at byte offset i * (width + 1)) in window, which must be current. Returns 0
    // after Enter, or the exit key.
    KeyCode editChoice(const Window& window, uint8_t& index, uint8_t ink, const uint8_t* list,
                       uint8_t count, uint8_t width, int16_t x, uint16_t helpContext);

    // F1 in both editors: the help hook, with window, colour and fill style kept.
    void invokeHelp(uint16_t helpContext);

    std::array<KeyCode, EXIT_KEY_SLOTS> exitKeys{platform::keys::KEY_ESC};  // 0: empty slot
    HelpHook helpHook = [](uint16_t) {};

  private:
    Screen& screen_;
    KeySource& keys_;
    const Font& font_;
};

}  // namespace gasbox
