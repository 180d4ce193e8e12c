#pragma once
// Moving through the editable rows of a drawn table and editing their values in place.

#include <cstdint>

#include "platform/machine/key_codes.h"
#include "ui/input/line_editor.h"
#include "ui/table/param_table.h"

namespace gasbox {

// Edits row after row, starting at the table's current row, until Esc.
void editTable(LineEditor& editor, ParamTable& table);
// Edits one value in cell, which must be current, and stores it. Returns 0 after Enter, or the
// exit key.
KeyCode editValue(LineEditor& editor, Window& cell, const RowValue& value, uint8_t ink,
                  uint8_t width, uint8_t decimals, uint16_t helpContext);

}  // namespace gasbox
