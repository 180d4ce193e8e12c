#include "platform/machine/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/machine/console.h"
#include "tests/support/fresh_machine.h"

namespace {

using gasbox::test::exitCodeOf;

namespace fs = std::filesystem;

class FilesTest : public gasbox::test::FreshMachine {
  protected:
    void SetUp() override {
        FreshMachine::SetUp();
        dir = fs::temp_directory_path() /
              ("gasbox_files_test_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        platform::setConsoleSink([this](std::string_view t) { console += t; });
    }
    void TearDown() override {
        platform::setConsoleSink(nullptr);
        fs::remove_all(dir);
        FreshMachine::TearDown();
    }
    std::string file(const std::string& name, std::size_t size) {
        std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary) << std::string(size, 'F');
        return path;
    }
    std::string slurp(const std::string& path) {
        std::string s;
        EXPECT_TRUE(platform::readWholeFile(path, s));
        return s;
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
    std::string shortFile = file("SHORT.FNT", 3583);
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
    EXPECT_EQ(slurp(path), std::string("\x01\x00\x00\x00\x00\x44", 6));
}

TEST_F(FilesTest, OutputFileFailuresEndWithAnIoErrorNumber) {
    std::string missingDir = (dir / "none" / "UNKNOWN.DEM").string();
    EXPECT_EQ(exitCodeOf([&] { platform::OutputFile().create(missingDir); }), 3);
    EXPECT_NE(console.find("Runtime error 3 at create " + missingDir + "."), std::string::npos);
    EXPECT_EQ(exitCodeOf([&] { platform::OutputFile().create(dir.string()); }), 5);
    EXPECT_EQ(exitCodeOf([&] { platform::OutputFile().write("x", 1); }), 103);
    EXPECT_EQ(exitCodeOf([&] { platform::OutputFile().close(); }), 103);
    if (fs::exists("/dev/full")) {
        platform::OutputFile full;
        full.create("/dev/full");
        console.clear();
        EXPECT_EQ(exitCodeOf([&] { full.write("abcdef", 6); }), 101);
        EXPECT_EQ(console, "Runtime error 101 at write /dev/full.\n");
    }
}

TEST_F(FilesTest, HostHelpers) {
    std::string exeDir = platform::executableDirectory();
    ASSERT_FALSE(exeDir.empty());
    EXPECT_TRUE(fs::is_directory(exeDir));
    EXPECT_TRUE(fs::exists(fs::path(exeDir) / "machine_tests"));
    std::string s;
    EXPECT_FALSE(platform::readWholeFile((dir / "nothing").string(), s));
    EXPECT_FALSE(platform::readWholeFile(dir.string(), s));
    EXPECT_EQ(slurp(file("big", 200000)).size(), 200000u);
}

}  // namespace
