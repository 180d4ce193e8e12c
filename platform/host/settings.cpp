/*
 * Turns environment variables into a Settings value and prints the usage text for them. Both jobs
 * walk one table that pairs a variable's name with its parser and help texts, so a new row is both
 * read and documented. Reading starts from the defaults and the locale's language, lets the
 * variables that are present overwrite them, and stops at the first bad value. The refusal quotes
 * that value in escaped, shortened form. The code keeps no state between calls and looks at the
 * environment afresh each time.
 */
#include "platform/host/settings.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string_view>

namespace platform {

namespace {

// The value of a variable; unset and empty both count as absent.
const char* valueOf(const char* name) {
    // The pointer leads into the environment itself, so it must be used before anything changes
    // the environment.
    const char* v = std::getenv(name);
    return (v && *v) ? v : nullptr;
}

std::string lower(std::string s) {
    // tolower is undefined for negative values, which a plain char above 0x7F can be; hence the
    // cast.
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
        // Tests v * 10 + d <= max before computing it, so nothing can wrap even at the largest
        // uint64_t. With max 1000, "1001" reaches v = 100, d = 1: (1000 - 1) / 10 is 99, so it is
        // refused, while "1000" gives 100 and passes. max must be at least 9, or max - d could
        // wrap.
        if (v > (max - d) / 10) return false;
        v = v * 10 + d;
    }
    out = v;
    return true;
}

Refusal badValue(const char* name, const char* value, const char* expected) {
    return refuse(std::string(name) + "=" + shownValue(value) + ": " + expected);
}

}  // namespace

std::string shownValue(std::string_view value) {
    std::string out;
    std::size_t i = 0;
    // Cut between characters, not inside one.
    const auto inside = [&value](std::size_t k) {
        return (static_cast<unsigned char>(value[k]) & 0xC0) == 0x80;
    };
    // The limit counts bytes of output, not of input: an escaped ESC takes four, so 50 of them
    // fill the 200. A character begun below the limit is finished, so the result may run slightly
    // past it.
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
    // The length told is that of the whole original value, before escaping.
    if (i < value.size()) out += "... (" + std::to_string(value.size()) + " bytes)";
    return out;
}

namespace {

// One setting: its variable, how its value goes into the settings (refused when it is bad), and its
// lines in the usage, English and Russian, from the text's column on; further lines are indented to
// it.
struct SettingRow {
    const char* name;
    // A plain function pointer keeps the table constexpr. The parsers write to s only once the
    // value is accepted.
    Result<void> (*parse)(const char* value, Settings& s);
    std::string_view helpEn;
    std::string_view helpRu;
};

Result<void> parseDisplay(const char* v, Settings& s) {
    const std::string d = lower(v);
    if (d != "window" && d != "headless")
        return badValue("GASBOX_DISPLAY", v, "expected window or headless");
    // The lower-case form is stored, so "Headless" is kept as "headless" and later comparisons can
    // be exact.
    s.display = d;
    return {};
}

Result<void> parseAdapter(const char* v, Settings& s) {
    const std::string a = lower(v);
    if (a == "vga")
        s.adapter = Adapter::VGA;
    else if (a == "ega")
        s.adapter = Adapter::EGA;
    else if (a == "hercules")
        s.adapter = Adapter::Hercules;
    else if (a == "cga")
        s.adapter = Adapter::CGA;
    else
        return badValue("GASBOX_ADAPTER", v, "expected vga, ega, hercules or cga");
    return {};
}

Result<void> parseLanguage(const char* v, Settings& s) {
    const std::string l = lower(v);
    if (l == "ru")
        s.language = Language::RU;
    else if (l == "en")
        s.language = Language::EN;
    else
        return badValue("GASBOX_LANG", v, "expected ru or en");
    return {};
}

// A path keeps its case, unlike the keyword settings, and whether the file exists is not checked
// here.
Result<void> parsePlayback(const char* v, Settings& s) {
    s.playback = v;
    return {};
}

Result<void> parseSnapshot(const char* v, Settings& s) {
    s.snapshot = v;
    return {};
}

Result<void> parseFrames(const char* v, Settings& s) {
    uint64_t n = 0;
    if (!parseCount(v, std::numeric_limits<uint64_t>::max(), n))
        return badValue("GASBOX_FRAMES", v, "expected a whole number of frames");
    // 0 is accepted and differs from an unset variable, which leaves the optional empty.
    s.frames = n;
    return {};
}

Result<void> parseFps(const char* v, Settings& s) {
    uint64_t n = 0;
    if (!parseCount(v, 1000, n))
        return badValue("GASBOX_FPS", v, "expected frames per second 0..1000 (0 = unpaced)");
    s.fps = static_cast<int>(n);
    return {};
}

Result<void> parseScale(const char* v, Settings& s) {
    uint64_t n = 0;
    // parseCount has no lower bound, so 0 needs its own test.
    if (!parseCount(v, 16, n) || n < 1)
        return badValue("GASBOX_SCALE", v, "expected a scale factor 1..16");
    s.scale = static_cast<int>(n);
    return {};
}

Result<void> parseHeap(const char* v, Settings& s) {
    uint64_t n = 0;
    // The bound makes the narrowing below lossless: 4294967295 passes, 4294967296 is refused.
    if (!parseCount(v, std::numeric_limits<uint32_t>::max(), n))
        return badValue("GASBOX_HEAP", v, "expected a size in bytes 0..4294967295");
    s.heap = static_cast<uint32_t>(n);
    return {};
}

// In the order the usage lists them.
constexpr SettingRow SETTINGS[] = {
    {"GASBOX_DISPLAY", parseDisplay,
     "window (default) or headless (no window; keys only from a recording)",
     "window (по умолчанию) или headless (без окна; клавиши только из записи)"},
    {"GASBOX_ADAPTER", parseAdapter, "vga (default), ega, hercules or cga",
     "vga (по умолчанию), ega, hercules или cga"},
    {"GASBOX_LANG", parseLanguage,
     "ru or en: the language of the program's texts (default: the\n"
     "locale's, the first of LC_ALL, LC_MESSAGES, LANG set: ru for ru_RU.UTF-8\n"
     "and the like, else en)",
     "ru или en: язык текстов программы (по умолчанию язык локали, первой\n"
     "заданной из LC_ALL, LC_MESSAGES, LANG: ru для ru_RU.UTF-8 и подобных,\n"
     "иначе en)"},
    {"GASBOX_PLAYBACK", parsePlayback,
     "a key recording (UNKNOWN.DEM) replayed as the keyboard; the demos\n"
     "maxwell.dem, barometric.dem, click.dem are found by their name",
     "запись клавиш (UNKNOWN.DEM), которая играет роль клавиатуры; примеры\n"
     "maxwell.dem, barometric.dem, click.dem находятся по имени"},
    {"GASBOX_SNAPSHOT", parseSnapshot,
     "write the screen as a PNG to this path when the program ends",
     "записать экран в PNG по этому пути в конце работы"},
    {"GASBOX_FRAMES", parseFrames, "end after this many frames, exit code 0",
     "кончить после стольких кадров, код выхода 0"},
    {"GASBOX_FPS", parseFps,
     "frames per second 0..1000 (default 60 in a window, unpaced headless;\n"
     "0 = as fast as possible)",
     "кадров в секунду 0..1000 (в окне 60, без окна без ограничения;\n"
     "0 = как можно быстрее)"},
    {"GASBOX_SCALE", parseScale,
     "window scale factor 1..16 (default: the largest that fits the desktop)",
     "масштаб окна 1..16 (по умолчанию наибольший, что входит в экран)"},
    {"GASBOX_HEAP", parseHeap, "free heap of the emulated machine in bytes (default 409600)",
     "свободная куча машины в байтах (по умолчанию 409600)"},
};

// The column the help texts start in.
constexpr std::size_t HELP_COLUMN = 19;

}  // namespace

Result<Settings> readSettings() {
    Settings s;
    // Must come before the loop, where GASBOX_LANG may replace it.
    s.language = localeLanguage();
    // With several bad values, the one whose row comes first is reported.
    for (const SettingRow& row : SETTINGS)
        if (const char* v = valueOf(row.name))
            if (Result<void> parsed = row.parse(v, s); !parsed) return refuse(parsed.message());
    return s;
}

std::string settingsHelp(Language language) {
    std::string out;
    for (const SettingRow& row : SETTINGS) {
        std::string line = "  " + std::string(row.name);
        // Pads the name to the text's column: "  GASBOX_DISPLAY" is 16 characters and gets three
        // spaces. resize would also cut, so a name longer than 17 characters would lose its end.
        line.resize(HELP_COLUMN, ' ');
        const std::string_view text = language == Language::EN ? row.helpEn : row.helpRu;
        for (const char c : text) {
            line.push_back(c);
            // Going byte by byte suits the Russian text too, since no byte of a multi-byte UTF-8
            // character equals '\n'.
            if (c == '\n') line.append(HELP_COLUMN, ' ');
        }
        out += line + "\n";
    }
    return out;
}

Language localeLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = valueOf(name);
        // Only an absent variable passes the choice on. LC_ALL=C with LANG=ru_RU.UTF-8 gives
        // English, because LC_ALL has already decided.
        if (!v) continue;
        // The language is the locale's name up to its territory, codeset or modifier.
        const std::string l = lower(v);
        // The character after "ru" must end the language name, so "rus" is not taken for Russian.
        // Reading l[2] is in range because the prefix matched and the size is not 2.
        const bool ru =
            l.rfind("ru", 0) == 0 && (l.size() == 2 || l[2] == '_' || l[2] == '.' || l[2] == '@');
        return ru ? Language::RU : Language::EN;
    }
    return Language::EN;
}

// Has no way to refuse: GASBOX_LANG=fr falls back to the locale here, while readSettings refuses
// it, so the usage can be printed even when the settings are bad.
Language languageFromEnvironment() {
    const char* v = valueOf("GASBOX_LANG");
    const std::string l = v ? lower(v) : std::string();
    if (l == "en") return Language::EN;
    if (l == "ru") return Language::RU;
    return localeLanguage();
}

}  // namespace platform
