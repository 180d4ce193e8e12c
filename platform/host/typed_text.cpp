#include "platform/host/typed_text.h"

#include <string>

#include "platform/base/pstring.h"

namespace platform {

void keysFromTypedText(std::string_view utf8, std::vector<KeyCode>& out) {
    std::size_t i = 0;
    while (i < utf8.size()) {
        // One character at a time: its UTF-8 bytes run to the next lead byte.
        std::size_t end = i + 1;
        while (end < utf8.size() && (static_cast<uint8_t>(utf8[end]) & 0xC0) == 0x80) ++end;
        const std::string_view one = utf8.substr(i, end - i);
        i = end;
        const auto lead = static_cast<uint8_t>(one[0]);
        if (lead < 0x20 || lead == 0x7F) continue;
        const PString converted = cp866(one);
        if (converted.length() != 1) continue;
        const auto ch = static_cast<uint8_t>(converted.bytes()[0]);
        // The conversion marks what code page 866 lacks with '?'.
        if (ch == '?' && one != "?") continue;
        if (ch == 0) continue;
        out.push_back(ch);
    }
}

void keysFromTypedChar(char32_t u, std::vector<KeyCode>& out) {
    if (u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) return;
    std::string utf8;
    appendUtf8(utf8, u);
    keysFromTypedText(utf8, out);
}

}  // namespace platform
