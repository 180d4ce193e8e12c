#pragma once
// The command line of gasbox-sim: what it accepts, its defaults, and the one-line refusals.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/experiment_options.h"
#include "laws/start_checks.h"
#include "platform/base/result.h"

namespace gasbox::cli {

struct SimOptions {
    long n = 5;
    double radius = 20.0;
    double gravity = 1.0;
    double frameTime = 1.5;
    long frames = 100;
    long every = 1;   // 0: no states written
    std::string xyz;  // the states as extended XYZ to this file instead of CSV on stdout
    std::string histograms;
    std::string plot;
    long skip = 0;
    long bins = 40;
    bool help = false;
    bool version = false;
    // The engine: the program's exact gas of 1..25 disks in its 256 box, or the many-disk gas.
    bool many = false;
    double boxWidth = 0.0, boxHeight = 0.0;  // 0: the side from --packing, or 256
    double packing = 0.0;                    // 0: not given
    bool periodic = false;
    std::string engine;  // as given: exact, many, or empty
    long seed = 1;
    double kT = 1.0;
    double energy = 0.0;  // total kinetic energy; 0: from kT
    // The options the command line named, by their long names.
    std::vector<std::string> given;
    bool wasGiven(const std::string& name) const {
        return std::find(given.begin(), given.end(), name) != given.end();
    }
    ExperimentOptions experiment;
};

inline constexpr long MAX_MANY_DISKS = laws::MAX_MANY_DISKS;

// The start values the command line falls back to (the gas's own), and the largest radius whose
// starting grid holds n disks.
struct OptionDefaults {
    long n = 5;
    double radius = 20.0;
    double gravity = 1.0;
    double frameTime = 1.5;
    double (*radiusLimit)(int16_t n) = nullptr;
};

inline constexpr long MAX_BINS = 10000;

// Parses the arguments; a refusal is one line (without the program's name). Files are not
// touched here.
platform::Result<SimOptions> parseOptions(int argc, const char* const* argv,
                                          const OptionDefaults& defaults);

// A decimal number as people write it: optional sign, digits with at most one point, an
// optional exponent. No hexadecimal, no inf or nan, no spaces. Values too small for a double
// become 0 or a subnormal; values too large are refused.
bool parseDecimal(const std::string& text, double& value);
// A decimal integer: optional sign and digits only.
bool parseInteger(const std::string& text, long& value);

// The checks before a run are the laws' own (laws/start_checks.h).
using laws::motionOverflow;
using laws::MotionStart;

// The text of --help.
std::string usageText(const OptionDefaults& defaults);

}  // namespace gasbox::cli
