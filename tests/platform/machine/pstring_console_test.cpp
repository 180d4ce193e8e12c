#include <gtest/gtest.h>

#include <string>

#include "platform/base/pstring.h"
#include "platform/machine/console.h"

namespace {

using platform::cp866;
using platform::PString;

TEST(Cp866, RussianTextBecomesItsCodePageBytes) {
    struct Case {
        const char* utf8;
        std::string bytes;
    };
    const Case cases[] = {
        {"ОШИБКА: ", "\x8E\x98\x88\x81\x8A\x80: "},
        {"абв", "\xA0\xA1\xA2"},
        {"рсё", "\xE0\xE1\xF1"},
        {"Ёя", "\xF0\xEF"},
        {"n=", "n="},
        {"€x", "?x"},          // not in the code page
        {"\xFF\xC3z", "??z"},  // broken UTF-8
        {"\xD0", "?"},         // cut in the middle of a character
    };
    for (const Case& c : cases) EXPECT_EQ(cp866(c.utf8).bytes(), c.bytes) << c.utf8;
}

TEST(Cp866, EveryByteSurvivesTheRoundTrip) {
    for (int b = 0; b < 256; ++b) {
        std::string one(1, static_cast<char>(b));
        std::string utf8 = platform::cp866ToUtf8(one);
        EXPECT_EQ(cp866(utf8).bytes(), one) << "byte " << b;
    }
    EXPECT_EQ(platform::cp866ToUtf8("\x8E\x98\x88\x81\x8A\x80"), "ОШИБКА");
}

// The one encoder, at the borders of its one- to four-byte forms.
TEST(Utf8, EachCodePointInTheShortestForm) {
    struct Case {
        char32_t u;
        std::string bytes;
    };
    const Case cases[] = {
        {U'\0', std::string(1, '\0')},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0x2591, "\xE2\x96\x91"},  // the light shade of code page 866
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const Case& c : cases) {
        std::string out = "x";
        platform::appendUtf8(out, c.u);
        EXPECT_EQ(out, "x" + c.bytes) << std::hex << static_cast<uint32_t>(c.u);
    }
}

TEST(PStringTest, LengthIsCappedAt255) {
    PString s(std::string(300, 'x'));
    EXPECT_EQ(s.length(), 255);
    s.append('y');
    EXPECT_EQ(s.length(), 255);
    EXPECT_EQ(s[254], 'x');
    s.insert(0, 'a');  // the last byte falls off
    EXPECT_EQ(s.length(), 255);
    EXPECT_EQ(s[0], 'a');
    EXPECT_EQ(s[254], 'x');
    s.insert(255, 'b');  // past the end of a full string: falls off itself
    EXPECT_EQ(s[254], 'x');
    EXPECT_EQ(cp866(std::string(400, 'z')).length(), 255);
}

TEST(PStringTest, EditingOperations) {
    PString s("abcd");
    s.insert(2, 'X');
    EXPECT_EQ(s.bytes(), "abXcd");
    s.insert(5, 'E');
    EXPECT_EQ(s.bytes(), "abXcdE");
    s.erase(0);
    EXPECT_EQ(s.bytes(), "bXcdE");
    s.erase(9);  // beyond the end: nothing
    EXPECT_EQ(s.bytes(), "bXcdE");
    EXPECT_EQ(s.substr(1, 2).bytes(), "Xc");
    EXPECT_EQ(s.substr(3, 99).bytes(), "dE");
    EXPECT_EQ(s.substr(9, 1).bytes(), "");
    s.setLength(2);
    EXPECT_EQ(s.bytes(), "bX");
    s.setLength(-4);
    EXPECT_TRUE(s.empty());
    EXPECT_EQ(PString("ab"), PString("ab"));
}

TEST(Console, SinkReceivesCyrillicAsUtf8) {
    std::string got;
    platform::setConsoleSink([&](std::string_view t) { got += t; });
    platform::consoleWrite(cp866("ОШИБКА: "));
    platform::consoleWriteLine(cp866("Таблица не входит по вертикали"));
    platform::setConsoleSink(nullptr);
    EXPECT_EQ(got, "ОШИБКА: Таблица не входит по вертикали\n");
}

// Without a sink the text goes to stdout; a UTF-8 (or unnamed, C) locale gets UTF-8.
TEST(Console, StdoutGetsUtf8) {
    testing::internal::CaptureStdout();
    platform::consoleWriteLine(cp866("ОШИБКА: x"));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "ОШИБКА: x\n");
}

}  // namespace
