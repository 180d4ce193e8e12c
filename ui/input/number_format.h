#pragma once
// Numbers to texts of a given width and edited texts back to numbers.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/pstring.h"

namespace gasbox {

// The range of the program's reals: the old six-byte real type. Numbers beyond the largest
// are refused by parseReal; nonzero numbers below the smallest read as 0, as that type had
// nothing between them and 0. Keeping values inside this range leaves room for their squares
// and products in the simulation.
inline constexpr double REAL_MAX = 1.7014118346046923e38;   // (2 - 2^-39) * 2^126
inline constexpr double REAL_MIN = 2.9387358770557188e-39;  // 2^-129
// Exponents a text may carry after E.
inline constexpr int REAL_EXPONENT_LIMIT = 63;
// Significant decimal digits the conversions work on.
inline constexpr int REAL_DIGITS = 12;

// Decimal text, left-aligned; width asterisks when it needs more than width characters.
platform::PString formatInt(int32_t value, uint8_t width);

// Fixed form with the given decimals; when that reads back as 0 for a nonzero value, with as
// many decimals as the width allows; when too wide, the scientific form; when even that is too
// wide, width asterisks. Leading blanks removed. NaN and infinities show as asterisks.
platform::PString formatReal(double value, uint8_t width, uint8_t decimals);

struct IntegerResult {
    int32_t value;
    bool ok;
};
struct RealResult {
    double value;  // 0 when !ok; never infinite or NaN
    bool ok;
};

// Optional blanks, optional sign, digits; within the signed 32-bit range.
IntegerResult parseInteger(const platform::PString& text);
// Optional blanks, optional sign, integer part, optional point and fraction part, optional E
// or e with an optionally signed exponent in -63..63. Both parts may be empty but not the
// point too (a lone point reads 0). Within the range of the program's reals.
RealResult parseReal(const platform::PString& text);

// The same conversions on texts of any length (the fixed form of a large number can be
// longer than a PString holds).
IntegerResult parseIntegerText(std::string_view text);
RealResult parseRealText(std::string_view text);

// The two number forms, right-aligned in width characters (longer if needed).
// decimals above 11 count as 11.
std::string fixedForm(double value, int width, int decimals);
std::string scientificForm(double value, int width);

}  // namespace gasbox
