#pragma once
// Laying the parameter table out in its window and drawing its rows.

#include <cstdint>

#include "platform/pstring.h"
#include "ui/table/param_table.h"

namespace gasbox {

// The first call lays the table out (checking that it fits) and draws labels and values;
// later calls redraw the value cells only. Leaves the table's window current.
void drawTable(ParamTable& table);
// One value cell.
void drawEntry(const ParamTable& table, const ParamEntry& entry);
// The text of a value as its cell shows it.
platform::PString formatValue(const void* value, uint8_t width, uint8_t decimals, uint8_t typeCode);

}  // namespace gasbox
