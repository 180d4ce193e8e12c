#pragma once
// The parameter table: named program variables shown one per row in a window, each row holding
// a reference to its variable and a code saying how to show and edit it.

#include <cstdint>

#include "platform/pstring.h"
#include "ui/windows/window.h"

namespace gasbox {

// Two colours in a word: the fill in the low byte, the ink in the high byte.
using ColourPair = uint16_t;
constexpr uint8_t fillOf(ColourPair p) {
    return static_cast<uint8_t>(p & 0xFF);
}
constexpr uint8_t inkOf(ColourPair p) {
    return static_cast<uint8_t>(p >> 8);
}
constexpr ColourPair colourPair(uint8_t ink, uint8_t fill) {
    return static_cast<ColourPair>(ink << 8 | fill);
}

// Value type codes, the low five bits of an entry's kind. Any other code: a PString.
inline constexpr uint8_t VT_INT16 = 1;
inline constexpr uint8_t VT_BYTE = 2;
inline constexpr uint8_t VT_WORD = 3;
inline constexpr uint8_t VT_REAL = 4;
inline constexpr uint8_t VT_CHOICE = 16;

inline constexpr uint8_t KIND_TYPE_MASK = 0x1F;
inline constexpr uint8_t KIND_HIDDEN = 0x20;
inline constexpr uint8_t KIND_EDITABLE = 0x80;

inline constexpr uint8_t TABLE_LAID_OUT = 0x80;

// The variable of a VT_CHOICE entry: element i of list is a length byte and width characters
// at byte offset i * (width + 1).
struct ChoiceValue {
    uint8_t* index;
    const uint8_t* list;
    uint8_t count;
};

struct ParamEntry {
    void* value;        // the program's variable; its type is in kind
    HeapString* label;  // owned copy
    int16_t y;          // top of the row, set by the first layout
    uint8_t width;      // value cell, in characters
    uint8_t decimals;   // VT_REAL only
    uint16_t helpContext;
    ParamEntry* next;  // circular, in order of registration
    ParamEntry* prev;
    uint8_t kind;
};

struct ParamTable {
    Window* window;
    ColourPair editableColours;
    ColourPair plainColours;
    ColourPair editColours;
    int16_t labelWidth;     // widest label so far, pixels
    int16_t requiredWidth;  // checked at the first layout
    int16_t requiredHeight;
    int16_t valueX;  // set by the first layout
    int16_t labelX;
    uint8_t labelColour;
    uint8_t count;
    ParamEntry* first;
    ParamEntry* last;
    ParamEntry* current;  // where editing starts
    uint8_t flags;
};

// The table the registrations add to: the one made last.
extern ParamTable* currentTable;

// The module's initialisation: no table yet.
void initParamTable();

void createTable(ParamTable*& table, Window* window, uint8_t labelColour,
                 ColourPair editableColours, ColourPair plainColours, ColourPair editColours);
// Appends a row to currentTable. Rows must all be added before the first drawing.
void addEntry(void* value, const platform::PString& label, uint8_t width, uint8_t decimals,
              uint8_t typeCode, bool editable, uint16_t helpContext);
void addIntegerEntry(void* value, const platform::PString& label, uint8_t width, uint8_t typeCode,
                     bool editable, uint16_t helpContext);
void addRealEntry(double* value, const platform::PString& label, uint8_t width, uint8_t decimals,
                  bool editable, uint16_t helpContext);
bool tableShown(const ParamTable& table);

}  // namespace gasbox
