// The command line of gasbox-sim: decimal numbers only, and every refusal one line that names
// what was wrong.

#include "cli/options.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "sim/start_limits.h"

namespace gasbox::cli {
namespace {

// Checks the command line from single numbers up to whole argument lists, and then the overflow
// check on a start's motion. The parse helper turns a list of words into an argv, runs
// parseOptions on it and hands back either the options or the refusal text, and the ParseOptions
// tests read one side or the other. The number tests and the motionOverflow cases call their
// functions directly. Refusals are matched by a fragment of their text, so rewording a message
// means changing the tables here too.
TEST(ParseDecimal, AcceptsWhatPeopleWriteOnly) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    const Case cases[] =
        {
            {"12", true, 12},         {"-0.5", true, -0.5}, {"+3.", true, 3},
            {".25", true, 0.25},      {"1e-3", true, 1e-3}, {"2E+2", true, 200},
            {"1e-320", true, 1e-320},  // subnormal: a number all the same
            {"1e-400", true, 0},       // below every double: zero
            {"1e400", false, 0},      {"0x10", false, 0},   {"inf", false, 0},
            {"nan", false, 0},        {"", false, 0},       {" 5", false, 0},
            {"5 ", false, 0},         {"1e", false, 0},     {".", false, 0},
            {"-", false, 0},          {"1.2.3", false, 0},  {"1,5", false, 0},
        };
    for (const Case& c : cases) {
        // No case expects -99, so a parser that reports success without storing a value fails the
        // comparison below. After a refusal v is not looked at.
        double v = -99;
        EXPECT_EQ(parseDecimal(c.text, v), c.ok) << "'" << c.text << "'";
        if (c.ok) {
            EXPECT_EQ(v, c.value) << "'" << c.text << "'";
        }
    }
    long k = 0;
    EXPECT_TRUE(parseInteger("-42", k));
    EXPECT_EQ(k, -42);
    // Integers are stricter than decimals: 1e3 and 4.0 are refused although both are whole
    // numbers. The last text has 23 digits and is beyond a 64-bit long, so it must be refused, not
    // cut to the largest value.
    for (const char* bad : {"0x10", "1e3", "4.0", "", "+", " 7", "99999999999999999999999"})
        EXPECT_FALSE(parseInteger(bad, k)) << "'" << bad << "'";
}

// The options, or nothing with the refusal in `error`.
std::optional<SimOptions> parse(std::vector<std::string> args, std::string& error) {
    // Stands in for the program name that argv[0] holds in a real run. The list was passed by
    // value, so the caller's case table keeps its own words.
    args.insert(args.begin(), "gasbox-sim");
    std::vector<const char*> argv;
    // These pointers reach into the strings of args, so args must not be changed from here until
    // parseOptions has returned.
    for (const std::string& a : args) argv.push_back(a.c_str());
    OptionDefaults d;
    d.radiusLimit = radiusLimit;  // the table's own
    platform::Result<SimOptions> parsed =
        parseOptions(static_cast<int>(argv.size()), argv.data(), d);
    if (!parsed) {
        error = parsed.message();
        return std::nullopt;
    }
    // Callers reuse one error string over several calls; without this a success would still show
    // the refusal before it.
    error.clear();
    return *parsed;
}

TEST(ParseOptions, RefusalsNameTheFault) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    // Several rows sit right at a limit: --bins fails at 0 and at 10001, and --skip 10 of 10
    // frames fails because at least one frame must remain. The cap on --n depends on the engine:
    // 26 is refused with --engine exact, while the plain refusal for 1000001 names 1000000.
    const Case cases[] = {
        {{"--bins", "0"}, "--bins must be 1..10000"},
        {{"--bins", "10001"}, "--bins must be 1..10000"},
        {{"--frames", "10", "--skip", "10"}, "--skip 10 leaves no frame"},
        {{"--frames", "10", "--skip", "11"}, "--skip 11 leaves no frame"},
        {{"--histograms", "h.csv", "--frames", "0"}, "--skip 0 leaves no frame"},
        {{"--skip", "-1"}, "--skip must not be negative"},
        {{"--plot", "out.jpg"}, "must end in .png or .svg"},
        {{"--plot", "png"}, "must end in .png or .svg"},
        {{"--n", "25", "--radius", "127.99"}, "fits up to R = 20.83333"},
        {{"--n", "1", "--radius", "127.9"}, "fits up to R = 63.50000"},
        {{"--radius", "0x10"}, "a decimal number is needed"},
        {{"--gravity", "inf"}, "a decimal number is needed"},
        {{"--n", "0"}, "--n must be 1..25"},
        {{"--n", "26", "--engine", "exact"}, "--n must be 1..25 with --engine exact"},
        {{"--n", "1000001"}, "--n must be 1..1000000"},
        {{"--radius", "-1"}, "--radius must not be negative"},
        {{"--frame-time", "-1"}, "--frame-time must not be negative"},
        {{"--frames", "-1"}, "--frames must not be negative"},
        {{"--plot="}, "--plot needs a file name"},
        {{"--n", "5.0"}, "a decimal integer is needed"},
        {{"--every", "-1"}, "--every must not be negative"},
        {{"--frames"}, "--frames needs a value"},
        {{"--histograms="}, "--histograms needs a file name"},
        {{"--colour", "3"}, "unknown option '--colour'"},
        {{"--help=1"}, "unknown option '--help=1'"},
        {{"--periodic=yes"}, "--periodic takes no value"},
        {{"--n", "100", "--packing", "0"}, "--packing must be above 0"},
        {{"--n", "100", "--packing", "-0.5"}, "--packing must be above 0"},
        {{"--packing", "0", "--box-side", "50"}, "not both"},
        {{"--box", "3"}, "--box needs a width and a height"},
        {{"--box=3,-1"}, "--box sides must be above 0"},
        {{"--box-side", "0"}, "--box-side must be above 0"},
        {{"--seed", "-2"}, "--seed must not be negative"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parse(c.args, error).has_value()) << c.says;
        EXPECT_NE(error.find(c.says), std::string::npos) << "got: " << error;
        // A refusal is printed as one line, so a line break inside the message counts as a failure
        // even when the wording is right.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST(ParseOptions, ValuesAndDefaults) {
    std::string error;
    auto o =
        parse({"--n=25", "--radius", "20.83333", "--gravity", "-1e-320", "--frames", "50", "--skip",
               "10", "--bins", "7", "--histograms", "h.csv", "--plot=P.SVG", "--every", "0"},
              error);
    ASSERT_TRUE(o.has_value()) << error;
    EXPECT_EQ(o->n, 25);
    EXPECT_EQ(o->radius, 20.83333);
    EXPECT_EQ(o->gravity, -1e-320);
    EXPECT_EQ(o->skip, 10);
    EXPECT_EQ(o->bins, 7);
    EXPECT_EQ(o->every, 0);
    EXPECT_EQ(o->histograms, "h.csv");
    // The upper-case ending passes the .png or .svg check, and the name is kept as typed.
    EXPECT_EQ(o->plot, "P.SVG");
    o = parse({}, error);
    ASSERT_TRUE(o.has_value()) << error;
    EXPECT_EQ(o->frames, 100);
    EXPECT_EQ(o->bins, 40);
    EXPECT_EQ(o->skip, 0);
    EXPECT_TRUE(o->histograms.empty());
    // --help wins over values that would be refused.
    for (auto args : {std::vector<std::string>{"--bins", "0", "--help"},
                      std::vector<std::string>{"-h", "--bins", "0"}}) {
        o = parse(args, error);
        ASSERT_TRUE(o.has_value()) << error;
        EXPECT_TRUE(o->help);
    }
}

TEST(ParseOptions, TheHelpListsWhatTheParserTakes) {
    // Every option --help shows is read, none unknown.
    OptionDefaults d;
    d.radiusLimit = radiusLimit;
    const std::string help = usageText(d);
    std::vector<std::string> names;
    for (size_t at = 0; at < help.size();) {
        const size_t end = help.find('\n', at);
        const std::string line = help.substr(at, end - at);
        at = end + 1;
        // Takes the word after the two-space indent up to the next blank, so a line starting with
        // "  --help, -h" yields "--help," with its comma. Lines with another indent are passed
        // over, which ties this test to the layout of the help text.
        if (line.rfind("  --", 0) == 0) names.push_back(line.substr(2, line.find(' ', 2) - 2));
    }
    // Guards the loop below: if the layout changed and no names were found, it would pass without
    // testing anything.
    EXPECT_GE(names.size(), 20u);
    for (std::string name : names) {
        if (name.back() == ',') name.pop_back();  // --help, -h
        std::string error;
        // Two values are enough for --box, which needs a width and a height. Other refusals, such
        // as a bad value or a word left over, are fine here; only an unknown option of this name
        // fails.
        parse({name, "1", "1"}, error);  // a value or two, the rest left over
        EXPECT_EQ(error.find("unknown option '" + name), std::string::npos) << error;
    }
    std::string error;
    // The scan above picks up only the long name on the help line, so the short form is tried by
    // itself. If it were refused, value() would throw and fail the test.
    EXPECT_TRUE(parse({"-h"}, error).value().help);
}

TEST(MotionOverflow, RefusesWhatCannotStayFiniteOnly) {
    // Five disks of R = 20 in the 256 box: the centres between 20 and 236.
    struct Case {
        double kinetic, gravity;
        const char* says;  // empty: runs
    };
    // The pairs close in on each limit from both sides: gravity 2e299 runs and 2.3e299 does not,
    // kinetic energy 1e302 runs and 1e303 does not. The negative row shows that the size of
    // gravity counts, whatever its direction, and that the message keeps the sign.
    const Case cases[] = {
        {39.0625, 1, ""},
        {39.0625, 2e299, ""},  // about 8 x 216^2 x 2 x 4 x 5 x 216 g short of the largest double
        {39.0625, 2.3e299, "--gravity 2.3e+299 is too strong"},
        {39.0625, -1e306, "--gravity -1e+306 is too strong"},
        {39.0625, 1e308, "too strong"},
        {1e302, 0, ""},
        {1e303, 0, "kinetic energy 1e+303 is too large"},
    };
    for (const Case& c : cases) {
        MotionStart m;
        m.n = 5;
        m.kinetic = c.kinetic;
        m.gravity = c.gravity;
        // The squared distance between the centres of two touching disks: (2 x 20)^2 = 1600. It
        // has to change together with the radius behind the 20 and 236 below.
        m.contact = 1600;
        m.xMin = m.yMin = 20;
        m.xMax = m.yMax = 236;
        const platform::Result<void> checked = motionOverflow(m);
        // The message is read only after a refusal; a start that passes is turned into empty text
        // so that both outcomes can be compared as strings.
        const std::string error = checked ? "" : checked.message();
        if (*c.says == '\0') {
            EXPECT_EQ(error, "") << c.gravity;
        } else {
            EXPECT_NE(error.find(c.says), std::string::npos) << c.gravity << " got: " << error;
            EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        }
    }
}

}  // namespace
}  // namespace gasbox::cli
