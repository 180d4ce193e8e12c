#include "ui/input/line_editor.h"

#include "platform/base/checks.h"
#include "platform/machine/graphics.h"

namespace gasbox {

using namespace platform::keys;

namespace {

constexpr int16_t CELL = FONT_WIDTH;
constexpr int16_t CURSOR_Y = TEXT_MARGIN_Y + 14;

// The part of a line editor call that outlives one key.
struct LineEdit {
    const Font& font;
    platform::PString& text;
    uint8_t ink;
    uint8_t cursorColour;
    int16_t x;
    int16_t cx;   // pixel x of the cursor's cell
    int pos = 1;  // 1-based character under the cursor
    bool insertMode = false;

    // Drawing it again in exclusive-or erases it; it must keep the shape it was drawn with.
    void toggleCursor() const {
        gfx::setColour(cursorColour);
        gfx::line(cx, CURSOR_Y, static_cast<int16_t>(cx + CELL), CURSOR_Y);
        if (insertMode) gfx::line(cx, CURSOR_Y + 1, static_cast<int16_t>(cx + CELL), CURSOR_Y + 1);
    }
    void moveCursor(int newPos) {
        toggleCursor();
        pos = newPos;
        cx = static_cast<int16_t>(x + CELL * (pos - 1));
        toggleCursor();
    }
    // n cells from the cursor in the fill colour; the cursor lines are below the bar.
    void clearTail(int n) const {
        if (n <= 0) return;
        gfx::bar(cx, TEXT_MARGIN_Y, static_cast<int16_t>(cx + CELL * n - 1), TEXT_MARGIN_Y + 13);
    }
    void drawTail() const {
        gfx::setColour(ink);
        font.drawText(cx, TEXT_MARGIN_Y, text.substr(pos - 1, text.length() - pos + 1));
    }
    void drawChar(uint8_t ch) const {
        gfx::setColour(ink);
        platform::PString one;
        one.append(ch);
        font.drawText(cx, TEXT_MARGIN_Y, one);
    }
    // A typed character at the cursor, which then moves on unless it is at the last cell.
    void type(uint8_t ch, uint8_t maxLen) {
        const int length = text.length();
        if (pos > length) {
            text.append(ch);
            drawChar(ch);
        } else if (insertMode) {
            clearTail(length - pos + 1);
            text.insert(pos - 1, ch);
            if (text.length() > maxLen) text.setLength(maxLen);
            drawTail();
        } else {
            clearTail(1);
            text[pos - 1] = ch;
            drawChar(ch);
        }
        if (pos != maxLen) moveCursor(pos + 1);
    }
    // An edit key: the cursor keys, Ins, Del and Backspace.
    void edit(KeyCode key, uint8_t maxLen) {
        const int length = text.length();
        switch (key) {
            case KEY_LEFT:
                if (pos > 1) moveCursor(pos - 1);
                break;
            case KEY_RIGHT:
                if (pos < maxLen && pos <= length) moveCursor(pos + 1);
                break;
            case KEY_HOME:
                moveCursor(1);
                break;
            case KEY_END:
                moveCursor(std::max(1, std::min(length + 1, static_cast<int>(maxLen))));
                break;
            case KEY_INS:
                toggleCursor();
                insertMode = !insertMode;
                toggleCursor();
                break;
            case KEY_DEL:
                if (pos <= length) {
                    clearTail(length - pos + 1);
                    text.erase(pos - 1);
                    drawTail();
                }
                break;
            case KEY_BACKSPACE:
                if (pos > 1) {
                    toggleCursor();
                    --pos;
                    cx = static_cast<int16_t>(cx - CELL);
                    if (pos <= length) {
                        clearTail(length - pos + 1);
                        text.erase(pos - 1);
                        drawTail();
                    }
                    toggleCursor();
                }
                break;
            default:  // Enter, and edit keys that carry other bytes besides
                break;
        }
    }
};

}  // namespace

LineEditor::LineEditor(Screen& screen, KeySource& keys, const Font& font)
    : screen_(screen), keys_(keys), font_(font) {}

ClassifiedKey LineEditor::classifyKey(const CharSet& allowed) {
    while (!keys_.keyPressed()) {
    }
    const KeyCode key = keys_.readKey();
    if (key == HELP_KEY) return {KEY_HELP, key};
    if (isExitKey(key)) return {KEY_EXIT, key};
    const uint8_t high = static_cast<uint8_t>(key >> 8);
    const uint8_t low = static_cast<uint8_t>(key);
    const auto is = [key](uint8_t category) { return ClassifiedKey{category, key}; };
    switch (high) {
        case 0x47:
        case 0x4B:
        case 0x4D:
        case 0x4F:
        case 0x52:
        case 0x53:
            return is(KEY_EDIT);
        default:
            break;
    }
    if (low == KEY_BACKSPACE || low == KEY_ENTER) return is(KEY_EDIT);
    if (high != 0) return is(KEY_IGNORED);
    return is(allowed.contains(low) ? KEY_CHAR : KEY_IGNORED);
}

bool LineEditor::isExitKey(KeyCode k) const {
    for (KeyCode slot : exitKeys)
        if (slot == k) return true;
    return false;
}

void LineEditor::addExitKey(KeyCode k) {
    if (isExitKey(k)) return;
    for (KeyCode& slot : exitKeys) {
        if (slot == 0) {
            slot = k;
            return;
        }
    }
}

void LineEditor::removeExitKey(KeyCode k) {
    for (KeyCode& slot : exitKeys) {
        if (slot == k) {
            slot = 0;
            return;
        }
    }
}

void LineEditor::invokeHelp(uint16_t helpContext) {
    Window& window = screen_.current();
    const uint8_t colour = gfx::colour();
    const gfx::FillSettings fill = gfx::fillSettings();
    helpHook(helpContext);
    screen_.select(window);
    gfx::setColour(colour);
    gfx::setFillStyle(fill.pattern, fill.colour);
}

KeyCode LineEditor::editLine(const Window& window, platform::PString& text, uint8_t ink,
                             uint8_t maxLen, int16_t x, const CharSet& allowed,
                             uint16_t helpContext) {
    GASBOX_EXPECT(window.isCurrent());
    if (text.length() >= maxLen) text.setLength(maxLen);
    const uint8_t fill = window.fillColour;
    LineEdit e{font_, text, ink, static_cast<uint8_t>(ink ^ fill), x, x};
    gfx::setWriteMode(gfx::XOR_WRITE);
    gfx::setColour(ink);
    gfx::setFillStyle(gfx::SOLID_FILL, fill);
    font_.drawText(x, TEXT_MARGIN_Y, text);
    e.toggleCursor();

    KeyCode key = 0;
    do {
        const auto [category, typed] = classifyKey(allowed);
        key = typed;
        if (category == KEY_CHAR) {
            // An empty cell (maxLen 0) has no room for anything.
            if (maxLen == 0) continue;
            e.type(static_cast<uint8_t>(key), maxLen);
        } else if (category == KEY_EXIT) {
            gfx::setWriteMode(gfx::COPY_WRITE);
            return key;
        } else if (category == KEY_HELP) {
            invokeHelp(helpContext);
            gfx::setWriteMode(gfx::XOR_WRITE);
        } else if (category == KEY_EDIT) {
            e.edit(key, maxLen);
        }
    } while (key != KEY_ENTER);
    gfx::setWriteMode(gfx::COPY_WRITE);
    return 0;
}

platform::PString choiceElement(const uint8_t* list, uint8_t index, uint8_t width) {
    const uint8_t* element = list + static_cast<std::size_t>(index) * (width + 1u);
    const uint8_t length = std::min(element[0], width);
    return platform::PString(std::string_view(reinterpret_cast<const char*>(element + 1), length));
}

KeyCode LineEditor::editChoice(const Window& window, uint8_t& index, uint8_t ink,
                               const uint8_t* list, uint8_t count, uint8_t width, int16_t x,
                               uint16_t helpContext) {
    GASBOX_EXPECT(window.isCurrent());
    // An index outside the list would show bytes beyond it.
    if (count > 0 && index >= count) index = 0;
    const int16_t right = static_cast<int16_t>(x + CELL * width - 1);
    gfx::setColour(ink);
    gfx::setFillStyle(gfx::SOLID_FILL, window.fillColour);
    if (count > 0) font_.drawText(x, TEXT_MARGIN_Y, choiceElement(list, index, width));
    auto redraw = [&] {
        gfx::bar(x, TEXT_MARGIN_Y, right, TEXT_MARGIN_Y + 13);
        font_.drawText(x, TEXT_MARGIN_Y, choiceElement(list, index, width));
    };
    for (;;) {
        const auto [category, key] = classifyKey(CHARS_CHOICE);
        if (category == KEY_HELP) {
            invokeHelp(helpContext);
        } else if (category == KEY_EXIT) {
            return key;
        } else if (category == KEY_EDIT || category == KEY_CHAR) {
            if (key == KEY_ENTER) break;
            if (count == 0) continue;
            if (key == KEY_LEFT) {
                index =
                    index == 0 ? static_cast<uint8_t>(count - 1) : static_cast<uint8_t>(index - 1);
                redraw();
            } else if (key == KEY_RIGHT || category == KEY_CHAR) {
                index = index + 1 >= count ? 0 : static_cast<uint8_t>(index + 1);
                redraw();
            }
        }
    }
    return 0;
}

}  // namespace gasbox
