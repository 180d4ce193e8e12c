#pragma once
// Laying the parameter table out in its window and drawing its rows.

#include <cstdint>

#include "platform/base/pstring.h"
#include "ui/table/param_table.h"
#include "ui/text/font.h"
#include "ui/windows/screen.h"

namespace gasbox {

// The first call lays the table out (checking that it fits) and draws labels and values;
// later calls redraw the value cells only. Leaves the table's window current.
void drawTable(Screen& screen, const Font& font, ParamTable& table);
// One value cell; the table's window must be current.
void drawRow(const Font& font, const ParamTable& table, const TableRow& row);
// The text of a value as its cell shows it.
platform::PString formatValue(const RowValue& value, uint8_t width, uint8_t decimals);

}  // namespace gasbox
