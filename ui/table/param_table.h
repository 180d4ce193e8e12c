#pragma once
// The parameter table: named program variables shown one per row in a window, each row holding
// a typed reference to its variable and how to show and edit it.

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "platform/base/pstring.h"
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

// The variable of a choice row: element i of list is a length byte and width characters at
// byte offset i * (width + 1).
struct ChoiceValue {
    uint8_t* index;
    const uint8_t* list;
    uint8_t count;
};

// The program's variable a row shows: a signed 16-bit integer, a byte, a 16-bit word, a real,
// a text, or a choice.
using RowValue =
    std::variant<int16_t*, uint8_t*, uint16_t*, double*, platform::PString*, ChoiceValue*>;

// A hidden row keeps its label and its place, but its value cell is never drawn.
enum class RowKind : uint8_t { Shown, Hidden };

struct TableRow {
    platform::PString label;
    RowValue value;
    uint8_t width;     // value cell, in characters
    uint8_t decimals;  // reals only
    RowKind kind;
    bool editable;
    uint16_t helpContext;
    int16_t y = 0;  // top of the row, set by the first layout
};

class ParamTable {
  public:
    // An empty table shown in window. Its record is charged to the program's heap.
    ParamTable(Window& window, uint8_t labelColour, ColourPair editableColours,
               ColourPair plainColours, ColourPair editColours);
    ParamTable(const ParamTable&) = delete;
    ParamTable& operator=(const ParamTable&) = delete;

    // Appends a row, its record and its label charged to the program's heap. Rows must all be
    // added before the first drawing.
    void add(RowValue value, const platform::PString& label, uint8_t width, uint8_t decimals,
             bool editable, uint16_t helpContext, RowKind kind = RowKind::Shown);
    // Whether the first drawing has laid the table out.
    bool shown() const { return laidOut; }

    Window* window;
    ColourPair editableColours;
    ColourPair plainColours;
    ColourPair editColours;
    uint8_t labelColour;
    int16_t labelWidth = 0;     // widest label so far, pixels
    int16_t requiredWidth = 0;  // checked at the first layout
    int16_t requiredHeight = 0;
    int16_t valueX = 0;  // set by the first layout
    int16_t labelX = 0;
    std::vector<TableRow> rows;  // in order of registration; the last one leads to the first
    std::optional<std::size_t> current;  // the row where editing starts
    bool laidOut = false;
};

}  // namespace gasbox
