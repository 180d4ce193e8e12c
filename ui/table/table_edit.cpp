#include "ui/table/table_edit.h"

#include <type_traits>

#include "platform/machine/graphics.h"
#include "ui/input/key_source.h"
#include "ui/input/line_editor.h"
#include "ui/input/number_format.h"
#include "ui/table/table_draw.h"
#include "ui/text/font.h"
#include "ui/windows/frame_style.h"
#include "ui/windows/window.h"

namespace gasbox {

namespace {

ParamEntry* nextEditable(ParamEntry* e) {
    ParamEntry* n = e->next;
    while (!(n->kind & KIND_EDITABLE) && n != e) n = n->next;
    return n;
}

ParamEntry* previousEditable(ParamEntry* e) {
    ParamEntry* p = e->prev;
    while (!(p->kind & KIND_EDITABLE) && p != e) p = p->prev;
    return p;
}

// Edits the text until it converts; the key that ended a failed attempt is forgotten.
template <typename Parse>
auto editUntilConverted(platform::PString& text, uint8_t ink, uint8_t width, const CharSet& allowed,
                        KeyCode& key, uint16_t helpContext, Parse parse) {
    for (;;) {
        editLine(text, ink, width, TEXT_MARGIN_X, allowed, key, helpContext);
        const auto result = parse(text);
        clearWindow(*currentWindow);
        if (result.ok) return result.value;
    }
}

// An integer cell of any width: what converts is stored as its low bits.
template <typename T>
void editInteger(void* value, uint8_t ink, uint8_t width, const CharSet& allowed, KeyCode& key,
                 uint16_t helpContext) {
    auto& v = *static_cast<T*>(value);
    platform::PString text = formatInt(v, width);
    const int32_t n = editUntilConverted(text, ink, width, allowed, key, helpContext, parseInteger);
    v = static_cast<T>(static_cast<std::make_unsigned_t<T>>(n));
}

}  // namespace

void editValue(void* value, uint8_t ink, uint8_t width, uint8_t decimals, uint8_t typeCode,
               KeyCode& key, uint16_t helpContext) {
    switch (typeCode) {
        case VT_INT16:
            editInteger<int16_t>(value, ink, width, CHARS_SIGNED, key, helpContext);
            break;
        case VT_BYTE:
            editInteger<uint8_t>(value, ink, width, CHARS_UNSIGNED, key, helpContext);
            break;
        case VT_WORD:
            editInteger<uint16_t>(value, ink, width, CHARS_UNSIGNED, key, helpContext);
            break;
        case VT_REAL: {
            auto& v = *static_cast<double*>(value);
            platform::PString text = formatReal(v, width, decimals);
            v = editUntilConverted(text, ink, width, CHARS_REAL, key, helpContext, parseReal);
            break;
        }
        case VT_CHOICE: {
            auto* choice = static_cast<ChoiceValue*>(value);
            editChoice(*choice->index, ink, choice->list, choice->count, width, TEXT_MARGIN_X, key,
                       helpContext);
            break;
        }
        default: {
            auto& v = *static_cast<platform::PString*>(value);
            platform::PString text = v;
            editLine(text, ink, width, TEXT_MARGIN_X, CHARS_TEXT, key, helpContext);
            clearWindow(*currentWindow);
            v = text;
            break;
        }
    }
}

void editTable(ParamTable& t) {
    if (!(t.flags & TABLE_LAID_OUT)) return;
    if (t.current == nullptr) {
        for (;;) {
            if (keyPressed() && readKey() == KEY_ESC) return;
        }
    }
    addExitKey(KEY_UP);
    addExitKey(KEY_DOWN);
    KeyCode key = 0;
    do {
        selectWindow(*t.window);
        ParamEntry* e = t.current;
        Window* ew = nullptr;
        createAndOpenRelative(
            ew, t.valueX, static_cast<int16_t>(t.valueX + 8 * e->width + 2 * TEXT_MARGIN_X - 1),
            e->y, static_cast<int16_t>(e->y + FONT_HEIGHT + 2 * TEXT_MARGIN_Y - 1), plainFrame(),
            fillOf(t.editColours), true, true, false);
        editValue(e->value, inkOf(t.editColours), e->width, e->decimals, e->kind & KIND_TYPE_MASK,
                  key, e->helpContext);
        destroyWindow(ew);
        selectWindow(*t.window);
        gfx::setWriteMode(gfx::COPY_WRITE);
        drawEntry(t, *e);
        if (key == KEY_UP) {
            t.current = previousEditable(e);
            key = 0;
        } else if (key == KEY_DOWN) {
            t.current = nextEditable(e);
            key = 0;
        } else {
            t.current = nextEditable(e);
        }
    } while (key == 0);
    removeExitKey(KEY_UP);
    removeExitKey(KEY_DOWN);
}

}  // namespace gasbox
