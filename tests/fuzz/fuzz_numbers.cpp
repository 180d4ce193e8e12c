// Parsers and formatters: any text and any number, no crash, no infinity or NaN out of a
// parse, no text wider than its cell, and what is shown reads back within its own precision.

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "ui/input/number_format.h"

namespace {

using namespace gasbox;

[[noreturn]] void fail(const char* what, const std::string& text) {
    std::fprintf(stderr, "%s: \"%s\"\n", what, text.c_str());
    std::abort();
}

// The grammar of the two parsers written out on its own, to say which texts must convert.
std::size_t skipBlanks(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    return i;
}

std::size_t skipSign(const std::string& s, std::size_t i) {
    return i < s.size() && (s[i] == '+' || s[i] == '-') ? i + 1 : i;
}

std::size_t skipDigits(const std::string& s, std::size_t i) {
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    return i;
}

bool integerSyntax(const std::string& s) {
    const std::size_t sign = skipSign(s, skipBlanks(s));
    const std::size_t end = skipDigits(s, sign);
    return end > sign && end == s.size();
}

// Blanks, sign, digits, point and digits, E and a signed exponent; |exponent| <= limit.
bool realSyntax(const std::string& s) {
    std::size_t i = skipSign(s, skipBlanks(s));
    const std::size_t intStart = i;
    i = skipDigits(s, i);
    bool anything = i > intStart;
    if (i < s.size() && s[i] == '.') {
        anything = true;
        i = skipDigits(s, i + 1);
    }
    if (!anything) return false;
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
        const std::size_t digits = skipSign(s, i + 1);
        const std::size_t end = skipDigits(s, digits);
        if (end == digits) return false;
        const std::size_t nz = s.find_first_not_of('0', digits);
        const std::string e = nz >= end ? "0" : s.substr(nz, end - nz);
        if (e.size() > 2 || std::atoi(e.c_str()) > REAL_EXPONENT_LIMIT) return false;
        i = end;
    }
    return i == s.size();
}

void checkParsers(std::string_view bytes) {
    const platform::PString text(bytes);
    const std::string s(text.bytes());
    const IntegerResult i = parseInteger(text);
    if (!i.ok && i.value != 0) fail("failed integer parse with a value", s);
    bool integerExpected = false;
    if (integerSyntax(s)) {
        errno = 0;
        const long long v = std::strtoll(s.c_str(), nullptr, 10);
        integerExpected = errno == 0 && v >= INT32_MIN && v <= INT32_MAX;
        if (integerExpected && i.ok && i.value != v) fail("integer differs", s);
    }
    if (i.ok != integerExpected) fail(i.ok ? "integer accepted" : "integer refused", s);
    if (i.ok && parseInteger(formatInt(i.value, 11)).value != i.value)
        fail("integer does not read back", s);

    const RealResult r = parseReal(text);
    if (!std::isfinite(r.value)) fail("real parse gave inf or NaN", s);
    if (!r.ok && r.value != 0) fail("failed real parse with a value", s);
    bool realExpected = false;
    double expected = 0;
    if (realSyntax(s)) {
        // The same number as the C library reads it (a lone point needs a digit there).
        std::string c = s;
        if (c.find_first_of("0123456789") == std::string::npos) c = "0";
        expected = std::strtod(c.c_str(), nullptr);
        realExpected = std::fabs(expected) <= REAL_MAX;
    }
    if (r.ok != realExpected) fail(r.ok ? "real accepted" : "real refused", s);
    if (r.ok) {
        const double a = std::fabs(r.value);
        if (a > REAL_MAX) fail("real beyond the largest", s);
        if (a != 0 && a < REAL_MIN) fail("real below the smallest", s);
        if (std::fabs(expected) >= REAL_MIN && r.value != expected) fail("real differs", s);
        if (std::fabs(expected) < REAL_MIN && r.value != 0) fail("tiny real not 0", s);
    }
}

// Unit of the last digit shown: 10^(exponent - digits after the point).
double lastDigitUnit(const std::string& s) {
    const std::size_t point = s.find('.');
    const std::size_t e = s.find('E');
    const int exponent = e == std::string::npos ? 0 : std::atoi(s.c_str() + e + 1);
    int decimals = 0;
    if (point != std::string::npos)
        decimals = static_cast<int>((e == std::string::npos ? s.size() : e) - point - 1);
    return std::pow(10.0, exponent - decimals);
}

void checkFormatReal(double v, uint8_t width, uint8_t decimals) {
    const std::string s(formatReal(v, width, decimals).bytes());
    if (s.size() > width) fail("real text wider than its width", s);
    if (!s.empty() && s[0] == ' ') fail("leading blank", s);
    if (s.find_first_not_of('*') == std::string::npos) {
        if (s.size() != width) fail("asterisks not as wide as the cell", s);
        return;
    }
    if (!std::isfinite(v)) fail("inf or NaN shown as a number", s);
    const RealResult r = parseRealText(s);
    if (!r.ok) {
        // Only a number beyond what the reals or the exponents can hold fails to read back.
        const std::size_t e = s.find('E');
        const int exponent = e == std::string::npos ? 0 : std::atoi(s.c_str() + e + 1);
        const double shown = std::fabs(std::strtod(s.c_str(), nullptr));
        if (std::abs(exponent) <= REAL_EXPONENT_LIMIT && shown <= REAL_MAX)
            fail("shown text does not read back", s);
        return;
    }
    const double tolerance = 0.5 * lastDigitUnit(s) * (1 + 1e-9) + std::fabs(v) * 1e-11 + REAL_MIN;
    if (!(std::fabs(r.value - v) <= tolerance)) {
        char msg[128];
        std::snprintf(msg, sizeof msg, "%.17g in %d.%d reads back as %.17g", v, width, decimals,
                      r.value);
        fail(msg, s);
    }
}

void checkFormatInt(int32_t v, uint8_t width) {
    const std::string s(formatInt(v, width).bytes());
    if (s.size() > width) fail("integer text wider than its width", s);
    if (s.find_first_not_of('*') == std::string::npos) {
        if (std::to_string(v).size() <= width) fail("integer that fits shown as asterisks", s);
        return;
    }
    const IntegerResult r = parseInteger(platform::PString(s));
    if (!r.ok || r.value != v) fail("integer does not read back", s);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    checkParsers(std::string_view(reinterpret_cast<const char*>(data), size));
    if (size >= 10) {
        double v;
        std::memcpy(&v, data, sizeof v);
        const uint8_t width = data[8] % 40;  // wider cells behave alike
        const uint8_t decimals = data[9] % 16;
        checkFormatReal(v, width, decimals);
        // The same bits scaled into the reals' range, so ordinary magnitudes come up often.
        if (std::isfinite(v)) {
            int exponent = 0;
            const double mantissa = std::frexp(v, &exponent);
            checkFormatReal(std::ldexp(mantissa, exponent % 128), width, decimals);
        }
        int32_t n;
        std::memcpy(&n, data, sizeof n);
        checkFormatInt(n, width % 12);
        checkFormatInt(static_cast<int16_t>(n), width % 12);
    }
    return 0;
}
