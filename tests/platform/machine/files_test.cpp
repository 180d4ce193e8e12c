/*
 * Exercises the platform's file helpers on real files in a scratch directory: reading the start of
 * a file, reading a whole file up to a cap, and an output file whose bytes reach the disk at once.
 * Calls that may end the program run inside exitCodeOf, which gives the exit code, or -1 when the
 * call simply returns. Meanwhile a console sink gathers the printed text, so a test can compare
 * code and message together.
 */
#include "platform/machine/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/machine/console.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/fresh_machine.h"

namespace {

using gasbox::test::exitCodeOf;

namespace fs = std::filesystem;

class FilesTest : public gasbox::test::FreshMachine {
  protected:
    void SetUp() override {
        FreshMachine::SetUp();
        // Process id and test name together keep parallel runs and neighbouring tests out of each
        // other's directory.
        dir = fs::temp_directory_path() /
              ("gasbox_files_test_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a directory left by a killed run could otherwise lend its
        // files to this one.
        fs::remove_all(dir);
        fs::create_directories(dir);
        platform::setConsoleSink([this](std::string_view t) { console += t; });
    }
    void TearDown() override {
        // The sink holds a pointer to this fixture, so it must be taken out before the fixture is
        // destroyed.
        platform::setConsoleSink(nullptr);
        fs::remove_all(dir);
        FreshMachine::TearDown();
    }
    std::string file(const std::string& name, std::size_t size) {
        std::string path = (dir / name).string();
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file before the path is returned.
        std::ofstream(path, std::ios::binary) << std::string(size, 'F');
        return path;
    }
    std::string slurp(const std::string& path) {
        platform::Result<std::string> read = platform::readRegularFile(path, 1u << 20);
        // A failed read marks the test as failed here; the empty string returned below merely lets
        // it go on.
        EXPECT_TRUE(read) << read.message();
        return read ? *read : std::string();
    }
    fs::path dir;
    std::string console;
};

TEST_F(FilesTest, ReadFileStartFailuresEndWithTheRunTimeNumbers) {
    struct Case {
        const char* name;
        std::string path;
        int code;
        const char* where;
    };
    // One byte less than the 3584 asked for below, the closest a file can come and still be too
    // short.
    std::string shortFile = file("SHORT.FNT", 3583);
    // A missing file fails in the open with 2. A short one opens and fails in the read with 100. A
    // directory also gets past the open and fails in the read, with 5.
    const Case cases[] = {
        {"missing", (dir / "FONTS.FNT").string(), 2, "open "},
        {"missing directory", (dir / "none" / "FONTS.FNT").string(), 2, "open "},
        {"short", shortFile, 100, "read "},
        {"empty", file("EMPTY.FNT", 0), 100, "read "},
        {"directory", dir.string(), 5, "read "},
    };
    for (const Case& c : cases) {
        console.clear();
        std::vector<uint8_t> buf(3584);
        int code = exitCodeOf([&] { platform::readFileStart(c.path, buf.data(), buf.size()); });
        EXPECT_EQ(code, c.code) << c.name;
        std::string expected =
            "Runtime error " + std::to_string(c.code) + " at " + c.where + c.path;
        EXPECT_EQ(console.substr(0, expected.size()), expected) << c.name;
        EXPECT_EQ(console.substr(console.size() - 2), ".\n") << c.name;
    }
}

TEST_F(FilesTest, ReadFileStartTakesExactOrLongerFiles) {
    for (std::size_t size : {3584u, 5000u}) {
        std::string path = file("FONTS.FNT", size);
        // One byte more than is asked for, zeroed, so that a write past the end would show in
        // buf[3584].
        std::vector<uint8_t> buf(3585, 0);
        EXPECT_EQ(exitCodeOf([&] { platform::readFileStart(path, buf.data(), 3584); }), -1);
        EXPECT_EQ(buf[0], 'F');
        EXPECT_EQ(buf[3583], 'F');
        EXPECT_EQ(buf[3584], 0);  // nothing beyond the asked size
    }
    EXPECT_TRUE(platform::fileExists(file("X", 1)));
    EXPECT_FALSE(platform::fileExists((dir / "Y").string()));
    EXPECT_FALSE(platform::fileExists(dir.string()));
}

TEST_F(FilesTest, OutputFileWritesStraightThroughAndTruncates) {
    std::string path = file("UNKNOWN.DEM", 100);
    platform::OutputFile out;
    out.create(path);
    EXPECT_TRUE(out.isOpen());
    EXPECT_EQ(slurp(path), "");  // truncated at once
    out.write("\x01\x00\x00\x00", 4);
    EXPECT_EQ(slurp(path).size(), 4u);  // on disk before the close
    out.write("\x00\x44", 2);
    out.close();
    EXPECT_FALSE(out.isOpen());
    // The explicit length is needed: built from the bare literal, the string would end at its
    // first zero byte, after one character.
    EXPECT_EQ(slurp(path), std::string("\x01\x00\x00\x00\x00\x44", 6));
}

TEST_F(FilesTest, OutputFileFailuresEndWithAnIoErrorNumber) {
    std::string missingDir = (dir / "none" / "UNKNOWN.DEM").string();
    EXPECT_EQ(exitCodeOf([&] { platform::OutputFile().create(missingDir); }), 3);
    EXPECT_NE(console.find("Runtime error 3 at create " + missingDir + "."), std::string::npos);
    EXPECT_EQ(exitCodeOf([&] { platform::OutputFile().create(dir.string()); }), 5);
    EXPECT_EQ(exitCodeOf([&] { platform::OutputFile().write("x", 1); }), 103);
    EXPECT_EQ(exitCodeOf([&] { platform::OutputFile().close(); }), 103);
    {
        platform::OutputFile out;
        out.create((dir / "UNKNOWN.DEM").string());
        // The first 6 bytes fit under the limit of 8; the next 6 would bring the file to 12.
        gasbox::test::FileSizeLimit full(8);  // the disk fills up after the first record
        out.write("abcdef", 6);
        console.clear();
        EXPECT_EQ(exitCodeOf([&] { out.write("ghijkl", 6); }), 101);
        EXPECT_EQ(console, "Runtime error 101 at write " + (dir / "UNKNOWN.DEM").string() + ".\n");
    }
}

// Only a regular file of that name is ever written: a link is not followed, a fifo or device
// is not opened for good; each is refused as a file that cannot be created, and left as it was.
TEST_F(FilesTest, OutputFileIsCreatedOnlyAsARegularFile) {
    std::string notes = file("notes.txt", 5);
    fs::create_symlink(notes, dir / "link.dem");
    // Following this link would create elsewhere.txt, which is checked for at the end.
    fs::create_symlink(dir / "elsewhere.txt", dir / "dangling.dem");
    ASSERT_EQ(::mkfifo((dir / "fifo.dem").c_str(), 0600), 0);
    for (const std::string& path : {(dir / "link.dem").string(), (dir / "dangling.dem").string(),
                                    (dir / "fifo.dem").string(), std::string("/dev/null")}) {
        console.clear();
        EXPECT_EQ(exitCodeOf([&] { platform::OutputFile().create(path); }), 5) << path;
        EXPECT_EQ(console, "Runtime error 5 at create " + path + ".\n");
    }
    EXPECT_EQ(slurp(notes), "FFFFF");
    EXPECT_FALSE(fs::exists(dir / "elsewhere.txt"));
    EXPECT_TRUE(fs::is_fifo(dir / "fifo.dem"));
}

TEST_F(FilesTest, HostHelpers) {
    std::string exeDir = platform::executableDirectory();
    ASSERT_FALSE(exeDir.empty());
    EXPECT_TRUE(fs::is_directory(exeDir));
    EXPECT_TRUE(fs::exists(fs::path(exeDir) / "machine_tests"));
    const auto nothing = platform::readRegularFile((dir / "nothing").string(), 100);
    ASSERT_FALSE(nothing);
    EXPECT_EQ(nothing.message(), "No such file or directory");
    const auto folder = platform::readRegularFile(dir.string(), 100);
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.message(), "not a regular file");
    // This device never runs out of bytes, so it has to be refused by its type and not by reaching
    // the cap.
    const auto device = platform::readRegularFile("/dev/zero", 1u << 20);
    ASSERT_FALSE(device);
    EXPECT_EQ(device.message(), "not a regular file");
    EXPECT_EQ(slurp(file("big", 200000)).size(), 200000u);
    // The cap is inclusive: 600 bytes pass with a cap of 600, and 601 are refused.
    const auto cap = platform::readRegularFile(file("cap", 600), 600);
    ASSERT_TRUE(cap);
    EXPECT_EQ(*cap, std::string(600, 'F'));
    const auto over = platform::readRegularFile(file("over", 601), 600);
    ASSERT_FALSE(over);
    EXPECT_EQ(over.message(), "larger than 600 bytes");
}

}  // namespace
