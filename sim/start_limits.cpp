#include "sim/start_limits.h"

#include <algorithm>

#include "sim/gas.h"

namespace gasbox {

double radiusLimit(int16_t n) {
    n = std::clamp(n, int16_t{1}, MAX_PARTICLES);
    // Disk i sits in column (i mod 5) + 1 and row (i div 5) + 1.
    const int rows = n / 5 + 1;
    const int columns = n >= 4 ? 5 : n + 1;
    const int cells = std::max(rows, columns);
    // (256 / cells - 1) / 2, cut to the five decimals the table shows: the value on the screen
    // is then the value in effect, and Enter on it keeps it (and does not restart the run).
    const int64_t hundredThousandths = int64_t{256 - cells} * 100000 / (2 * cells);
    return static_cast<double>(hundredThousandths) / 100000.0;
}

}  // namespace gasbox
