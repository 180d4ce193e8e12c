#include "ui/table/param_table.h"

#include <algorithm>
#include <new>

#include "platform/machine/heap.h"
#include "ui/text/font.h"

namespace gasbox {

ParamTable* currentTable = nullptr;

void initParamTable() {
    currentTable = nullptr;
}

void createTable(ParamTable*& table, Window* window, uint8_t labelColour,
                 ColourPair editableColours, ColourPair plainColours, ColourPair editColours) {
    table = new (platform::heapAlloc(sizeof(ParamTable))) ParamTable{};
    table->first = table->last = nullptr;
    table->window = window;
    table->labelColour = labelColour;
    table->editableColours = editableColours;
    table->plainColours = plainColours;
    table->editColours = editColours;
    table->labelWidth = table->requiredWidth = table->requiredHeight = 0;
    table->count = 0;
    table->flags = 0;
    currentTable = table;
}

void addEntry(void* value, const platform::PString& label, uint8_t width, uint8_t decimals,
              uint8_t typeCode, bool editable, uint16_t helpContext) {
    ParamTable& t = *currentTable;
    auto* e = new (platform::heapAlloc(sizeof(ParamEntry))) ParamEntry{};
    if (t.first == nullptr) {
        e->next = e->prev = e;
        t.first = t.last = e;
    } else {
        t.last->next = e;
        e->next = t.first;
        e->prev = t.last;
        t.first->prev = e;
        t.last = e;
    }
    e->value = value;
    e->label = newString(label);
    e->width = width;
    e->decimals = decimals;
    e->helpContext = helpContext;
    e->kind = static_cast<uint8_t>(editable ? typeCode + KIND_EDITABLE : typeCode);
    ++t.count;
    t.requiredHeight = static_cast<int16_t>(t.requiredHeight + TEXT_MARGIN_Y + FONT_HEIGHT);
    t.labelWidth = std::max<int16_t>(t.labelWidth, static_cast<int16_t>(8 * label.length()));
    // The widest label so far, not of the whole table: the order of registration counts.
    t.requiredWidth = std::max<int16_t>(
        t.requiredWidth, static_cast<int16_t>(3 * TEXT_MARGIN_X + t.labelWidth + 8 * width));
}

void addIntegerEntry(void* value, const platform::PString& label, uint8_t width, uint8_t typeCode,
                     bool editable, uint16_t helpContext) {
    addEntry(value, label, width, 0, typeCode, editable, helpContext);
}

void addRealEntry(double* value, const platform::PString& label, uint8_t width, uint8_t decimals,
                  bool editable, uint16_t helpContext) {
    addEntry(value, label, width, decimals, VT_REAL, editable, helpContext);
}

bool tableShown(const ParamTable& table) {
    return (table.flags & TABLE_LAID_OUT) != 0;
}

}  // namespace gasbox
