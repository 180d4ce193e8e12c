/*
 * Drives the settings reader through the real process environment: a case clears the variables,
 * sets the ones it needs, reads the settings and compares either the fields or the start of the
 * refusal message. The environment is shared by the whole process, so clearing has to come before
 * setting, and the fixture puts the caller's locale back at the end. The last tests need no
 * variables: they check the usage text and how a value is escaped and shortened for display.
 */
#include "platform/host/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// The list serves twice: SetUp unsets these names and the usage test looks for each of them in the
// help, so a new setting added here is covered by both.
const char* const VARIABLES[] = {"GASBOX_DISPLAY",  "GASBOX_ADAPTER", "GASBOX_PLAYBACK",
                                 "GASBOX_SNAPSHOT", "GASBOX_FRAMES",  "GASBOX_FPS",
                                 "GASBOX_SCALE",    "GASBOX_HEAP",    "GASBOX_LANG"};

// Where the language comes from when GASBOX_LANG is not set.
const char* const LOCALE_VARIABLES[] = {"LC_ALL", "LC_MESSAGES", "LANG"};

class SettingsTest : public ::testing::Test {
  protected:
    // The process's own locale comes back after the test.
    SettingsTest() {
        // This has to happen in the constructor, because SetUp unsets the same names before the
        // test body runs. The text is copied into a string at once, since a later setenv or
        // unsetenv may invalidate the pointer from getenv. A variable that was unset is not
        // recorded and so stays unset afterwards.
        for (const char* v : LOCALE_VARIABLES)
            if (const char* was = std::getenv(v)) saved_.emplace_back(v, was);
    }
    ~SettingsTest() override {
        // Inside a destructor the call resolves to this class's own SetUp. It clears what a test
        // may have set before the saved locale is written back; the GASBOX variables are left
        // unset, not restored.
        SetUp();
        for (const auto& [name, value] : saved_) ::setenv(name.c_str(), value.c_str(), 1);
    }
    // Tests with a table also call this before each row, so that a variable set by one row cannot
    // decide the result of the next.
    void SetUp() override {
        for (const char* v : VARIABLES) ::unsetenv(v);
        for (const char* v : LOCALE_VARIABLES) ::unsetenv(v);
    }
    void TearDown() override { SetUp(); }

  private:
    std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(SettingsTest, DefaultsWhenNothingIsSet) {
    const platform::Result<platform::Settings> read = platform::readSettings();
    // An ASSERT leaves the test here on a refusal, before the value is taken from a Result that
    // has none. The message is streamed only on failure.
    ASSERT_TRUE(read) << read.message();
    const platform::Settings& s = *read;
    EXPECT_EQ(s.display, "window");
    EXPECT_EQ(s.adapter, platform::Adapter::VGA);
    EXPECT_TRUE(s.playback.empty());
    EXPECT_TRUE(s.snapshot.empty());
    // These three are empty when unset, which differs from zero: GASBOX_FRAMES=0 and GASBOX_FPS=0
    // are good values below.
    EXPECT_FALSE(s.frames);
    EXPECT_FALSE(s.fps);
    EXPECT_FALSE(s.scale);
    EXPECT_EQ(s.heap, 400u * 1024u);
    EXPECT_EQ(s.language, platform::Language::EN);  // no locale: not a Russian desktop
}

// The language: GASBOX_LANG when it is ru or en, else the first of LC_ALL, LC_MESSAGES and
// LANG that is set and not empty; Russian for a Russian locale only.
TEST_F(SettingsTest, LanguageFollowsTheLocaleUnlessGasboxLangSaysIt) {
    using platform::Language;
    struct Case {
        const char* gasboxLang;  // nullptr: unset
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        Language want;
    };
    // Rows go from LANG alone to the variables that override it. With LC_ALL empty, LC_MESSAGES
    // de_DE.UTF-8 and LANG ru_RU.UTF-8, the empty one is skipped, the German one decides for
    // English, and LANG is not consulted. The row with EN in capitals shows that the letter case
    // of GASBOX_LANG does not matter.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, nullptr, Language::EN},
        {nullptr, nullptr, nullptr, "en_US.UTF-8", Language::EN},
        {nullptr, nullptr, nullptr, "ru_RU.UTF-8", Language::RU},
        {nullptr, nullptr, nullptr, "ru", Language::RU},
        {nullptr, nullptr, nullptr, "ru_UA.KOI8-U", Language::RU},
        {nullptr, nullptr, nullptr, "ru@cyrillic", Language::RU},
        {nullptr, nullptr, nullptr, "C.UTF-8", Language::EN},
        {nullptr, nullptr, nullptr, "rue_SK.UTF-8", Language::EN},  // another language
        {nullptr, nullptr, nullptr, "", Language::EN},
        {nullptr, nullptr, "ru_RU.UTF-8", "en_US.UTF-8", Language::RU},
        {nullptr, nullptr, "en_GB.UTF-8", "ru_RU.UTF-8", Language::EN},
        {nullptr, "ru_RU.UTF-8", "en_GB.UTF-8", "en_US.UTF-8", Language::RU},
        {nullptr, "C", "ru_RU.UTF-8", "ru_RU.UTF-8", Language::EN},
        {nullptr, "", "", "ru_RU.UTF-8", Language::RU},  // empty is unset
        {nullptr, "", "de_DE.UTF-8", "ru_RU.UTF-8", Language::EN},
        {"ru", "en_US.UTF-8", nullptr, nullptr, Language::RU},
        {"en", "ru_RU.UTF-8", nullptr, nullptr, Language::EN},
        {"EN", nullptr, nullptr, "ru_RU.UTF-8", Language::EN},
        {"", nullptr, nullptr, "ru_RU.UTF-8", Language::RU},
    };
    for (const Case& c : cases) {
        SetUp();
        const std::pair<const char*, const char*> values[] = {{"GASBOX_LANG", c.gasboxLang},
                                                              {"LC_ALL", c.lcAll},
                                                              {"LC_MESSAGES", c.lcMessages},
                                                              {"LANG", c.lang}};
        std::string shown;
        // A null leaves the variable unset, while an empty string sets it to empty, so the table
        // can test the two separately. The shown text collects what was set, to identify the row
        // in a failure.
        for (auto [name, value] : values)
            if (value) {
                ::setenv(name, value, 1);
                shown += std::string(name) + "=" + value + " ";
            }
        const platform::Result<platform::Settings> read = platform::readSettings();
        ASSERT_TRUE(read) << shown << read.message();
        EXPECT_EQ(read->language, c.want) << shown;
        // The usage, printed before the settings are read, speaks the same language.
        EXPECT_EQ(platform::languageFromEnvironment(), c.want) << shown;
    }
    // A GASBOX_LANG the program does not speak is refused for a run; the usage then follows
    // the locale.
    for (const char* lang : {"ru_RU.UTF-8", "en_US.UTF-8"}) {
        SetUp();
        ::setenv("GASBOX_LANG", "de", 1);
        ::setenv("LANG", lang, 1);
        EXPECT_EQ(platform::languageFromEnvironment(), platform::localeLanguage()) << lang;
        // The first letter of the locale picks the expected language: r for ru_RU.UTF-8 gives
        // Russian, e for en_US.UTF-8 gives English.
        EXPECT_EQ(platform::localeLanguage(),
                  lang[0] == 'r' ? platform::Language::RU : platform::Language::EN);
    }
}

TEST_F(SettingsTest, GoodValues) {
    struct Case {
        const char* variable;
        const char* value;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*check)(const platform::Settings&);
    };
    // The long numbers are the upper ends of their ranges: 18446744073709551615 is the largest
    // 64-bit count and 4294967295 the largest 32-bit one. Each of them plus one is refused in the
    // table of bad values.
    const Case cases[] = {
        {"GASBOX_DISPLAY", "headless",
         [](const platform::Settings& s) { EXPECT_EQ(s.display, "headless"); }},
        {"GASBOX_DISPLAY", "Window",
         [](const platform::Settings& s) { EXPECT_EQ(s.display, "window"); }},
        {"GASBOX_ADAPTER", "ega",
         [](const platform::Settings& s) { EXPECT_EQ(s.adapter, platform::Adapter::EGA); }},
        {"GASBOX_ADAPTER", "hercules",
         [](const platform::Settings& s) { EXPECT_EQ(s.adapter, platform::Adapter::Hercules); }},
        {"GASBOX_ADAPTER", "CGA",
         [](const platform::Settings& s) { EXPECT_EQ(s.adapter, platform::Adapter::CGA); }},
        {"GASBOX_PLAYBACK", "run.dem",
         [](const platform::Settings& s) { EXPECT_EQ(s.playback, "run.dem"); }},
        {"GASBOX_SNAPSHOT", "/tmp/a b.png",
         [](const platform::Settings& s) { EXPECT_EQ(s.snapshot, "/tmp/a b.png"); }},
        {"GASBOX_FRAMES", "0", [](const platform::Settings& s) { EXPECT_EQ(s.frames, 0u); }},
        {"GASBOX_FRAMES", "18446744073709551615",
         [](const platform::Settings& s) { EXPECT_EQ(s.frames, UINT64_MAX); }},
        {"GASBOX_FPS", "0", [](const platform::Settings& s) { EXPECT_EQ(s.fps, 0); }},
        {"GASBOX_FPS", "60", [](const platform::Settings& s) { EXPECT_EQ(s.fps, 60); }},
        {"GASBOX_SCALE", "3", [](const platform::Settings& s) { EXPECT_EQ(s.scale, 3); }},
        {"GASBOX_HEAP", "4294967295",
         [](const platform::Settings& s) { EXPECT_EQ(s.heap, 4294967295u); }},
        {"GASBOX_HEAP", "0", [](const platform::Settings& s) { EXPECT_EQ(s.heap, 0u); }},
        {"GASBOX_FRAMES", "",
         [](const platform::Settings& s) { EXPECT_FALSE(s.frames); }},  // empty = unset
        {"GASBOX_LANG", "en",
         [](const platform::Settings& s) { EXPECT_EQ(s.language, platform::Language::EN); }},
        {"GASBOX_LANG", "RU",
         [](const platform::Settings& s) { EXPECT_EQ(s.language, platform::Language::RU); }},
    };
    for (const Case& c : cases) {
        SetUp();
        ::setenv(c.variable, c.value, 1);
        const platform::Result<platform::Settings> read = platform::readSettings();
        ASSERT_TRUE(read) << c.variable << "=" << c.value << ": " << read.message();
        c.check(*read);
    }
}

TEST_F(SettingsTest, BadValuesNameTheVariable) {
    // Besides unknown names, the rows cover a sign, trailing letters, a leading space, and numbers
    // just past a limit. The whole text must be a number: 10x is not read as 10.
    const std::pair<const char*, const char*> cases[] = {
        {"GASBOX_DISPLAY", "browser"},
        {"GASBOX_ADAPTER", "mda"},
        {"GASBOX_FRAMES", "-1"},
        {"GASBOX_FRAMES", "10x"},
        {"GASBOX_FRAMES", "18446744073709551616"},
        {"GASBOX_FPS", "1001"},
        {"GASBOX_FPS", "abc"},
        {"GASBOX_SCALE", "0"},
        {"GASBOX_SCALE", "17"},
        {"GASBOX_HEAP", "4294967296"},
        {"GASBOX_HEAP", " 12"},
        {"GASBOX_LANG", "de"},
        {"GASBOX_LANG", "english"},
    };
    for (auto [variable, value] : cases) {
        SetUp();
        ::setenv(variable, value, 1);
        const platform::Result<platform::Settings> read = platform::readSettings();
        ASSERT_FALSE(read) << variable << "=" << value;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test. For GASBOX_FPS set to 1001 the message must open with GASBOX_FPS=1001: and
        // may go on freely.
        EXPECT_EQ(read.message().rfind(std::string(variable) + "=" + value + ":", 0), 0u)
            << read.message();
    }
}

}  // namespace

namespace {

// Every variable read is in the usage, at the start of a line, in both languages.
TEST_F(SettingsTest, TheUsageListsEverySetting) {
    for (const platform::Language l : {platform::Language::EN, platform::Language::RU}) {
        const std::string help = platform::settingsHelp(l);
        // The newline put before the help lets its first line match like the others, and the space
        // after the name keeps a longer name from passing for a shorter one.
        for (const char* v : VARIABLES)
            EXPECT_NE(("\n" + help).find("\n  " + std::string(v) + " "), std::string::npos) << v;
    }
}

TEST(ShownValue, ControlsAreEscapedAndLongValuesCut) {
    const std::string cyrillic = "Ж";  // two bytes
    struct Case {
        std::string value;
        std::string shown;
    } const cases[] = {
        {"vga", "vga"},
        {"\033]0;x\007", "\\x1b]0;x\\x07"},
        {"a\tb\nc\x7f", "a\\x09b\\x0ac\\x7f"},
        {"\xc2\x9b"
         "2J",
         "\\u009b2J"},  // the one-byte CSI of UTF-8
        {std::string(300, 'x'), std::string(platform::SHOWN_VALUE_BYTES, 'x') + "... (300 bytes)"},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::shownValue(c.value), c.shown) << c.value;
    // A cut never splits a character.
    std::string odd = "x";
    // One byte of x and 200 letters of two bytes make 401 bytes, with each letter starting at an
    // odd offset. A cut at an even limit would therefore fall inside a letter.
    for (int i = 0; i < 200; ++i) odd += cyrillic;
    const std::string shown = platform::shownValue(odd);
    // The letter that straddles the limit is kept whole, so the text runs one byte past
    // SHOWN_VALUE_BYTES. This expectation holds only while that constant is even.
    EXPECT_EQ(shown.substr(0, platform::SHOWN_VALUE_BYTES + 1),
              odd.substr(0, platform::SHOWN_VALUE_BYTES + 1));
    // The suffix gives the length of the full value, not of the part that was kept or dropped.
    EXPECT_EQ(shown.substr(platform::SHOWN_VALUE_BYTES + 1), "... (401 bytes)");
}

}  // namespace
