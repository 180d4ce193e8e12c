#include "ui/table/table_edit.h"

#include <type_traits>

#include "platform/machine/graphics.h"
#include "ui/input/number_format.h"
#include "ui/table/table_draw.h"
#include "ui/text/font.h"
#include "ui/windows/frame_style.h"
#include "ui/windows/window.h"

namespace gasbox {

using namespace platform::keys;

namespace {

std::size_t nextEditable(const ParamTable& t, std::size_t i) {
    const std::size_t n = t.rows.size();
    std::size_t k = (i + 1) % n;
    while (!t.rows[k].editable && k != i) k = (k + 1) % n;
    return k;
}

std::size_t previousEditable(const ParamTable& t, std::size_t i) {
    const std::size_t n = t.rows.size();
    std::size_t k = (i + n - 1) % n;
    while (!t.rows[k].editable && k != i) k = (k + n - 1) % n;
    return k;
}

// The edit of one cell: the editor, its window and how the cell is edited.
struct CellEdit {
    LineEditor& editor;
    Window& cell;
    uint8_t ink;
    uint8_t width;
    uint8_t decimals;
    uint16_t helpContext;
    KeyCode key = 0;

    // Edits the text until it converts; the key that ended a failed attempt is forgotten.
    template <typename Parse>
    auto untilConverted(platform::PString& text, const CharSet& allowed, Parse parse) {
        for (;;) {
            key = editor.editLine(cell, text, ink, width, TEXT_MARGIN_X, allowed, helpContext);
            const auto result = parse(text);
            editor.screen().clear(cell);
            if (result.ok) return result.value;
        }
    }

    // An integer cell of any width: what converts is stored as its low bits.
    template <typename T>
    void integer(T& v, const CharSet& allowed) {
        platform::PString text = formatInt(v, width);
        const int32_t n = untilConverted(text, allowed, parseInteger);
        v = static_cast<T>(static_cast<std::make_unsigned_t<T>>(n));
    }

    void operator()(int16_t* v) { integer(*v, CHARS_SIGNED); }
    void operator()(uint8_t* v) { integer(*v, CHARS_UNSIGNED); }
    void operator()(uint16_t* v) { integer(*v, CHARS_UNSIGNED); }
    void operator()(double* v) {
        platform::PString text = formatReal(*v, width, decimals);
        *v = untilConverted(text, CHARS_REAL, parseReal);
    }
    void operator()(ChoiceValue* choice) {
        key = editor.editChoice(cell, *choice->index, ink, choice->list, choice->count, width,
                                TEXT_MARGIN_X, helpContext);
    }
    void operator()(platform::PString* v) {
        platform::PString text = *v;
        key = editor.editLine(cell, text, ink, width, TEXT_MARGIN_X, CHARS_TEXT, helpContext);
        editor.screen().clear(cell);
        *v = text;
    }
};

}  // namespace

KeyCode editValue(LineEditor& editor, Window& cell, const RowValue& value, uint8_t ink,
                  uint8_t width, uint8_t decimals, uint16_t helpContext) {
    CellEdit edit{editor, cell, ink, width, decimals, helpContext};
    std::visit(edit, value);
    return edit.key;
}

void editTable(LineEditor& editor, ParamTable& t) {
    if (!t.shown()) return;
    KeySource& keys = editor.keys();
    if (!t.current) {
        for (;;) {
            if (keys.keyPressed() && keys.readKey() == KEY_ESC) return;
        }
    }
    Screen& screen = editor.screen();
    editor.addExitKey(KEY_UP);
    editor.addExitKey(KEY_DOWN);
    KeyCode key = 0;
    do {
        screen.select(*t.window);
        const std::size_t i = *t.current;
        const TableRow& row = t.rows[i];
        Window* cell = screen.createAndOpenRelative(
            Rect{t.valueX, static_cast<int16_t>(t.valueX + 8 * row.width + 2 * TEXT_MARGIN_X - 1),
                 row.y, static_cast<int16_t>(row.y + FONT_HEIGHT + 2 * TEXT_MARGIN_Y - 1)},
            screen.styles().plain(), fillOf(t.editColours),
            WindowOptions{.fill = true, .saveBackground = true});
        key = editValue(editor, *cell, row.value, inkOf(t.editColours), row.width, row.decimals,
                        row.helpContext);
        screen.destroy(cell);
        screen.select(*t.window);
        gfx::setWriteMode(gfx::COPY_WRITE);
        drawRow(editor.font(), t, row);
        if (key == KEY_UP) {
            t.current = previousEditable(t, i);
            key = 0;
        } else if (key == KEY_DOWN) {
            t.current = nextEditable(t, i);
            key = 0;
        } else {
            t.current = nextEditable(t, i);
        }
    } while (key == 0);
    editor.removeExitKey(KEY_UP);
    editor.removeExitKey(KEY_DOWN);
}

}  // namespace gasbox
