#include "cli/states.h"

namespace gasbox::cli {

bool writeXyzFrame(std::FILE* out, const FrameStates& f) {
    // 17 digits, as the CSV: the reals read back to the same bits.
    bool ok = std::fprintf(out,
                           "%zu\nLattice=\"%.17g 0 0 0 %.17g 0 0 0 1\" "
                           "Properties=species:S:1:pos:R:3:velo:R:3 Time=%.17g\n",
                           f.n, f.width, f.height, f.time) > 0;
    // One kind is D; with kinds each is D and its number (D0, D1, ...).
    for (size_t i = 0; i < f.n && ok; ++i) {
        char species[8] = "D";
        if (f.kind != nullptr) std::snprintf(species, sizeof species, "D%u", unsigned{f.kind[i]});
        ok = std::fprintf(out, "%s %.17g %.17g 0 %.17g %.17g 0\n", species, f.x[i], f.y[i], f.vx[i],
                          f.vy[i]) > 0;
    }
    return ok;
}

}  // namespace gasbox::cli
