/*
 * Checks which file loadFont picks and how many bytes it takes from it. The fixture moves into an
 * empty directory, the tests write font files there or beside the executable, and the glyphs
 * loaded are compared with the bytes written. A failed load ends the program, so those calls go
 * through exitCodeOf, and the message is then read from console.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/machine/files.h"
#include "text_fixture.h"
#include "ui/text/font.h"

namespace gasbox {
namespace {

namespace fs = std::filesystem;
using test::exitCodeOf;
using test::TextTest;

std::vector<uint8_t> bytes(std::size_t n, uint8_t seed) {
    std::vector<uint8_t> v(n);
    // Adding i >> 8 keeps the data from repeating every 256 bytes: byte 0 is seed and byte 256 is
    // seed + 1, so a block read from the wrong offset is noticed.
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 7 + seed + (i >> 8));
    return v;
}

void writeFile(const fs::path& p, const std::vector<uint8_t>& v) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(v.data()), std::streamsize(v.size()));
}

bool glyphsAre(const Font& font, const std::vector<uint8_t>& v) {
    // Compares as many bytes as the font holds, so v needs at least 3584; what a longer file has
    // beyond that is ignored.
    return std::equal(font.glyphs.begin(), font.glyphs.end(), v.begin());
}

// Runs in an empty directory of its own; a file put beside the test program is removed again.
class LoadFontTest : public TextTest {
  protected:
    void SetUp() override {
        TextTest::SetUp();
        oldDir_ = fs::current_path();
        // The process number keeps test programs that run at the same time out of each other's
        // directory.
        dir_ = fs::temp_directory_path() / ("gasbox_font_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        fs::current_path(dir_);
        besideExe_ = fs::path(platform::executableDirectory()) / FONT_FILE;
        ASSERT_FALSE(platform::executableDirectory().empty());
        ASSERT_FALSE(fs::exists(besideExe_)) << "a stray font beside the test program";
    }
    void TearDown() override {
        // Leaves the directory before removing it, so the process is not left in one that no
        // longer exists.
        fs::current_path(oldDir_);
        fs::remove_all(dir_);
        fs::remove(besideExe_);
        TextTest::TearDown();
    }
    fs::path oldDir_, dir_, besideExe_;
};

TEST_F(LoadFontTest, ReadsTheFirst3584BytesOfTheFileInTheCurrentDirectory) {
    // Exactly enough, one byte more, and far more. The seed changes with the size, so glyphs kept
    // from the file before would not match.
    for (std::size_t size : {std::size_t{3584}, std::size_t{3585}, std::size_t{10000}}) {
        SCOPED_TRACE(size);
        const std::vector<uint8_t> data = bytes(size, static_cast<uint8_t>(size));
        writeFile(FONT_FILE, data);
        EXPECT_TRUE(glyphsAre(loadFont(), data));
    }
}

TEST_F(LoadFontTest, AShortFileStopsWithError100) {
    for (std::size_t size : {std::size_t{0}, std::size_t{14}, std::size_t{3583}}) {
        SCOPED_TRACE(size);
        // The check below wants the message at the very start of the console text, so output of
        // the previous size has to go first.
        console.clear();
        writeFile(FONT_FILE, bytes(size, 1));
        EXPECT_EQ(exitCodeOf([] { (void)loadFont(); }), platform::RT_READ_PAST_END);
        EXPECT_EQ(console.rfind("Runtime error 100 at ", 0), 0u) << console;
    }
}

TEST_F(LoadFontTest, TheCurrentDirectoryComesBeforeTheProgramsOwn) {
    // Different seeds make the two files differ, so the glyphs tell which one was read.
    const std::vector<uint8_t> here = bytes(3584, 3), there = bytes(3584, 200);
    writeFile(besideExe_, there);
    EXPECT_TRUE(glyphsAre(loadFont(), there)) << "found beside the executable";
    writeFile(FONT_FILE, here);
    EXPECT_TRUE(glyphsAre(loadFont(), here)) << "the current directory wins";
    // Even a short file here is the one taken.
    writeFile(FONT_FILE, bytes(100, 0));
    EXPECT_EQ(exitCodeOf([] { (void)loadFont(); }), platform::RT_READ_PAST_END);
}

TEST_F(LoadFontTest, MissingEverywhereStopsWithError2NamingThePlaces) {
    const std::string installed = std::string(GASBOX_TEST_DATA_DIR) + "/" + FONT_FILE;
    // With a font in the data directory the load could succeed, and there would be no error to
    // look at.
    if (fs::exists(installed)) GTEST_SKIP() << "an installed font exists at " << installed;
    EXPECT_EQ(exitCodeOf([] { (void)loadFont(); }), platform::RT_FILE_NOT_FOUND);
    EXPECT_EQ(console.rfind("Runtime error 2 at FONTS.FNT", 0), 0u) << console;
    EXPECT_NE(console.find("current directory"), std::string::npos) << console;
    EXPECT_NE(console.find(platform::executableDirectory()), std::string::npos) << console;
    EXPECT_NE(console.find(GASBOX_TEST_DATA_DIR), std::string::npos) << console;
}

}  // namespace
}  // namespace gasbox
