#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/sdl/sdl_host.h"

namespace {

namespace fs = std::filesystem;

class ScreenshotName : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("gasbox_shots_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    void make(const char* name) { std::ofstream(dir / name) << "x"; }
    std::string next() { return platform::nextScreenshotName(dir.string()); }
    fs::path dir;
};

TEST_F(ScreenshotName, FirstFreeNumberFromOne) {
    EXPECT_EQ(next(), (dir / "gasbox-0001.png").string());
    make("gasbox-0001.png");
    make("gasbox-0002.png");
    EXPECT_EQ(next(), (dir / "gasbox-0003.png").string());
    // Other files do not take numbers.
    make("gasbox-3.png");
    make("gasbox-0003.txt");
    EXPECT_EQ(next(), (dir / "gasbox-0003.png").string());
}

TEST_F(ScreenshotName, AGapIsFilledFirst) {
    make("gasbox-0001.png");
    make("gasbox-0003.png");
    EXPECT_EQ(next(), (dir / "gasbox-0002.png").string());
}

TEST_F(ScreenshotName, TheCurrentDirectoryGivesABareName) {
    const fs::path here = fs::current_path();
    fs::current_path(dir);
    make("gasbox-0001.png");
    EXPECT_EQ(platform::nextScreenshotName("."), "gasbox-0002.png");
    fs::current_path(here);
}

}  // namespace
