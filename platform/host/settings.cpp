#include "platform/host/settings.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace platform {

namespace {

Settings current;

// The value of a variable; unset and empty both count as absent.
const char* valueOf(const char* name) {
    const char* v = std::getenv(name);
    return (v && *v) ? v : nullptr;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Decimal digits only, within max.
bool parseCount(const char* text, uint64_t max, uint64_t& out) {
    uint64_t v = 0;
    if (!*text) return false;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        uint64_t d = static_cast<uint64_t>(*p - '0');
        if (v > (max - d) / 10) return false;
        v = v * 10 + d;
    }
    out = v;
    return true;
}

bool badValue(std::string& error, const char* name, const char* value, const char* expected) {
    error = std::string(name) + "=" + shownValue(value) + ": " + expected;
    return false;
}

}  // namespace

std::string shownValue(std::string_view value) {
    std::string out;
    std::size_t i = 0;
    // Cut between characters, not inside one.
    const auto inside = [&value](std::size_t k) {
        return (static_cast<unsigned char>(value[k]) & 0xC0) == 0x80;
    };
    for (; i < value.size() && (out.size() < SHOWN_VALUE_BYTES || inside(i)); ++i) {
        const auto c = static_cast<unsigned char>(value[i]);
        // C1 controls in UTF-8 (U+0080..U+009F) drive some terminals as ESC does.
        const bool c1 = c == 0xC2 && i + 1 < value.size() &&
                        static_cast<unsigned char>(value[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(value[i + 1]) <= 0x9F;
        if (c < 0x20 || c == 0x7F || c1) {
            const unsigned code = c1 ? static_cast<unsigned char>(value[++i]) : c;
            char esc[8];
            std::snprintf(esc, sizeof esc, c1 ? "\\u%04x" : "\\x%02x", code);
            out += esc;
        } else {
            out.push_back(value[i]);
        }
    }
    if (i < value.size()) out += "... (" + std::to_string(value.size()) + " bytes)";
    return out;
}

bool readSettings(Settings& out, std::string& error) {
    Settings s;
    if (const char* v = valueOf("GASBOX_DISPLAY")) {
        std::string d = lower(v);
        if (d != "window" && d != "headless")
            return badValue(error, "GASBOX_DISPLAY", v, "expected window or headless");
        s.display = d;
    }
    if (const char* v = valueOf("GASBOX_ADAPTER")) {
        std::string a = lower(v);
        if (a == "vga")
            s.adapter = Adapter::VGA;
        else if (a == "ega")
            s.adapter = Adapter::EGA;
        else if (a == "hercules")
            s.adapter = Adapter::Hercules;
        else if (a == "cga")
            s.adapter = Adapter::CGA;
        else
            return badValue(error, "GASBOX_ADAPTER", v, "expected vga, ega, hercules or cga");
    }
    if (const char* v = valueOf("GASBOX_PLAYBACK")) s.playback = v;
    if (const char* v = valueOf("GASBOX_SNAPSHOT")) s.snapshot = v;
    uint64_t n = 0;
    if (const char* v = valueOf("GASBOX_FRAMES")) {
        if (!parseCount(v, std::numeric_limits<uint64_t>::max(), n))
            return badValue(error, "GASBOX_FRAMES", v, "expected a whole number of frames");
        s.frames = n;
    }
    if (const char* v = valueOf("GASBOX_FPS")) {
        if (!parseCount(v, 1000, n))
            return badValue(error, "GASBOX_FPS", v,
                            "expected frames per second 0..1000 (0 = unpaced)");
        s.fps = static_cast<int>(n);
    }
    if (const char* v = valueOf("GASBOX_SCALE")) {
        if (!parseCount(v, 16, n) || n < 1)
            return badValue(error, "GASBOX_SCALE", v, "expected a scale factor 1..16");
        s.scale = static_cast<int>(n);
    }
    if (const char* v = valueOf("GASBOX_HEAP")) {
        if (!parseCount(v, std::numeric_limits<uint32_t>::max(), n))
            return badValue(error, "GASBOX_HEAP", v, "expected a size in bytes 0..4294967295");
        s.heap = static_cast<uint32_t>(n);
    }
    if (const char* v = valueOf("GASBOX_LANG")) {
        std::string l = lower(v);
        if (l == "ru")
            s.language = Language::RU;
        else if (l == "en")
            s.language = Language::EN;
        else
            return badValue(error, "GASBOX_LANG", v, "expected ru or en");
    }
    out = s;
    return true;
}

Language languageFromEnvironment() {
    const char* v = valueOf("GASBOX_LANG");
    return (v && lower(v) == "en") ? Language::EN : Language::RU;
}

const Settings& settings() {
    return current;
}
void setSettings(const Settings& s) {
    current = s;
}

}  // namespace platform
