#include "sim/start_limits.h"

#include <algorithm>
#include <cstdio>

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

platform::Result<void> checkExactCount(long n, const std::string& name, const std::string& more) {
    if (n >= 1 && n <= MAX_PARTICLES) return {};
    return platform::refuse(name + " must be 1.." + std::to_string(MAX_PARTICLES) + more);
}

platform::Result<void> checkExactRadius(double radius, long n, const std::string& name) {
    const double limit = radiusLimit(static_cast<int16_t>(n));
    if (!(radius > limit)) return {};
    char text[160];
    std::snprintf(text, sizeof text,
                  " %g is too large: the starting grid of %ld disks fits up to R = %.5f", radius, n,
                  limit);
    return platform::refuse(name + text);
}

}  // namespace gasbox
