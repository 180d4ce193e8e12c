#include "ui/table/table_draw.h"

#include "platform/base/checks.h"
#include "platform/machine/graphics.h"
#include "platform/machine/language.h"
#include "ui/input/line_editor.h"
#include "ui/input/number_format.h"
#include "ui/windows/fatal_error.h"

namespace gasbox {

namespace {

constexpr int16_t ROW_HEIGHT = FONT_HEIGHT + 2 * TEXT_MARGIN_Y;

std::optional<std::size_t> firstEditable(const std::vector<TableRow>& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].editable) return i;
    return std::nullopt;
}

}  // namespace

platform::PString formatValue(const RowValue& value, uint8_t width, uint8_t decimals) {
    struct Shown {
        uint8_t width;
        uint8_t decimals;
        platform::PString operator()(const int16_t* v) const { return formatInt(*v, width); }
        platform::PString operator()(const uint8_t* v) const { return formatInt(*v, width); }
        platform::PString operator()(const uint16_t* v) const { return formatInt(*v, width); }
        platform::PString operator()(const double* v) const {
            return formatReal(*v, width, decimals);
        }
        platform::PString operator()(const platform::PString* v) const {
            platform::PString text = *v;
            if (text.length() > width) text.setLength(width);
            return text;
        }
        platform::PString operator()(const ChoiceValue* choice) const {
            if (choice->count == 0) return platform::PString();
            // The editor keeps the index below count; a wrong one shows the first element
            // rather than bytes beyond the list.
            const uint8_t index = *choice->index < choice->count ? *choice->index : 0;
            return choiceElement(choice->list, index, width);
        }
    };
    return std::visit(Shown{width, decimals}, value);
}

void drawRow(const Font& font, const ParamTable& t, const TableRow& row) {
    GASBOX_EXPECT(t.window->isCurrent());
    if (row.kind == RowKind::Hidden) return;
    const ColourPair pair = row.editable ? t.editableColours : t.plainColours;
    gfx::setColour(inkOf(pair));
    gfx::setFillStyle(gfx::SOLID_FILL, fillOf(pair));
    const platform::PString text = formatValue(row.value, row.width, row.decimals);
    gfx::bar(t.valueX, row.y,
             static_cast<int16_t>(t.valueX + 8 * row.width + 2 * TEXT_MARGIN_X - 1),
             static_cast<int16_t>(row.y + ROW_HEIGHT - 1));
    font.drawText(static_cast<int16_t>(t.valueX + TEXT_MARGIN_X),
                  static_cast<int16_t>(row.y + TEXT_MARGIN_Y), text);
}

void drawTable(Screen& screen, const Font& font, ParamTable& t) {
    if (t.laidOut) {
        screen.select(*t.window);
        gfx::setWriteMode(gfx::COPY_WRITE);
        if (t.rows.empty()) {
            t.current.reset();
            return;
        }
        for (const TableRow& row : t.rows) drawRow(font, t, row);
        return;
    }

    const int16_t h = windowHeight(*t.window);
    const int16_t w = windowWidth(*t.window);
    if (h < t.requiredHeight)
        fatalError(platform::localCp866("Таблица не входит по вертикали",
                                        "The table does not fit vertically"));
    // The row count as the table's head kept it: one byte.
    const auto count = static_cast<uint8_t>(t.rows.size());
    const uint16_t gap = static_cast<uint16_t>(static_cast<uint16_t>(h - t.requiredHeight) /
                                               static_cast<uint16_t>(count + 1));
    if (w < t.requiredWidth)
        fatalError(platform::localCp866("Таблица не входит по горизонтали",
                                        "The table does not fit horizontally"));
    t.labelX = static_cast<int16_t>(static_cast<uint16_t>(w - t.requiredWidth) / 2u);
    t.valueX = static_cast<int16_t>(t.labelX + t.labelWidth + TEXT_MARGIN_X);
    screen.open(*t.window);
    if (t.rows.empty()) return;

    int16_t y = static_cast<int16_t>(gap);
    for (TableRow& row : t.rows) {
        gfx::setWriteMode(gfx::COPY_WRITE);
        row.y = y;
        gfx::setColour(t.labelColour);
        font.drawText(t.labelX, static_cast<int16_t>(y + TEXT_MARGIN_Y), row.label);
        drawRow(font, t, row);
        y = static_cast<int16_t>(y + gap + ROW_HEIGHT);
    }
    t.laidOut = true;
    t.current = firstEditable(t.rows);
}

}  // namespace gasbox
