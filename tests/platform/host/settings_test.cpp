/*
 * Checks how environment variables become a platform::Settings, how bad values are reported, and
 * how values are made printable for messages. The fixture clears the variables around a test, and
 * the table-driven tests clear them again before each row, so one row sets exactly one variable.
 * Good rows run a small check on the filled settings; bad rows look at the start of the error text
 * and at a field that must survive. The last tests cover the usage text and the escaping and
 * cutting of shown values.
 */
#include "platform/host/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Shared by the fixture, which unsets these names, and by the usage test, which searches for them.
// A setting left out here could leak from one row into the next and would not be looked for in the
// usage.
const char* const VARIABLES[] = {"GASBOX_DISPLAY",  "GASBOX_ADAPTER", "GASBOX_PLAYBACK",
                                 "GASBOX_SNAPSHOT", "GASBOX_FRAMES",  "GASBOX_FPS",
                                 "GASBOX_SCALE",    "GASBOX_HEAP",    "GASBOX_LANG"};

class SettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Values exported in the developer's shell would otherwise change the results, the
        // defaults test first of all.
        for (const char* v : VARIABLES) ::unsetenv(v);
    }
    // Clearing again afterwards keeps a value set by the last row from reaching other tests in the
    // same process.
    void TearDown() override { SetUp(); }
};

TEST_F(SettingsTest, DefaultsWhenNothingIsSet) {
    platform::Settings s;
    // A value that is not the default proves that readSettings writes the field instead of leaving
    // it alone.
    s.display = "x";
    std::string error;
    ASSERT_TRUE(platform::readSettings(s, error));
    EXPECT_EQ(s.display, "window");
    EXPECT_EQ(s.adapter, platform::Adapter::VGA);
    EXPECT_TRUE(s.playback.empty());
    EXPECT_TRUE(s.snapshot.empty());
    EXPECT_FALSE(s.frames);
    EXPECT_FALSE(s.fps);
    EXPECT_FALSE(s.scale);
    // The heap is counted in bytes: 400 * 1024 = 409600.
    EXPECT_EQ(s.heap, 400u * 1024u);
    EXPECT_EQ(s.language, platform::Language::RU);
}

TEST_F(SettingsTest, GoodValues) {
    struct Case {
        const char* variable;
        const char* value;
        // The lambdas in the table capture nothing, which is what lets them convert to a plain
        // function pointer.
        void (*check)(const platform::Settings&);
    };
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
        // Without this the variable of the previous row would still be set and could decide the
        // result.
        SetUp();
        ::setenv(c.variable, c.value, 1);
        platform::Settings s;
        std::string error;
        // A fatal assertion, because the check below would otherwise judge settings from a failed
        // read.
        ASSERT_TRUE(platform::readSettings(s, error))
            << c.variable << "=" << c.value << ": " << error;
        c.check(s);
    }
}

TEST_F(SettingsTest, BadValuesNameTheVariable) {
    // Several rows sit just past a limit: 18446744073709551616 is UINT64_MAX + 1 and 4294967296 is
    // UINT32_MAX + 1, whose neighbours one below are accepted in GoodValues.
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
        platform::Settings s;
        // A marker to show that a failed read does not reset the caller's settings on the way.
        s.snapshot = "untouched";
        std::string error;
        EXPECT_FALSE(platform::readSettings(s, error)) << variable << "=" << value;
        // rfind with position 0 can match only at the start, so this is a prefix test: for the FPS
        // row the error must begin with "GASBOX_FPS=1001:".
        EXPECT_EQ(error.rfind(std::string(variable) + "=" + value + ":", 0), 0u) << error;
        EXPECT_EQ(s.snapshot, "untouched");
    }
}

}  // namespace

namespace {

// Every variable read is in the usage, at the start of a line, in both languages.
TEST_F(SettingsTest, TheUsageListsEverySetting) {
    for (const platform::Language l : {platform::Language::EN, platform::Language::RU}) {
        const std::string help = platform::settingsHelp(l);
        // The newline put in front lets the first line of the help match too, and the space after
        // the name stops it matching as the beginning of a longer name.
        for (const char* v : VARIABLES)
            EXPECT_NE(("\n" + help).find("\n  " + std::string(v) + " "), std::string::npos) << v;
    }
}

TEST(ShownValue, ControlsAreEscapedAndLongValuesCut) {
    const std::string cyrillic = "Ж";  // two bytes
    // The expected texts hold doubled backslashes because the escape is shown as visible
    // characters. The literal after \x9b is split since a hex escape swallows following hex
    // digits, here the 2 of "2J".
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
    // One byte plus 200 two-byte letters gives 401 bytes, with letters starting at odd offsets, so
    // an even byte limit falls in the middle of a letter.
    for (int i = 0; i < 200; ++i) odd += cyrillic;
    const std::string shown = platform::shownValue(odd);
    // The letter that straddles the limit is kept whole, which is why one byte more than
    // SHOWN_VALUE_BYTES is expected.
    EXPECT_EQ(shown.substr(0, platform::SHOWN_VALUE_BYTES + 1),
              odd.substr(0, platform::SHOWN_VALUE_BYTES + 1));
    EXPECT_EQ(shown.substr(platform::SHOWN_VALUE_BYTES + 1), "... (401 bytes)");
}

}  // namespace
