#include "ui/table/table_draw.h"

#include "platform/machine/graphics.h"
#include "platform/machine/language.h"
#include "ui/input/line_editor.h"
#include "ui/input/number_format.h"
#include "ui/text/font.h"
#include "ui/windows/fatal_error.h"

namespace gasbox {

namespace {

constexpr int16_t ROW_HEIGHT = FONT_HEIGHT + 2 * TEXT_MARGIN_Y;

ParamEntry* firstEditable(ParamEntry* from) {
    ParamEntry* e = from;
    do {
        if (e->kind & KIND_EDITABLE) return e;
        e = e->next;
    } while (e != from);
    return nullptr;
}

}  // namespace

platform::PString formatValue(const void* value, uint8_t width, uint8_t decimals,
                              uint8_t typeCode) {
    switch (typeCode) {
        case VT_INT16:
            return formatInt(*static_cast<const int16_t*>(value), width);
        case VT_BYTE:
            return formatInt(*static_cast<const uint8_t*>(value), width);
        case VT_WORD:
            return formatInt(*static_cast<const uint16_t*>(value), width);
        case VT_REAL:
            return formatReal(*static_cast<const double*>(value), width, decimals);
        case VT_CHOICE: {
            const auto* choice = static_cast<const ChoiceValue*>(value);
            if (choice->count == 0) return platform::PString();
            // The editor keeps the index below count; a wrong one shows the first element
            // rather than bytes beyond the list.
            const uint8_t index = *choice->index < choice->count ? *choice->index : 0;
            return choiceElement(choice->list, index, width);
        }
        default: {
            platform::PString text = *static_cast<const platform::PString*>(value);
            if (text.length() > width) text.setLength(width);
            return text;
        }
    }
}

void drawEntry(const ParamTable& t, const ParamEntry& e) {
    if (e.kind & KIND_HIDDEN) return;
    const ColourPair pair = (e.kind & KIND_EDITABLE) ? t.editableColours : t.plainColours;
    gfx::setColour(inkOf(pair));
    gfx::setFillStyle(gfx::SOLID_FILL, fillOf(pair));
    const platform::PString text =
        formatValue(e.value, e.width, e.decimals, e.kind & KIND_TYPE_MASK);
    gfx::bar(t.valueX, e.y, static_cast<int16_t>(t.valueX + 8 * e.width + 2 * TEXT_MARGIN_X - 1),
             static_cast<int16_t>(e.y + ROW_HEIGHT - 1));
    drawText(static_cast<int16_t>(t.valueX + TEXT_MARGIN_X),
             static_cast<int16_t>(e.y + TEXT_MARGIN_Y), text);
}

void drawTable(ParamTable& t) {
    if (t.flags & TABLE_LAID_OUT) {
        selectWindow(*t.window);
        gfx::setWriteMode(gfx::COPY_WRITE);
        if (t.first == nullptr) {
            t.current = nullptr;
            return;
        }
        const ParamEntry* e = t.first;
        do {
            drawEntry(t, *e);
            e = e->next;
        } while (e != t.first);
        return;
    }

    const int16_t h = windowHeight(*t.window);
    const int16_t w = windowWidth(*t.window);
    if (h < t.requiredHeight)
        fatalError(platform::localCp866("Таблица не входит по вертикали",
                                        "The table does not fit vertically"));
    const uint16_t gap = static_cast<uint16_t>(static_cast<uint16_t>(h - t.requiredHeight) /
                                               static_cast<uint16_t>(t.count + 1));
    if (w < t.requiredWidth)
        fatalError(platform::localCp866("Таблица не входит по горизонтали",
                                        "The table does not fit horizontally"));
    t.labelX = static_cast<int16_t>(static_cast<uint16_t>(w - t.requiredWidth) / 2u);
    t.valueX = static_cast<int16_t>(t.labelX + t.labelWidth + TEXT_MARGIN_X);
    openWindow(*t.window);
    if (t.first == nullptr) return;

    int16_t y = static_cast<int16_t>(gap);
    ParamEntry* e = t.first;
    do {
        gfx::setWriteMode(gfx::COPY_WRITE);
        e->y = y;
        gfx::setColour(t.labelColour);
        drawText(t.labelX, static_cast<int16_t>(y + TEXT_MARGIN_Y), e->label->text());
        drawEntry(t, *e);
        y = static_cast<int16_t>(y + gap + ROW_HEIGHT);
        e = e->next;
    } while (e != t.first);
    t.flags |= TABLE_LAID_OUT;
    t.current = firstEditable(t.first);
}

}  // namespace gasbox
