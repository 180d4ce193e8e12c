#include "ui/table/param_table.h"

#include <algorithm>

#include "ui/text/font.h"

namespace gasbox {

namespace {

// What the table took of the heap, as it has always taken it: one head, one record per row,
// linked in a circle, and a copy of each label.
struct TableRecord {
    void* window;
    ColourPair colours[3];
    int16_t sizes[5];
    uint8_t labelColour;
    uint8_t count;
    void* first;
    void* last;
    void* current;
    uint8_t flags;
};
struct RowRecord {
    void* value;
    void* label;
    int16_t y;
    uint8_t width;
    uint8_t decimals;
    uint16_t helpContext;
    void* next;
    void* prev;
    uint8_t kind;
};

}  // namespace

ParamTable::ParamTable(Window& window, uint8_t labelColour, ColourPair editableColours,
                       ColourPair plainColours, ColourPair editColours)
    : window(&window),
      editableColours(editableColours),
      plainColours(plainColours),
      editColours(editColours),
      labelColour(labelColour) {
    chargeHeap(sizeof(TableRecord));
}

void ParamTable::add(RowValue value, const platform::PString& label, uint8_t width,
                     uint8_t decimals, bool editable, uint16_t helpContext, RowKind kind) {
    chargeHeap(sizeof(RowRecord));
    chargeHeap(std::size_t(label.length()) + 1);
    rows.push_back(TableRow{label, value, width, decimals, kind, editable, helpContext});
    requiredHeight = static_cast<int16_t>(requiredHeight + TEXT_MARGIN_Y + FONT_HEIGHT);
    labelWidth = std::max<int16_t>(labelWidth, static_cast<int16_t>(8 * label.length()));
    // The widest label so far, not of the whole table: the order of registration counts.
    requiredWidth = std::max<int16_t>(
        requiredWidth, static_cast<int16_t>(3 * TEXT_MARGIN_X + labelWidth + 8 * width));
}

}  // namespace gasbox
