/*
 * Text comes in as UTF-8, or as a PString turned into UTF-8, and leaves in the terminal's
 * encoding. The console writers pass through emit, which hands it unconverted to the sink when one
 * is set and otherwise encodes it for stdout; error lines skip the sink and go to stderr. The
 * encoding is worked out once, at the first conversion, and then kept, so a later change of locale
 * has no effect.
 */
#include "platform/machine/console.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/machine/machine.h"

namespace platform {

namespace {

// The terminal's encoding: the locale's codeset when it names a real one, else UTF-8.
// A C or POSIX locale (plain ASCII) says nothing about the terminal, and today's terminals
// speak UTF-8, so Cyrillic is not thrown away there.
std::string terminalCodeset() {
    std::string codeset;
    // A separate locale object read from the environment: the process's global locale is left as
    // it was.
    locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (loc != static_cast<locale_t>(0)) {
        const char* cs = nl_langinfo_l(CODESET, loc);
        if (cs) codeset = cs;
        freelocale(loc);
    }
    std::string upper;
    // This stripped copy serves only the comparison below: "utf-8" and "UTF_8" both become UTF8.
    // iconv gets the name as the locale spells it.
    for (char c : codeset)
        if (c != '-' && c != '_')
            upper.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    if (upper.empty() || upper == "UTF8" || upper == "ANSIX3.41968" || upper == "ASCII" ||
        upper == "USASCII")
        return "UTF-8";
    // A trial opening: a codeset iconv does not know falls back to UTF-8 here, once, not at each
    // text.
    iconv_t cd = iconv_open(codeset.c_str(), "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return "UTF-8";
    iconv_close(cd);
    return codeset;
}

// UTF-8 into another encoding; what it cannot show becomes '?'.
std::string fromUtf8(std::string_view utf8, const std::string& codeset) {
    iconv_t cd = iconv_open(codeset.c_str(), "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(utf8);
    std::string out;
    std::string in(utf8);
    char* ip = in.data();
    std::size_t il = in.size();
    char buf[256];
    while (il > 0) {
        char* op = buf;
        std::size_t ol = sizeof buf;
        std::size_t r = iconv(cd, &ip, &il, &op, &ol);
        out.append(buf, static_cast<std::size_t>(op - buf));
        // E2BIG only says that buf is full: the next pass goes on from where ip stands.
        if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // Skip one character the terminal cannot show.
            out.push_back('?');
            // Steps over the lead byte and its continuation bytes (10xxxxxx), so a two-byte
            // Cyrillic letter gives one '?', not two.
            do {
                ++ip;
                --il;
            } while (il > 0 && (static_cast<unsigned char>(*ip) & 0xC0) == 0x80);
        }
    }
    iconv_close(cd);
    return out;
}

std::string encoded(std::string_view utf8) {
    static const std::string codeset = terminalCodeset();
    return codeset == "UTF-8" ? std::string(utf8) : fromUtf8(utf8, codeset);
}

void writeTo(std::string_view utf8, std::FILE* to) {
    const std::string text = encoded(utf8);
    std::fwrite(text.data(), 1, text.size(), to);
    std::fflush(to);
}

void emit(std::string_view utf8) {
    if (const ConsoleSink& sink = consoleSink()) {
        sink(utf8);
        return;
    }
    writeTo(utf8, stdout);
}

}  // namespace

void consoleWrite(const PString& text) {
    emit(toUtf8(text));
}

void consoleWriteLine(const PString& text) {
    emit(toUtf8(text) + "\n");
}

void consoleWriteUtf8Line(std::string_view utf8) {
    emit(std::string(utf8) + "\n");
}

void consoleErrorLine(std::string_view utf8) {
    writeTo(std::string(utf8) + "\n", stderr);
}

std::string terminalText(std::string_view utf8) {
    return encoded(utf8);
}

void setConsoleSink(std::function<void(std::string_view)> sink) {
    consoleSink() = std::move(sink);
}

}  // namespace platform
