/*
 * Pins down how numbers become cell text and how typed text becomes numbers again. Formatting
 * gives left-aligned text no longer than the width, or asterisks when no form fits; parsing gives
 * an ok flag together with a value. The last test joins the two directions by feeding formatted
 * reals back through the parser, so a change to rounding or exponent rules on one side can show up
 * on the other.
 */
#include "ui/input/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace gasbox {
namespace {

std::string text(const platform::PString& s) {
    return std::string(s.bytes());
}

struct IntCase {
    int32_t value;
    uint8_t width;
    const char* expected;
};

TEST(FormatInt, FitsLeftAlignedOrShowsAsterisks) {
    // The sign takes a place of its own: -12 needs 3 and -5 needs 2, so width 1 turns -5 into one
    // asterisk. A number that does not fit is replaced as a whole, not cut, and width 0 leaves an
    // empty string.
    const IntCase cases[] = {
        {999, 3, "999"},
        {-12, 3, "-12"},
        {1000, 3, "***"},
        {5, 3, "5"},
        {-5, 1, "*"},
        {0, 6, "0"},
        {4464, 6, "4464"},
        {-32768, 6, "-32768"},
        {-32768, 5, "*****"},
        {INT32_MIN, 11, "-2147483648"},
        {INT32_MIN, 10, "**********"},
        {INT32_MAX, 10, "2147483647"},
        {7, 0, ""},
    };
    // int{c.width} is for the failure message: a uint8_t would be streamed as a character.
    for (const IntCase& c : cases)
        EXPECT_EQ(text(formatInt(c.value, c.width)), c.expected)
            << c.value << " in " << int{c.width};
}

struct RealCase {
    double value;
    uint8_t width;
    uint8_t decimals;
    const char* expected;
};

// Fixed form wins where it fits: 10 gives 10.00000, exactly 8 characters, while 100 would need 9
// and becomes 1.0E+02. Halves round away from zero, so -2.5 gives -3, and a carry can reach the
// exponent: 99960 is 9.996E+04, which with one digit after the point becomes 1.0E+05.
TEST(FormatReal, FixedScientificAndFallbacks) {
    const double inf = std::numeric_limits<double>::infinity();
    const RealCase cases[] = {
        // The examples for width 8 and 5 decimals.
        {1.5, 8, 5, "1.50000"},
        {10, 8, 5, "10.00000"},
        {100, 8, 5, "1.0E+02"},
        {123.4, 8, 5, "1.2E+02"},
        {-4e-6, 8, 5, "-4.0E-06"},  // -0.00000 reads back as 0
        {0, 8, 5, "0.00000"},
        {-0.0, 8, 5, "0.00000"},
        // 5 decimals read back as 0: again with 11 (not 15), 13 characters fit.
        {1e-7, 15, 5, "0.00000010000"},
        {-1e-7, 15, 5, "-0.00000010000"},
        {-1.5, 8, 5, "-1.50000"},
        {-10, 8, 5, "-1.0E+01"},
        {20, 8, 5, "20.00000"},
        {123456.789, 15, 5, "123456.78900"},
        // Rounding half up on the kept digit, carries included.
        {9.999996, 8, 5, "10.00000"},
        {0.000005, 8, 5, "0.00001"},
        {2.5, 6, 0, "3"},
        {-2.5, 6, 0, "-3"},
        {1.25, 8, 1, "1.3"},
        {99960, 8, 5, "1.0E+05"},
        // Twelve significant digits, then zeros.
        {123456789012345.0, 30, 2, "123456789012000.00"},
        {1.0 / 3.0, 20, 15, "0.33333333333"},
        // Wider scientific forms: width - 7 digits after the point, at most 10.
        {1e20, 12, 2, "1.00000E+20"},
        {-1e20, 12, 2, "-1.00000E+20"},
        {1.23456789e25, 30, 5, "1.2345678900E+25"},
        {1.7014118346046923e38, 8, 5, "1.7E+38"},
        {2.5e-39, 8, 5, "2.5E-39"},
        // Too narrow for either form.
        {1.5, 3, 5, "***"},
        {-1e100, 8, 5, "********"},
        {1e100, 8, 5, "1.0E+100"},  // the blank before it makes room
        {1e-300, 8, 5, "1.0E-300"},
        {-1e-300, 8, 5, "********"},
        // Not numbers at all.
        {std::nan(""), 8, 5, "********"},
        {inf, 8, 5, "********"},
        {-inf, 6, 0, "******"},
    };
    for (const RealCase& c : cases)
        EXPECT_EQ(text(formatReal(c.value, c.width, c.decimals)), c.expected)
            << c.value << " in " << int{c.width} << "." << int{c.decimals};
}

// The limit covers the asterisk fallback and width 0 too, and the decimals run past the 11 at
// which fixed form stopped for 1/3.
TEST(FormatReal, NeverWiderThanItsWidth) {
    const double values[] = {0, 1, -1, 1e-40, 3.3e-39, 0.1, 1e10, -1e38, 1.7e38, 1e300, 5e-324};
    for (double v : values)
        for (int w = 0; w <= 25; ++w)
            for (int d = 0; d <= 15; d += 3)
                EXPECT_LE(formatReal(v, static_cast<uint8_t>(w), static_cast<uint8_t>(d)).length(),
                          w)
                    << v << " " << w << " " << d;
}

// Both helpers keep the leading blanks that formatReal drops, and the result may exceed the width:
// scientificForm(5, 5) gives 8 characters. A caller with a limit has to compare the length itself.
TEST(FixedAndScientificForms, RightAlignedInTheirWidth) {
    EXPECT_EQ(fixedForm(1.5, 8, 5), " 1.50000");
    EXPECT_EQ(fixedForm(-4e-6, 8, 5), "-0.00000");
    EXPECT_EQ(fixedForm(1e-7, 15, 15), "  0.00000010000");
    EXPECT_EQ(scientificForm(100, 8), " 1.0E+02");
    EXPECT_EQ(scientificForm(-100, 8), "-1.0E+02");
    EXPECT_EQ(scientificForm(0, 8), " 0.0E+00");
    EXPECT_EQ(scientificForm(5, 5), " 5.0E+00");  // at least one digit after the point
}

struct IntParse {
    const char* text;
    bool ok;
    // Must be 0 when ok is false; the loop compares it in that case too.
    int32_t value;
};

// Blanks may stand before the number but not after it, and one sign at most. The range is not
// symmetric: 2147483648 is refused without a minus and accepted with it.
TEST(ParseInteger, SignsDigitsAndRange) {
    const IntParse cases[] = {
        {"0", true, 0},
        {"12", true, 12},
        {"-12", true, -12},
        {"+7", true, 7},
        {"  42", true, 42},
        {"007", true, 7},
        {"70000", true, 70000},
        {"2147483647", true, INT32_MAX},
        {"-2147483648", true, INT32_MIN},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"99999999999999999999999", false, 0},
        {"", false, 0},
        {"   ", false, 0},
        {"-", false, 0},
        {"+", false, 0},
        {"--1", false, 0},
        {"+-1", false, 0},
        {"1-2", false, 0},
        {"12 ", false, 0},
        {"1a", false, 0},
        {"1.0", false, 0},
        {"- 1", false, 0},
    };
    for (const IntParse& c : cases) {
        const IntegerResult r = parseInteger(platform::PString(c.text));
        EXPECT_EQ(r.ok, c.ok) << '"' << c.text << '"';
        EXPECT_EQ(r.value, c.value) << '"' << c.text << '"';
    }
}

struct RealParse {
    std::string text;
    bool ok;
    double value;
};

// The written exponent is limited to 63 in magnitude whatever the mantissa, so 0e64 fails. The
// range of the combined value is a second check: 25 zeros after the point and a 1 make 1e-26,
// which times 1e63 is an accepted 1e37, yet a plain 1e63 fails. Too large is an error; too small,
// as in 2e-39, is a valid 0.
TEST(ParseReal, SyntaxExponentsAndRange) {
    const RealParse cases[] = {
        {"1.5", true, 1.5},
        {"-1.5", true, -1.5},
        {"+2", true, 2},
        {"  3", true, 3},
        {".5", true, 0.5},
        {"5.", true, 5},
        {"-.25", true, -0.25},
        {".", true, 0},  // a lone point reads as 0
        {"-.", true, 0},
        {".e1", true, 0},
        {"1E+5", true, 1e5},
        {"1e5", true, 1e5},
        {"2.5E-3", true, 2.5e-3},
        {"1e-0005", true, 1e-5},
        {"1.0E+02", true, 100},
        {"-4.0E-06", true, -4e-6},
        {"0e63", true, 0},
        {"1e-63", true, 0},  // exponent allowed; below the smallest real, so 0
        {"0." + std::string(25, '0') + "1e63", true, 1e37},
        {"1.7e38", true, 1.7e38},
        {"-1.7e38", true, -1.7e38},
        {"3e-39", true, 3e-39},
        {"2e-39", true, 0},
        {std::string(200, '0') + "1", true, 1},
        {"0." + std::string(30, '0') + "1", true, 1e-31},
        {"1e64", false, 0},
        {"0e64", false, 0},
        {"1e-64", false, 0},
        {"1e0064", false, 0},
        {"1.8e38", false, 0},
        {"-1.8e38", false, 0},
        {"1e63", false, 0},
        {"1" + std::string(60, '0'), false, 0},
        {"", false, 0},
        {"  ", false, 0},
        {"-", false, 0},
        {"+", false, 0},
        {"e5", false, 0},
        {"E", false, 0},
        {"-e1", false, 0},
        {"1e", false, 0},
        {"1e+", false, 0},
        {"1e-", false, 0},
        {"1e5.5", false, 0},
        {"1.2.3", false, 0},
        {"1,5", false, 0},
        {"1 ", false, 0},
        {"1-2", false, 0},
        {"12a", false, 0},
        {"--1", false, 0},
        {"1e--2", false, 0},
        {"********", false, 0},
    };
    for (const RealParse& c : cases) {
        const RealResult r = parseReal(platform::PString(c.text));
        EXPECT_EQ(r.ok, c.ok) << '"' << c.text << '"';
        EXPECT_DOUBLE_EQ(r.value, c.value) << '"' << c.text << '"';
        // EXPECT_DOUBLE_EQ takes -0.0 and 0.0 as equal, so a negative zero, for example from "-.",
        // needs its own check.
        EXPECT_FALSE(std::signbit(r.value) && r.value == 0) << '"' << c.text << '"';
    }
}

TEST(ParseReal, ReadsBackWhatFormatRealShows) {
    const double values[] = {1.5, 20, -4e-6, 1e-7, 123.4, 0.1, 1e37, -2.5e-30, 9.999996};
    for (double v : values) {
        for (uint8_t w : {8, 12, 15, 20}) {
            const platform::PString s = formatReal(v, w, 5);
            const RealResult r = parseReal(s);
            ASSERT_TRUE(r.ok) << std::string(s.bytes());
            // Narrow cells keep two significant digits, so 123.4 in width 8 comes back as 120: off
            // by 3.4, with about 6.29 allowed. The constant term is half a unit of the eleventh
            // decimal, for small values in fixed form.
            EXPECT_NEAR(r.value, v, std::fabs(v) * 0.051 + 0.5e-11) << std::string(s.bytes());
        }
    }
}

}  // namespace
}  // namespace gasbox
