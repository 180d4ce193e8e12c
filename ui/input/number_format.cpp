#include "ui/input/number_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace gasbox {

namespace {

constexpr int MAX_FIXED_DECIMALS = 11;

platform::PString asterisks(uint8_t width) {
    return platform::PString(std::string(width, '*'));
}

std::string rightAligned(std::string s, int width) {
    if (static_cast<int>(s.size()) < width)
        s.insert(0, static_cast<std::size_t>(width) - s.size(), ' ');
    return s;
}

std::string withoutLeadingBlanks(const std::string& s) {
    std::size_t i = s.find_first_not_of(' ');
    return i == std::string::npos ? std::string() : s.substr(i);
}

// |value| on REAL_DIGITS significant digits: d0.d1..d11 x 10^exponent.
struct Decimal {
    std::array<char, REAL_DIGITS> digits;
    int exponent;
};

Decimal toDecimal(double magnitude) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*e", REAL_DIGITS - 1, magnitude);
    Decimal d{};
    d.digits[0] = buf[0];
    for (int i = 1; i < REAL_DIGITS; ++i) d.digits[static_cast<std::size_t>(i)] = buf[i + 1];
    d.exponent = std::atoi(buf + REAL_DIGITS + 2);
    return d;
}

// Adds one to a string of decimal digits; "" + 1 = "1".
void increment(std::string& n) {
    for (std::size_t i = n.size(); i-- > 0;) {
        if (n[i] != '9') {
            ++n[i];
            return;
        }
        n[i] = '0';
    }
    n.insert(n.begin(), '1');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

platform::PString formatInt(int32_t value, uint8_t width) {
    std::string s = std::to_string(value);
    if (s.size() > width) return asterisks(width);
    return platform::PString(s);
}

std::string fixedForm(double value, int width, int decimals) {
    if (!std::isfinite(value))
        return std::string(static_cast<std::size_t>(std::max(width, 1)), '*');
    if (decimals > MAX_FIXED_DECIMALS) decimals = MAX_FIXED_DECIMALS;
    if (decimals < 0) decimals = 0;
    const Decimal d = toDecimal(std::fabs(value));
    const std::string digits(d.digits.begin(), d.digits.end());
    // n = the value times 10^decimals, rounded half up on the twelve digits.
    std::string n;
    const int shift = d.exponent - (REAL_DIGITS - 1) + decimals;
    if (shift >= 0) {
        n = digits + std::string(static_cast<std::size_t>(shift), '0');
    } else if (-shift <= REAL_DIGITS) {
        const int keep = REAL_DIGITS + shift;
        n = digits.substr(0, static_cast<std::size_t>(keep));
        if (digits[static_cast<std::size_t>(keep)] >= '5') increment(n);
    }
    std::size_t nz = n.find_first_not_of('0');
    n = nz == std::string::npos ? std::string("0") : n.substr(nz);
    if (static_cast<int>(n.size()) < decimals + 1)
        n.insert(0, static_cast<std::size_t>(decimals + 1) - n.size(), '0');
    std::string s = value < 0 ? "-" : "";
    s += n.substr(0, n.size() - static_cast<std::size_t>(decimals));
    if (decimals > 0) {
        s += '.';
        s += n.substr(n.size() - static_cast<std::size_t>(decimals));
    }
    return rightAligned(s, width);
}

std::string scientificForm(double value, int width) {
    if (!std::isfinite(value))
        return std::string(static_cast<std::size_t>(std::max(width, 1)), '*');
    const int k = std::clamp(width - 7, 1, 10);
    const Decimal d = toDecimal(std::fabs(value));
    std::string m(d.digits.begin(), d.digits.begin() + k + 1);
    int exponent = d.exponent;
    if (d.digits[static_cast<std::size_t>(k + 1)] >= '5') {
        increment(m);
        if (static_cast<int>(m.size()) > k + 1) {  // 9.99.. became 10.0..
            m.pop_back();
            ++exponent;
        }
    }
    if (m.find_first_not_of('0') == std::string::npos) exponent = 0;
    std::string s(1, value < 0 ? '-' : ' ');
    s += m[0];
    s += '.';
    s += m.substr(1);
    s += 'E';
    s += exponent < 0 ? '-' : '+';
    std::string e = std::to_string(std::abs(exponent));
    if (e.size() < 2) e.insert(0, 1, '0');
    s += e;
    return rightAligned(s, width);
}

platform::PString formatReal(double value, uint8_t width, uint8_t decimals) {
    if (!std::isfinite(value)) return asterisks(width);
    std::string s = fixedForm(value, width, decimals);
    // A small number whose decimals are all zero gets as many decimals as the width has.
    if (value != 0 && parseRealText(s).value == 0) s = fixedForm(value, width, width);
    if (s.size() > width) s = scientificForm(value, width);
    s = withoutLeadingBlanks(s);
    if (s.size() > width) return asterisks(width);
    return platform::PString(s);
}

IntegerResult parseIntegerText(std::string_view text) {
    constexpr IntegerResult fail{0, false};
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ') ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == n) return fail;
    int64_t magnitude = 0;
    for (; i < n; ++i) {
        if (!isDigit(text[i])) return fail;
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > int64_t{1} << 31) return fail;  // beyond any 32-bit value already
    }
    const int64_t v = negative ? -magnitude : magnitude;
    if (v > INT32_MAX || v < INT32_MIN) return fail;
    return {static_cast<int32_t>(v), true};
}

IntegerResult parseInteger(const platform::PString& text) {
    return parseIntegerText(text.bytes());
}

RealResult parseRealText(std::string_view text) {
    constexpr RealResult fail{0.0, false};
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ') ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const std::size_t intStart = i;
    while (i < n && isDigit(text[i])) ++i;
    const std::string_view intDigits = text.substr(intStart, i - intStart);
    bool point = false;
    std::string_view fracDigits;
    if (i < n && text[i] == '.') {
        point = true;
        const std::size_t fracStart = ++i;
        while (i < n && isDigit(text[i])) ++i;
        fracDigits = text.substr(fracStart, i - fracStart);
    }
    if (intDigits.empty() && fracDigits.empty() && !point) return fail;
    int exponent = 0;
    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
        if (i == n || !isDigit(text[i])) return fail;
        for (; i < n && isDigit(text[i]); ++i) {
            exponent = exponent * 10 + (text[i] - '0');
            if (exponent > REAL_EXPONENT_LIMIT) return fail;
        }
        if (negativeExponent) exponent = -exponent;
    }
    if (i != n) return fail;

    // Decimal magnitude of the first nonzero digit, to keep the conversion in range.
    std::string mantissa(intDigits);
    mantissa += fracDigits;
    const std::size_t first = mantissa.find_first_not_of('0');
    if (first == std::string::npos) return {0.0, true};
    const int magnitude =
        static_cast<int>(intDigits.size()) - 1 - static_cast<int>(first) + exponent;
    if (magnitude > 38) return fail;          // at least 1e39
    if (magnitude < -40) return {0.0, true};  // below 1e-40: nothing but 0 there

    std::string normal = "0";
    normal += intDigits;
    normal += '.';
    normal += fracDigits;
    normal += "0e";
    normal += std::to_string(exponent);
    double v = 0;
#if defined(__cpp_lib_to_chars)
    auto [end, ec] = std::from_chars(normal.data(), normal.data() + normal.size(), v);
    if (ec != std::errc() || end != normal.data() + normal.size() || !std::isfinite(v)) return fail;
#else
    // A C++ library without floating-point from_chars (the WebAssembly build): the C library's
    // conversion, correctly rounded as well, in the "C" locale the program never leaves.
    char* end = nullptr;
    v = std::strtod(normal.c_str(), &end);
    if (end != normal.c_str() + normal.size() || !std::isfinite(v)) return fail;
#endif
    if (v > REAL_MAX) return fail;
    if (v < REAL_MIN) return {0.0, true};
    return {negative ? -v : v, true};
}

RealResult parseReal(const platform::PString& text) {
    return parseRealText(text.bytes());
}

}  // namespace gasbox
