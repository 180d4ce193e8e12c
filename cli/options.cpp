#include "cli/options.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "sim/gas.h"

namespace gasbox::cli {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string quoted(const std::string& s) {
    return "'" + s + "'";
}

bool endsWith(const std::string& s, const char* suffix) {
    const std::string t(suffix);
    if (s.size() < t.size()) return false;
    for (size_t i = 0; i < t.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - t.size() + i])) != t[i])
            return false;
    return true;
}

std::string format(const char* fmt, double v) {
    char text[64];
    std::snprintf(text, sizeof text, fmt, v);
    return text;
}

}  // namespace

bool parseDecimal(const std::string& text, double& value) {
    size_t i = 0;
    const size_t n = text.size();
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    size_t digits = 0;
    while (i < n && isDigit(text[i])) ++i, ++digits;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && isDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        size_t expDigits = 0;
        while (i < n && isDigit(text[i])) ++i, ++expDigits;
        if (expDigits == 0) return false;
    }
    if (i != n) return false;
    errno = 0;
    const double v = std::strtod(text.c_str(), nullptr);
    // Underflow is a number all the same (0 or a subnormal); overflow is not.
    if (errno == ERANGE && std::isinf(v)) return false;
    value = v;
    return true;
}

bool parseInteger(const std::string& text, long& value) {
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (i == text.size()) return false;
    for (size_t j = i; j < text.size(); ++j)
        if (!isDigit(text[j])) return false;
    errno = 0;
    const long v = std::strtol(text.c_str(), nullptr, 10);
    if (errno == ERANGE) return false;
    value = v;
    return true;
}

std::optional<SimOptions> parseOptions(int argc, const char* const* argv,
                                       const OptionDefaults& defaults, std::string& error) {
    SimOptions o;
    o.n = defaults.n;
    o.radius = defaults.radius;
    o.gravity = defaults.gravity;
    o.frameTime = defaults.frameTime;
    bool skipGiven = false, gravityGiven = false, kTGiven = false, energyGiven = false;
    std::string engine;    // as given
    std::string manyOnly;  // the first option only the many-disk gas takes
    const auto refuse = [&error](const std::string& message) {
        error = message;
        return std::nullopt;
    };
    for (int a = 1; a < argc; ++a) {
        std::string arg = argv[a];
        if (arg == "--help" || arg == "-h") {
            o.help = true;
            return o;
        }
        if (arg == "--version") {
            o.version = true;
            return o;
        }
        std::string value;
        bool haveValue = false;
        const auto eq = arg.find('=');
        if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            haveValue = true;
        }
        if (arg == "--periodic") {
            if (haveValue) return refuse("--periodic takes no value");
            o.periodic = true;
            if (manyOnly.empty()) manyOnly = arg;
            continue;
        }
        const bool isReal = arg == "--radius" || arg == "--gravity" || arg == "--frame-time" ||
                            arg == "--box-side" || arg == "--packing" || arg == "--kT" ||
                            arg == "--energy";
        const bool isInt = arg == "--n" || arg == "--frames" || arg == "--every" ||
                           arg == "--skip" || arg == "--bins" || arg == "--seed";
        const bool isPath = arg == "--histograms" || arg == "--plot";
        const bool isWord = arg == "--engine" || arg == "--box";
        if (!isReal && !isInt && !isPath && !isWord)
            return refuse("unknown option " + quoted(argv[a]) + " (--help lists the options)");
        const bool onlyMany = arg == "--box-side" || arg == "--box" || arg == "--packing" ||
                              arg == "--seed" || arg == "--kT" || arg == "--energy";
        if (onlyMany && manyOnly.empty()) manyOnly = arg;
        if (!haveValue) {
            if (a + 1 >= argc) return refuse("option " + arg + " needs a value");
            value = argv[++a];
        }
        if (arg == "--box") {
            // Two numbers: the next two words, or W,H after an equals sign.
            std::string h;
            if (haveValue) {
                const auto comma = value.find(',');
                if (comma != std::string::npos) h = value.substr(comma + 1), value.resize(comma);
            } else if (a + 1 < argc) {
                h = argv[++a];
            }
            if (!parseDecimal(value, o.boxWidth) || !parseDecimal(h, o.boxHeight))
                return refuse("--box needs a width and a height (--box 300 200)");
            if (!(o.boxWidth > 0) || !(o.boxHeight > 0))
                return refuse("--box sides must be above 0");
            continue;
        }
        if (arg == "--engine") {
            if (value != "exact" && value != "many")
                return refuse("--engine must be exact or many, not " + quoted(value));
            engine = value;
            continue;
        }
        if (isReal) {
            double v = 0;
            if (!parseDecimal(value, v))
                return refuse("bad value for " + arg + ": " + quoted(value) +
                              " (a decimal number is needed, such as 12.5 or -3e-2)");
            if (arg == "--radius") o.radius = v;
            if (arg == "--gravity") o.gravity = v, gravityGiven = true;
            if (arg == "--frame-time") o.frameTime = v;
            if (arg == "--box-side") {
                if (!(v > 0)) return refuse("--box-side must be above 0");
                o.boxWidth = o.boxHeight = v;
            }
            if (arg == "--packing") o.packing = v;
            if (arg == "--kT") o.kT = v, kTGiven = true;
            if (arg == "--energy") o.energy = v, energyGiven = true;
        } else if (isInt) {
            long v = 0;
            if (!parseInteger(value, v))
                return refuse("bad value for " + arg + ": " + quoted(value) +
                              " (a decimal integer is needed)");
            if (arg == "--n") o.n = v;
            if (arg == "--frames") o.frames = v;
            if (arg == "--every") o.every = v, o.everyGiven = true;
            if (arg == "--seed") {
                if (v < 0) return refuse("--seed must not be negative");
                o.seed = v;
            }
            if (arg == "--skip") o.skip = v, skipGiven = true;
            if (arg == "--bins") o.bins = v;
        } else {
            if (value.empty()) return refuse("option " + arg + " needs a file name");
            (arg == "--histograms" ? o.histograms : o.plot) = value;
        }
    }
    // The engine: exact for what the program runs, the many-disk gas for the rest.
    o.many = engine == "many" || (engine.empty() && (o.n > MAX_PARTICLES || !manyOnly.empty()));
    if (engine == "exact" && !manyOnly.empty())
        return refuse(manyOnly + " needs --engine many: the exact engine runs the program's " +
                      "256 x 256 box from its starting grid");
    if (o.n < 1 || o.n > (o.many ? MAX_MANY_DISKS : long{MAX_PARTICLES}))
        return refuse(o.many ? "--n must be 1.." + std::to_string(MAX_MANY_DISKS)
                             : "--n must be 1.." + std::to_string(MAX_PARTICLES) +
                                   (engine == "exact" ? " with --engine exact" : ""));
    if (o.many) {
        if (o.packing != 0 && o.boxWidth != 0)
            return refuse("--packing sets the box's side: give it or --box-side/--box, not both");
        if (o.packing != 0 && !(o.packing > 0 && o.packing < 0.9069))
            return refuse("--packing must be above 0 and below 0.9069 (the closest packing)");
        if (!(o.radius > 0)) return refuse("--radius must be above 0 for the many-disk gas");
        if (o.periodic && gravityGiven && o.gravity != 0)
            return refuse("a periodic box has no floor: --gravity must be 0 with --periodic");
        if (o.periodic) o.gravity = 0;
        if (kTGiven && energyGiven) return refuse("give --kT or --energy, not both");
        if (!(o.kT > 0)) return refuse("--kT must be above 0");
        if (energyGiven && !(o.energy > 0)) return refuse("--energy must be above 0");
        // States of thousands of disks only when asked for.
        if (!o.everyGiven) o.every = 0;
    }
    if (o.radius < 0) return refuse("--radius must not be negative");
    if (!o.many && defaults.radiusLimit != nullptr) {
        const double limit = defaults.radiusLimit(static_cast<int16_t>(o.n));
        if (o.radius > limit)
            return refuse("--radius " + format("%g", o.radius) + " is too large: the starting " +
                          "grid of " + std::to_string(o.n) +
                          " disks fits up to R = " + format("%.5f", limit));
    }
    if (o.frameTime < 0) return refuse("--frame-time must not be negative");
    if (o.frames < 0) return refuse("--frames must not be negative");
    if (o.every < 0) return refuse("--every must not be negative (0 writes no states)");
    if (o.bins < 1 || o.bins > MAX_BINS)
        return refuse("--bins must be 1.." + std::to_string(MAX_BINS));
    if (o.skip < 0) return refuse("--skip must not be negative");
    const bool sampling = !o.histograms.empty() || !o.plot.empty();
    if ((skipGiven || sampling) && o.skip >= o.frames)
        return refuse("--skip " + std::to_string(o.skip) +
                      " leaves no frame to sample of --frames " + std::to_string(o.frames));
    if (!o.plot.empty() && !endsWith(o.plot, ".png") && !endsWith(o.plot, ".svg"))
        return refuse("--plot " + quoted(o.plot) + ": the picture's name must end in .png or .svg");
    return o;
}

std::string usageText(const OptionDefaults& d) {
    std::string limits;
    if (d.radiusLimit != nullptr)
        limits = format("%.5f", d.radiusLimit(25)) + " for 25 disks, " +
                 format("%.5f", d.radiusLimit(5)) + " for 5, " + format("%.1f", d.radiusLimit(1)) +
                 " for 1";
    char head[512];
    std::snprintf(
        head, sizeof head,
        "usage: gasbox-sim [options]\n"
        "\n"
        "Runs the hard-disk gas without a screen, frame by frame as the program does,\n"
        "and writes the disks' states as CSV on standard output.\n"
        "\n"
        "The gas (lengths in box units, the box is 256 x 256; time in the gas's units):\n"
        "  --n N             disks, 1..25 for the exact gas (default %ld)\n"
        "  --radius R        disk radius, 0 up to the starting grid's limit (default %g)\n",
        d.n, d.radius);
    std::string text = head;
    if (!limits.empty()) text += "                    the limit: " + limits + "\n";
    std::snprintf(
        head, sizeof head,
        "  --gravity G       downward pull in length per time squared; negative pulls up\n"
        "                    (default %g)\n"
        "  --frame-time T    time one frame advances, >= 0 (default %g)\n",
        d.gravity, d.frameTime);
    text += head;
    text +=
        "  --frames F        frames to run (default 100)\n"
        "  --every K         write the states of every K-th frame; 0 writes none (default 1;\n"
        "                    0 for the many-disk gas)\n"
        "\n"
        "The engine: the program's exact gas of 1..25 disks in its 256 x 256 box, or the\n"
        "many-disk gas for more disks or for any of the options below:\n"
        "  --engine exact|many  choose it (default: exact for --n up to 25 without them)\n"
        "  --n N             up to 1000000 disks for the many-disk gas\n"
        "  --box-side L      a square box of side L (default 256)\n"
        "  --box W H         a box W wide and H high (also --box=W,H)\n"
        "  --packing ETA     the side of a square box in which the disks cover ETA of it\n"
        "  --periodic        a periodic box, no walls and no gravity\n"
        "  --seed S          the velocities' seed, >= 0 (default 1)\n"
        "  --kT T            mean kinetic energy per disk at the start (default 1)\n"
        "  --energy E        or the disks' total kinetic energy at the start\n"
        "                    (the disks start on a lattice filling the box, unit masses)\n"
        "\n"
        "Distributions (vx, vy, speed, height of the centre, kinetic energy of one disk):\n"
        "  --histograms FILE write the histograms as CSV to FILE\n"
        "  --plot FILE       draw them to FILE (.png or .svg; needs Python 3 with matplotlib)\n"
        "                    Both are replaced whole at the end; a failed run keeps the old.\n"
        "  --skip K          frames left out at the start, fewer than --frames (default 0)\n"
        "  --bins B          bins per quantity, 1..10000 (default 40)\n"
        "  --help, -h        this text\n"
        "  --version         the program's version\n"
        "Numbers are decimal: 12, -0.5, 1e-3.\n"
        "\n"
        "Standard output: frame,disk,x,y,vx,vy - the start (frame 0), then every K-th frame.\n"
        "Histogram CSV: quantity,lo,hi,count,density,maxwell,finite_n - per bin of each\n"
        "  quantity its count, count / (samples x width), and the Maxwell (for heights the\n"
        "  barometric) and finite-n laws' densities averaged over the bin; finite_n is empty\n"
        "  where the run does not follow that law.\n"
        "Standard error, at the end: per quantity its Kolmogorov distances to both laws,\n"
        "  <e^2>/<e>^2, the pressure on each wall with the balances it must meet, and last\n"
        "  events=E frames=F time=S energy_drift=D collisions=C (pair collisions).\n"
        "  The many-disk gas: one line pressure: ... Z= Z_err= ... (from the collisions'\n"
        "  virial when periodic, else each wall's with its error) beside the ideal gas and\n"
        "  Henderson's and Luding's hard-disk equations of state, and the closest two centres\n"
        "  over 2R measured from the positions at the end (contacts:).\n"
        "Exit codes: 0 done, 1 output could not be written or drawn, 2 a bad argument.\n";
    return text;
}

}  // namespace gasbox::cli
