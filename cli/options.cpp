/*
 * Reads the command line into one SimOptions, refuses values that cannot stand, and writes the
 * --help text from the same table that drives the reading. A word is matched to a table row, whose
 * form picks how the value is parsed and whose member pointers say where it goes; experiment
 * options have a parser of their own. Once the words are read the engine is settled, and then the
 * checks run in a fixed order, the first failure ending the reading with its message. The list of
 * given options lets the later steps tell a typed value from a default.
 */
#include "cli/options.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "sim/gas.h"
#include "sim/start_limits.h"

namespace gasbox::cli {

namespace {

// Compared directly, so the answer does not hang on the locale, and a negative char needs no cast
// as it would for std::isdigit.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string quoted(const std::string& s) {
    return "'" + s + "'";
}

// Only s is lowered, so the suffix must be passed in lower case: "A.PNG" ends with ".png". The
// cast matters because std::tolower is undefined for a negative char.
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

// Walks the grammar by hand before calling strtod, which alone would also take leading blanks,
// hexadecimal, inf and nan, and would stop quietly at trailing text. Digits may stand on either
// side of the point, so "5." and ".5" pass while "." does not. value is written only on success.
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
        // strtod would read "1e" or "1e+" as 1 and leave the rest, so an exponent without digits
        // is refused here.
        if (expDigits == 0) return false;
    }
    if (i != n) return false;
    // strtod sets errno on a range error but does not clear it on success, so an older ERANGE
    // would otherwise be taken for this number's.
    errno = 0;
    const double v = std::strtod(text.c_str(), nullptr);
    // Underflow is a number all the same (0 or a subnormal); overflow is not.
    if (errno == ERANGE && std::isinf(v)) return false;
    value = v;
    return true;
}

// After an optional sign the whole word must be digits, so "12.0" and "1e3" are refused although
// they are whole numbers. value is untouched on failure.
bool parseInteger(const std::string& text, long& value) {
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (i == text.size()) return false;
    for (size_t j = i; j < text.size(); ++j)
        if (!isDigit(text[j])) return false;
    errno = 0;
    // Base 10 is spelled out so that a leading zero does not mean octal: "010" is ten.
    const long v = std::strtol(text.c_str(), nullptr, 10);
    // long is 32 bits wide on some platforms and 64 on others, so the largest integer accepted
    // differs between them.
    if (errno == ERANGE) return false;
    value = v;
    return true;
}

namespace {

using platform::Result;

// How an option takes its value: none, a decimal number, a decimal integer, a file name, a word
// from a list, or two numbers (the next two words, or W,H after an equals sign).
enum class Form { Flag, Real, Integer, File, Word, Pair };

// Where --help lists an option.
enum class Section { Gas, Engine, Distributions };

// One row of the table. The form decides which pointers must be set, because take() follows them
// without a test: flag for Flag, integer for Integer, text for File and Word, real for Real, and
// real, alsoReal, accepts and refusal for Pair. The rows use designated initialisers, so they must
// name the fields in the order declared here.
struct Option {
    const char* name;
    const char* alias;  // another spelling, or null
    const char* value;  // the value as --help writes it ("N", "W H"); empty for none
    Form form;
    // The field the value goes to; a second one it also goes to (the height of a square box,
    // the second number of a pair).
    double SimOptions::*real = nullptr;
    double SimOptions::*alsoReal = nullptr;
    long SimOptions::*integer = nullptr;
    std::string SimOptions::*text = nullptr;
    bool SimOptions::*flag = nullptr;
    // The value itself refused as it is read (null: any value of its form).
    bool (*accepts)(double) = nullptr;
    // The whole message when accepts says no; a row that sets accepts has to set this as well.
    const char* refusal = nullptr;
    // Its range, checked once every option is read (after the engine's own checks).
    Result<void> (*check)(const SimOptions&) = nullptr;
    // Typing such an option picks the many-disk gas when --engine is absent, and is refused beside
    // --engine exact.
    bool manyOnly = false;
    Section section = Section::Gas;
    // Lines of --help after the name; {n}, {radius}, {gravity}, {frameTime} are the defaults,
    // and a line with {limits} is left out when there are none.
    const char* help = "";
    // Only a further line of --help for an option given earlier: the parser skips it.
    bool helpOnly = false;
};

bool abovezero(double v) {
    return v > 0;
}
bool notNegative(double v) {
    return !(v < 0);
}

// The upper limit depends on the disk count, so it is not tested here: for the exact gas
// checkTogether has checkExactRadius do that before the row checks run.
Result<void> radiusCheck(const SimOptions& o) {
    return laws::notNegative(o.radius, "--radius");
}
Result<void> frameTimeCheck(const SimOptions& o) {
    if (o.frameTime < 0) return platform::refuse("--frame-time must not be negative");
    return {};
}
Result<void> framesCheck(const SimOptions& o) {
    if (o.frames < 0) return platform::refuse("--frames must not be negative");
    return {};
}
Result<void> everyCheck(const SimOptions& o) {
    if (o.every < 0) return platform::refuse("--every must not be negative (0 writes no states)");
    return {};
}
// For the many-disk gas checkManyDisks has already set every to 0 unless --every was typed, so
// --xyz needs an explicit --every there.
Result<void> xyzCheck(const SimOptions& o) {
    if (!o.xyz.empty() && o.every == 0)
        return platform::refuse("--xyz writes the frames --every K chooses: K must be above 0");
    return {};
}
// No row points to this check; checkTogether calls it by itself after the table's checks.
Result<void> skipCheck(const SimOptions& o) {
    if (o.skip < 0) return platform::refuse("--skip must not be negative");
    return {};
}
// The message takes its upper end from MAX_BINS, but the help of the --bins row spells the range
// out, so a new limit has to be written there too.
Result<void> binsCheck(const SimOptions& o) {
    if (o.bins < 1 || o.bins > MAX_BINS)
        return platform::refuse("--bins must be 1.." + std::to_string(MAX_BINS));
    return {};
}

using S = SimOptions;

// Every option, in the order --help lists them.
const Option OPTIONS[] = {
    {.name = "--n",
     .alias = nullptr,
     .value = "N",
     .form = Form::Integer,
     .integer = &S::n,
     .help = "disks, 1..25 for the exact gas (default {n})"},
    {.name = "--radius",
     .alias = nullptr,
     .value = "R",
     .form = Form::Real,
     .real = &S::radius,
     .check = radiusCheck,
     .help = "disk radius, 0 up to the starting grid's limit (default {radius})\n"
             "the limit: {limits}"},
    {.name = "--gravity",
     .alias = nullptr,
     .value = "G",
     .form = Form::Real,
     .real = &S::gravity,
     .help = "downward pull in length per time squared; negative pulls up\n"
             "(default {gravity})"},
    {.name = "--frame-time",
     .alias = nullptr,
     .value = "T",
     .form = Form::Real,
     .real = &S::frameTime,
     .check = frameTimeCheck,
     .help = "time one frame advances, >= 0 (default {frameTime})"},
    {.name = "--frames",
     .alias = nullptr,
     .value = "F",
     .form = Form::Integer,
     .integer = &S::frames,
     .check = framesCheck,
     .help = "frames to run (default 100)"},
    {.name = "--every",
     .alias = nullptr,
     .value = "K",
     .form = Form::Integer,
     .integer = &S::every,
     .check = everyCheck,
     .help = "write the states of every K-th frame; 0 writes none (default 1;\n"
             "0 for the many-disk gas)"},
    {.name = "--xyz",
     .alias = nullptr,
     .value = "FILE",
     .form = Form::File,
     .text = &S::xyz,
     .check = xyzCheck,
     .help = "write those states as extended XYZ to FILE instead of CSV on\n"
             "standard output (replaced whole at the end)"},
    {.name = "--engine",
     .alias = nullptr,
     .value = "exact|many",
     .form = Form::Word,
     .text = &S::engine,
     .section = Section::Engine,
     .help = "choose it (default: exact for --n up to 25 without them)"},
    {.name = "--n",
     .alias = nullptr,
     .value = "N",
     .form = Form::Integer,
     .section = Section::Engine,
     .help = "up to 1000000 disks for the many-disk gas",
     .helpOnly = true},
    {.name = "--box-side",
     .alias = nullptr,
     .value = "L",
     .form = Form::Real,
     .real = &S::boxWidth,
     .alsoReal = &S::boxHeight,
     .accepts = abovezero,
     .refusal = "--box-side must be above 0",
     .manyOnly = true,
     .section = Section::Engine,
     .help = "a square box of side L (default 256)"},
    {.name = "--box",
     .alias = nullptr,
     .value = "W H",
     .form = Form::Pair,
     .real = &S::boxWidth,
     .alsoReal = &S::boxHeight,
     .accepts = abovezero,
     .refusal = "--box sides must be above 0",
     .manyOnly = true,
     .section = Section::Engine,
     .help = "a box W wide and H high (also --box=W,H)"},
    {.name = "--packing",
     .alias = nullptr,
     .value = "ETA",
     .form = Form::Real,
     .real = &S::packing,
     .manyOnly = true,
     .section = Section::Engine,
     .help = "the side of a square box in which the disks cover ETA of it"},
    {.name = "--periodic",
     .alias = nullptr,
     .value = "",
     .form = Form::Flag,
     .flag = &S::periodic,
     .manyOnly = true,
     .section = Section::Engine,
     .help = "a periodic box, no walls and no gravity"},
    {.name = "--seed",
     .alias = nullptr,
     .value = "S",
     .form = Form::Integer,
     .integer = &S::seed,
     .accepts = notNegative,
     .refusal = "--seed must not be negative",
     .manyOnly = true,
     .section = Section::Engine,
     .help = "the velocities' seed, >= 0 (default 1)"},
    {.name = "--kT",
     .alias = nullptr,
     .value = "T",
     .form = Form::Real,
     .real = &S::kT,
     .manyOnly = true,
     .section = Section::Engine,
     .help = "mean kinetic energy per disk at the start (default 1)"},
    {.name = "--energy",
     .alias = nullptr,
     .value = "E",
     .form = Form::Real,
     .real = &S::energy,
     .manyOnly = true,
     .section = Section::Engine,
     .help = "or the disks' total kinetic energy at the start\n"
             "(the disks start on a lattice filling the box, unit masses)"},
    {.name = "--histograms",
     .alias = nullptr,
     .value = "FILE",
     .form = Form::File,
     .text = &S::histograms,
     .section = Section::Distributions,
     .help = "write the histograms as CSV to FILE"},
    {.name = "--plot",
     .alias = nullptr,
     .value = "FILE",
     .form = Form::File,
     .text = &S::plot,
     .section = Section::Distributions,
     .help = "draw them to FILE (.png or .svg; needs Python 3 with matplotlib)\n"
             "Both are replaced whole at the end; a failed run keeps the old."},
    {.name = "--skip",
     .alias = nullptr,
     .value = "K",
     .form = Form::Integer,
     .integer = &S::skip,
     .section = Section::Distributions,
     .help = "frames left out at the start, fewer than --frames (default 0)"},
    {.name = "--bins",
     .alias = nullptr,
     .value = "B",
     .form = Form::Integer,
     .integer = &S::bins,
     .check = binsCheck,
     .section = Section::Distributions,
     .help = "bins per quantity, 1..10000 (default 40)"},
    {.name = "--help",
     .alias = "-h",
     .value = "",
     .form = Form::Flag,
     .flag = &S::help,
     .section = Section::Distributions,
     .help = "this text"},
    {.name = "--version",
     .alias = nullptr,
     .value = "",
     .form = Form::Flag,
     .flag = &S::version,
     .section = Section::Distributions,
     .help = "the program's version"},
};

// Counted from the array, so a new row needs no change here. As one past the last index it also
// serves as the mark for "no row found".
constexpr size_t OPTION_COUNT = sizeof OPTIONS / sizeof OPTIONS[0];

// The row of an option's name, or OPTION_COUNT.
size_t rowOf(const std::string& name) {
    // The helpOnly row repeats the name --n but has no field to write to, so it must not be
    // matched. Aliases are not compared: the one in the table, -h, is caught earlier in
    // parseOptions.
    for (size_t k = 0; k < OPTION_COUNT; ++k)
        if (!OPTIONS[k].helpOnly && name == OPTIONS[k].name) return k;
    return OPTION_COUNT;
}

// --help and --version end the reading wherever they stand, before any check.
bool stops(const Option& row) {
    // Told by the field and not by the name, so a new spelling in the table needs no change here.
    return row.flag == &S::help || row.flag == &S::version;
}

// One value read into its fields.
Result<void> take(const Option& row, SimOptions& o, std::string value, int& a, int argc,
                  const char* const* argv, bool haveValue) {
    const std::string name = row.name;
    switch (row.form) {
        case Form::Flag:
            // So --periodic=1 is refused, not read as true, and --periodic=0 cannot switch the
            // flag on by surprise.
            if (haveValue) return platform::refuse(name + " takes no value");
            o.*row.flag = true;
            return {};
        case Form::Pair: {
            std::string h;
            if (haveValue) {
                // For --box=300,200 the part after the comma must be copied to h before the resize
                // cuts it off, leaving "300" and "200". Without a comma h stays empty and fails to
                // parse below.
                const auto comma = value.find(',');
                if (comma != std::string::npos) h = value.substr(comma + 1), value.resize(comma);
            } else if (a + 1 < argc) {
                // a is a reference for this step: for --box 300 200 the caller has moved it on to
                // 300, and this moves it on to 200, so that the main loop does not read the height
                // as an option.
                h = argv[++a];
            }
            // Parsed straight into the fields, so a bad height leaves the width already written.
            // The caller gives up the whole SimOptions on a refusal, so the half-read pair goes no
            // further.
            if (!parseDecimal(value, o.*row.real) || !parseDecimal(h, o.*row.alsoReal))
                return platform::refuse(name + " needs a width and a height (--box 300 200)");
            if (!row.accepts(o.*row.real) || !row.accepts(o.*row.alsoReal))
                return platform::refuse(row.refusal);
            return {};
        }
        case Form::Word:
            // The two words are written here and not in the row, so another option of this form
            // would need a list of its own.
            if (value != "exact" && value != "many")
                return platform::refuse(name + " must be exact or many, not " + quoted(value));
            o.*row.text = value;
            return {};
        case Form::Real: {
            double v = 0;
            if (!parseDecimal(value, v))
                return platform::refuse("bad value for " + name + ": " + quoted(value) +
                                        " (a decimal number is needed, such as 12.5 or -3e-2)");
            if (row.accepts != nullptr && !row.accepts(v)) return platform::refuse(row.refusal);
            o.*row.real = v;
            // --box-side 300 ends as a width and a height of 300, just as --box 300 300 would.
            if (row.alsoReal != nullptr) o.*row.alsoReal = v;
            return {};
        }
        case Form::Integer: {
            long v = 0;
            if (!parseInteger(value, v))
                return platform::refuse("bad value for " + name + ": " + quoted(value) +
                                        " (a decimal integer is needed)");
            // A long beyond 2^53 may be rounded by the cast, but its sign, which is all that
            // notNegative asks about, is kept. The field below gets the exact v.
            if (row.accepts != nullptr && !row.accepts(static_cast<double>(v)))
                return platform::refuse(row.refusal);
            o.*row.integer = v;
            return {};
        }
        case Form::File:
            // Reached by --xyz= or an empty argument. Stored, an empty name would look to the
            // later checks as if the option had not been given.
            if (value.empty()) return platform::refuse("option " + name + " needs a file name");
            o.*row.text = value;
            return {};
    }
    // Each form returns inside the switch; this return serves a value outside the enum and keeps
    // compilers from complaining.
    return {};
}

}  // namespace

namespace {

// The many-disk gas's own values, and what its defaults become.
Result<void> checkManyDisks(SimOptions& o) {
    const auto wasGiven = [&o](const char* name) { return o.wasGiven(name); };
    laws::ManyRequest r;
    r.n = o.n;
    r.radius = o.radius;
    r.packingGiven = wasGiven("--packing");
    // --box and --box-side both refuse 0, so a width other than 0 means that one of them was read.
    // This holds only while the field starts at 0.
    r.boxGiven = o.boxWidth != 0;
    r.packing = o.packing;
    r.periodic = o.periodic;
    // An untyped default goes in as 0, so that the request is judged on gravity only when the user
    // asked for it.
    r.gravity = wasGiven("--gravity") ? o.gravity : 0.0;
    r.kTGiven = wasGiven("--kT");
    r.energyGiven = wasGiven("--energy");
    r.kT = o.kT;
    r.energy = o.energy;
    if (Result<void> checked = laws::checkManyRequest(r); !checked)
        return platform::refuse(checked.message());
    // Must come after the request is filled in: zeroed earlier, a typed --gravity would reach the
    // check as 0.
    if (o.periodic) o.gravity = 0;
    // States of thousands of disks only when asked for.
    if (!wasGiven("--every")) o.every = 0;
    return {};
}

// What the values must meet together once each is read, in the order of the refusals.
Result<void> checkTogether(const SimOptions& o, const OptionDefaults& defaults) {
    const auto wasGiven = [&o](const char* name) { return o.wasGiven(name); };
    // A caller without a limit function gets no radius check here, and no limits line in --help
    // either.
    if (!o.many && defaults.radiusLimit != nullptr)
        if (Result<void> fits = checkExactRadius(o.radius, o.n, "--radius"); !fits)
            return platform::refuse(fits.message());
    // The checks run in table order, so moving a row can change which message appears: --frames -1
    // --bins 0 is refused for --frames.
    for (const Option& row : OPTIONS)
        if (row.check != nullptr)
            if (Result<void> checked = row.check(o); !checked)
                return platform::refuse(checked.message());
    // --skip's own range after --bins's, as it has always been refused, then against --frames.
    if (Result<void> skip = skipCheck(o); !skip) return platform::refuse(skip.message());
    const bool sampling = !o.histograms.empty() || !o.plot.empty();
    // At least one frame must be left to sample: of --frames 100, --skip 99 leaves one and --skip
    // 100 none. With skip at 0, --frames 0 passes alone but is refused beside --histograms, since
    // 0 >= 0.
    if ((wasGiven("--skip") || sampling) && o.skip >= o.frames)
        return platform::refuse("--skip " + std::to_string(o.skip) +
                                " leaves no frame to sample of --frames " +
                                std::to_string(o.frames));
    if (!o.plot.empty() && !endsWith(o.plot, ".png") && !endsWith(o.plot, ".svg"))
        return platform::refuse("--plot " + quoted(o.plot) +
                                ": the picture's name must end in .png or .svg");
    return {};
}

}  // namespace

// The loop only reads values; rules between options wait until its end, so the options may come in
// any order. A repeated option from the table overwrites its earlier value and is listed once in
// given.
Result<SimOptions> parseOptions(int argc, const char* const* argv, const OptionDefaults& defaults) {
    SimOptions o;
    o.n = defaults.n;
    o.radius = defaults.radius;
    o.gravity = defaults.gravity;
    o.frameTime = defaults.frameTime;
    std::string manyOnly;  // the first option only the many-disk gas takes
    for (int a = 1; a < argc; ++a) {
        std::string arg = argv[a];
        // The whole word first: --help=x is not --help.
        size_t k = OPTION_COUNT;
        // A word already consumed as another option's value is not seen here, so --xyz --help
        // names a file called --help.
        for (size_t j = 0; j < OPTION_COUNT; ++j)
            if (stops(OPTIONS[j]) &&
                (arg == OPTIONS[j].name || (OPTIONS[j].alias && arg == OPTIONS[j].alias)))
                k = j;
        if (k < OPTION_COUNT) {
            // The words after this one stay unread, and neither the engine nor the ranges are
            // settled, so the caller has to look at help and version before using anything else in
            // the result.
            o.*OPTIONS[k].flag = true;
            return o;
        }
        std::string value;
        bool haveValue = false;
        // The first equals sign splits the word, so a value may contain more of them:
        // --plot=a=b.png gives "a=b.png". Words without the leading "--" are left whole.
        const auto eq = arg.find('=');
        if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            haveValue = true;
        }
        if (isExperimentOption(arg)) {
            if (!experimentOptionTakesValue(arg)) {
                if (haveValue) return platform::refuse(arg + " takes no value");
            } else if (!haveValue) {
                if (a + 1 >= argc) return platform::refuse("option " + arg + " needs a value");
                value = argv[++a];
            }
            // An empty answer means the value was accepted; otherwise it is the message of the
            // refusal.
            const std::string why = parseExperimentOption(arg, value, o.experiment);
            if (!why.empty()) return platform::refuse(why);
            // --reverse-at is the one experiment option that does not push the choice towards the
            // many-disk gas. The others count like the table's manyOnly rows.
            if (arg != "--reverse-at" && manyOnly.empty()) manyOnly = arg;
            continue;
        }
        k = rowOf(arg);
        // --help=x arrives here as --help with its value cut off, and is refused as unknown. The
        // message quotes argv[a], the word as it was typed.
        if (k == OPTION_COUNT || stops(OPTIONS[k]))
            return platform::refuse("unknown option " + quoted(argv[a]) +
                                    " (--help lists the options)");
        const Option& row = OPTIONS[k];
        if (row.manyOnly && manyOnly.empty()) manyOnly = arg;
        if (row.form != Form::Flag && !haveValue) {
            if (a + 1 >= argc) return platform::refuse("option " + arg + " needs a value");
            // The next word is taken whatever it looks like, which is what lets --gravity -3 work.
            // In --n --radius 5 the word "--radius" is thus read as the count and refused as no
            // integer.
            value = argv[++a];
        }
        Result<void> taken = take(row, o, value, a, argc, argv, haveValue);
        if (!taken) return platform::refuse(taken.message());
        // Entered only once the value has been accepted, and under the row's own name, which is
        // what wasGiven is asked about. Experiment options left the loop body earlier and are not
        // entered.
        if (!o.wasGiven(row.name)) o.given.push_back(row.name);
    }
    // The engine: exact for what the program runs, the many-disk gas for the rest.
    const std::string& engine = o.engine;
    // An explicit --engine wins. Without it either a count above MAX_PARTICLES or one many-only
    // option is enough: --n 5 --periodic runs the many-disk gas.
    o.many = engine == "many" || (engine.empty() && (o.n > MAX_PARTICLES || !manyOnly.empty()));
    if (engine == "exact" && !manyOnly.empty())
        return platform::refuse(manyOnly + " needs --engine many: the exact engine runs the " +
                                "program's 256 x 256 box from its starting grid");
    if (o.many) {
        OtherOptions other{o.wasGiven("--n"),
                           o.wasGiven("--radius"),
                           o.wasGiven("--gravity"),
                           o.periodic,
                           o.gravity,
                           o.frames};
        // Must run before the default gravity is dropped below. The flags passed beside the values
        // let the check tell what was typed from what was filled in.
        const std::string why = experimentContradiction(o.experiment, other);
        if (!why.empty()) return platform::refuse(why);
        if (!o.experiment.species.empty()) {
            o.n = 0;
            o.radius = 0;
            for (const SpeciesOption& s : o.experiment.species) {
                // Each count is capped before it is added, so one huge count cannot overflow the
                // sum, yet the total still shows as too large: with a limit of M, two species far
                // above it add up to 2M + 2.
                o.n = o.n + std::min(s.count, MAX_MANY_DISKS + 1);
                // The largest radius stands for the whole mixture in the checks that follow.
                o.radius = std::max(o.radius, s.radius);
            }
        }
        if (o.experiment.any && !o.wasGiven("--gravity")) o.gravity = 0;
    }
    // Without --engine exact a count above MAX_PARTICLES has already gone to the many-disk gas, so
    // the message mentions the engine only when it was asked for by name.
    if (!o.many)
        if (Result<void> count =
                checkExactCount(o.n, "--n", engine == "exact" ? " with --engine exact" : "");
            !count)
            return platform::refuse(count.message());
    // The many-disk gas's count among its other values (laws/start_checks.h).
    if (o.many)
        if (Result<void> many = checkManyDisks(o); !many) return platform::refuse(many.message());
    // Has to come last, because xyzCheck reads the every that checkManyDisks may just have set to
    // 0.
    if (Result<void> together = checkTogether(o, defaults); !together)
        return platform::refuse(together.message());
    return o;
}

namespace {

// The column the help lines start in.
constexpr size_t HELP_COLUMN = 20;

void replaceAll(std::string& text, const std::string& key, const std::string& by) {
    // The search goes on behind the inserted text, so a replacement that contains the key is not
    // replaced again. The key must not be empty, as an empty one is found at each position and the
    // loop would not end.
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + by.size()))
        text.replace(at, key.size(), by);
}

// The rows of one section.
std::string optionLines(Section section, const OptionDefaults& d, const std::string& limits) {
    std::string out;
    for (const Option& row : OPTIONS) {
        if (row.section != section) continue;
        std::string head = "  ";
        head += row.name;
        if (row.alias != nullptr) head.append(", ").append(row.alias);
        if (*row.value != '\0') head.append(" ").append(row.value);
        // Pads the head to the help column: "  --n N" has 7 characters and gets 13 blanks. A head
        // that already fills the column, such as the 21 characters of "  --engine exact|many",
        // gets two blanks and its text starts further right.
        head += head.size() < HELP_COLUMN ? std::string(HELP_COLUMN - head.size(), ' ') : "  ";
        std::string help = row.help;
        replaceAll(help, "{n}", std::to_string(d.n));
        replaceAll(help, "{radius}", format("%g", d.radius));
        replaceAll(help, "{gravity}", format("%g", d.gravity));
        replaceAll(help, "{frameTime}", format("%g", d.frameTime));
        bool first = true;
        // The <= lets an option with an empty help still print one line with its name. The loop
        // ends because from is set to one past the end after the last line.
        for (size_t from = 0; from <= help.size();) {
            size_t to = help.find('\n', from);
            if (to == std::string::npos) to = help.size();
            std::string line = help.substr(from, to - from);
            from = to + 1;
            if (line.find("{limits}") != std::string::npos) {
                // from has already moved past this line, so continue goes on to the next one.
                // first stays as it was, so the head would not be lost if the dropped line were
                // the first.
                if (limits.empty()) continue;
                replaceAll(line, "{limits}", limits);
            }
            out += (first ? head : std::string(HELP_COLUMN, ' ')) + line + "\n";
            first = false;
        }
    }
    return out;
}

}  // namespace

std::string usageText(const OptionDefaults& d) {
    // Stays empty when the caller has no limit function, which makes optionLines leave the limits
    // line out.
    std::string limits;
    if (d.radiusLimit != nullptr)
        limits = format("%.5f", d.radiusLimit(25)) + " for 25 disks, " +
                 format("%.5f", d.radiusLimit(5)) + " for 5, " + format("%.1f", d.radiusLimit(1)) +
                 " for 1";
    // The literals around each + work because optionLines returns a std::string; two literals side
    // by side are joined without one. The box size and the count of 25 are written out in this
    // text, so they have to be changed here by hand if the exact gas changes.
    return "usage: gasbox-sim [options]\n"
           "\n"
           "Runs the hard-disk gas without a screen, frame by frame as the program does,\n"
           "and writes the disks' states as CSV on standard output.\n"
           "\n"
           "The gas (lengths in box units, the box is 256 x 256; time in the gas's units):\n" +
           optionLines(Section::Gas, d, limits) +
           "\n"
           "The engine: the program's exact gas of 1..25 disks in its 256 x 256 box, or the\n"
           "many-disk gas for more disks or for any of the options below:\n" +
           optionLines(Section::Engine, d, limits) + experimentUsage() +
           "\n"
           "Distributions (vx, vy, speed, height of the centre, kinetic energy of one disk):\n" +
           optionLines(Section::Distributions, d, limits) +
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
           "  over 2R measured from the positions at the end (contacts:). Its histograms\n"
           "  cover the spread of the laws at the equilibrium kT, the values beyond counted\n"
           "  apart (outside= on each quantity's line).\n"
           "Exit codes: 0 done, 1 output could not be written or drawn, 2 a bad argument.\n";
}

}  // namespace gasbox::cli
