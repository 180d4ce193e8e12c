/*
 * Edits length-counted byte strings and converts their text between UTF-8 and code page 866. On
 * the way in, UTF-8 is decoded to code points and each one is looked up in a reverse table; on the
 * way out, each byte indexes the forward table and its code point is encoded. Both directions
 * share one pair of tables, built at the first conversion and constant afterwards.
 */
#include "platform/base/pstring.h"

#include <iconv.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace platform {

PString::PString(std::string_view cp866Bytes) {
    // The cut comes before the narrowing: 300 bytes give 255, where a bare cast would wrap to 44.
    len_ = static_cast<uint8_t>(std::min<std::size_t>(cp866Bytes.size(), MAX_LENGTH));
    std::memcpy(chars_.data(), cp866Bytes.data(), len_);
}

void PString::setLength(int n) {
    len_ = static_cast<uint8_t>(std::clamp(n, 0, MAX_LENGTH));
}

void PString::append(uint8_t c) {
    if (len_ < MAX_LENGTH) chars_[len_++] = c;
}

void PString::insert(int index, uint8_t c) {
    index = std::clamp(index, 0, static_cast<int>(len_));
    if (index >= MAX_LENGTH) return;  // the new byte itself would fall off
    // The highest slot written. With 3 bytes it is slot 3, just past the text; with 255 it stays
    // at 254, whose old byte is overwritten. Going downwards copies each byte before it is
    // replaced.
    int last = std::min(static_cast<int>(len_), MAX_LENGTH - 1);
    for (int i = last; i > index; --i) chars_[i] = chars_[i - 1];
    chars_[index] = c;
    if (len_ < MAX_LENGTH) ++len_;
}

void PString::erase(int index) {
    if (index < 0 || index >= len_) return;
    for (int i = index; i + 1 < len_; ++i) chars_[i] = chars_[i + 1];
    --len_;
}

PString PString::substr(int index, int count) const {
    index = std::clamp(index, 0, static_cast<int>(len_));
    // Needs the clamped index, which keeps the upper bound from going negative: of 5 bytes, index
    // 3 and count 10 give 2.
    count = std::clamp(count, 0, len_ - index);
    return PString(
        bytes().substr(static_cast<std::size_t>(index), static_cast<std::size_t>(count)));
}

namespace {

// Code page 866 <-> Unicode, built once from the system's converter.
struct Cp866Tables {
    std::array<char32_t, 256> toUnicode{};
    std::unordered_map<char32_t, uint8_t> fromUnicode;

    Cp866Tables() {
        iconv_t cd = iconv_open("UTF-32LE", "CP866");
        for (int b = 0; b < 256; ++b) {
            // Stands when the converter is missing or rejects the byte: ASCII maps to itself, the
            // rest to '?'.
            char32_t u = static_cast<char32_t>(b < 0x80 ? b : '?');
            if (cd != reinterpret_cast<iconv_t>(-1)) {
                char in = static_cast<char>(b);
                unsigned char out[4] = {};
                char* ip = &in;
                char* op = reinterpret_cast<char*>(out);
                std::size_t il = 1, ol = 4;
                // Resets the conversion state, so a rejected byte cannot affect the next one.
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
                if (iconv(cd, &ip, &il, &op, &ol) != static_cast<std::size_t>(-1) && ol == 0) {
                    u = static_cast<char32_t>(out[0] | (out[1] << 8) | (out[2] << 16) |
                                              (static_cast<uint32_t>(out[3]) << 24));
                }
            }
            toUnicode[static_cast<std::size_t>(b)] = u;
        }
        if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
        // Downwards, so that the lowest byte wins a shared code point: '?' goes back to 0x3F even
        // when higher bytes fell back to it.
        for (int b = 255; b >= 0; --b)
            fromUnicode[toUnicode[static_cast<std::size_t>(b)]] = static_cast<uint8_t>(b);
    }
};

const Cp866Tables& tables() {
    static const Cp866Tables t;
    return t;
}

// Next code point of a UTF-8 text; a malformed sequence gives U+FFFD and skips one byte.
char32_t nextCodePoint(std::string_view s, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<uint8_t>(s[k]); };
    uint8_t b0 = byte(i);
    int extra = b0 < 0x80             ? 0
                : (b0 & 0xE0) == 0xC0 ? 1
                : (b0 & 0xF0) == 0xE0 ? 2
                : (b0 & 0xF8) == 0xF0 ? 3
                                      : -1;
    if (extra < 0) {
        ++i;
        return 0xFFFD;
    }
    // Keeps the lead byte's payload: D0 96 gives 0x10, then 0x10 << 6 | 0x16 = 0x416.
    char32_t u = extra == 0 ? b0 : static_cast<char32_t>(b0 & (0x3F >> extra));
    for (int k = 1; k <= extra; ++k) {
        // The bounds test must come first, as the text may end inside a sequence.
        if (i + static_cast<std::size_t>(k) >= s.size() ||
            (byte(i + static_cast<std::size_t>(k)) & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        u = (u << 6) | (byte(i + static_cast<std::size_t>(k)) & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return u;
}

}  // namespace

void appendUtf8(std::string& out, char32_t u) {
    if (u < 0x80) {
        out.push_back(static_cast<char>(u));
    } else if (u < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (u >> 6)));
        out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else if (u < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (u >> 12)));
        out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (u >> 18)));
        out.push_back(static_cast<char>(0x80 | ((u >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
}

PString cp866(std::string_view utf8) {
    const auto& t = tables();
    PString out;
    std::size_t i = 0;
    // Each code point yields exactly one byte, so a long text is cut between characters.
    while (i < utf8.size() && out.length() < PString::MAX_LENGTH) {
        char32_t u = nextCodePoint(utf8, i);
        auto it = t.fromUnicode.find(u);
        out.append(it != t.fromUnicode.end() ? it->second : static_cast<uint8_t>('?'));
    }
    return out;
}

std::string cp866ToUtf8(std::string_view cp866Bytes) {
    const auto& t = tables();
    std::string out;
    out.reserve(cp866Bytes.size() * 2);
    // Without the cast, bytes from 0x80 up would be negative indexes where char is signed.
    for (char c : cp866Bytes) appendUtf8(out, t.toUnicode[static_cast<uint8_t>(c)]);
    return out;
}

}  // namespace platform
