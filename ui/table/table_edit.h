#pragma once
// Moving through the editable rows of a drawn table and editing their values in place.

#include <cstdint>

#include "platform/machine/key_codes.h"
#include "ui/table/param_table.h"

namespace gasbox {

// The key codes are the machine's.
using platform::KeyCode;
using namespace platform::keys;

// Edits row after row, starting at the table's current row, until Esc.
void editTable(ParamTable& table);
// Edits one value in the current window and stores it. key = 0 after Enter, or the exit key.
void editValue(void* value, uint8_t ink, uint8_t width, uint8_t decimals, uint8_t typeCode,
               KeyCode& key, uint16_t helpContext);

}  // namespace gasbox
