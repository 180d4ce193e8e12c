/*
 * Checks how screenshots get their numbers and reach the disk, in a scratch folder of each test's
 * own. nextScreenshotName gives the lowest free number, or an empty string when none is left, and
 * reserves nothing: asked twice, it answers the same. saveScreenshot also writes the picture and
 * returns either its name or a message, and it has to claim its number against other savers
 * running at the same time.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/sdl_host.h"

namespace {

namespace fs = std::filesystem;

class ScreenshotName : public ::testing::Test {
  protected:
    // The folder carries the test's name, so different tests can run side by side; clearing it
    // first removes what an aborted run left.
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("gasbox_shots_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // The temporary stream closes at the end of the statement, so the file is complete before
    // next() looks.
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
    // The current directory belongs to the whole process, so it is put back before TearDown
    // removes the folder. The check between is an EXPECT, which lets a failure still reach that
    // step.
    fs::current_path(dir);
    make("gasbox-0001.png");
    EXPECT_EQ(platform::nextScreenshotName("."), "gasbox-0002.png");
    fs::current_path(here);
}

platform::IndexedFrame picture() {
    platform::IndexedFrame f;
    f.width = 4;
    f.height = 2;
    f.pixels = {0, 1, 2, 3, 4, 5, 6, 7};
    return f;
}

std::string contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool isPng(const fs::path& p) {
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // prefix without scanning the file.
    return contents(p).rfind("\x89PNG", 0) == 0;
}

// A gasbox-0001.png that is a link (dangling or to a file elsewhere) is left alone and so is
// what it names; the picture takes the next number.
TEST_F(ScreenshotName, ALinkIsNeitherFollowedNorReplaced) {
    const fs::path victim = dir / "victim.txt";
    std::ofstream(victim) << "keep me";
    // The dangling link matters because a plain existence test follows links and would call the
    // name free.
    for (const fs::path& target : {victim, dir / "nowhere"}) {
        fs::create_symlink(target, dir / "gasbox-0001.png");
        const platform::Result<std::string> saved =
            platform::saveScreenshot(picture(), dir.string());
        ASSERT_TRUE(saved) << saved.message();
        const std::string& name = *saved;
        EXPECT_EQ(name, (dir / "gasbox-0002.png").string());
        EXPECT_TRUE(isPng(name));
        EXPECT_TRUE(fs::is_symlink(dir / "gasbox-0001.png"));
        EXPECT_EQ(contents(victim), "keep me");
        // create_symlink fails on an existing path, so the link must go before the next pass;
        // removing the picture frees number 2 again.
        fs::remove(dir / "gasbox-0001.png");
        fs::remove(name);
    }
}

// Many savers at once (two programs in one folder) each get a number of their own.
TEST_F(ScreenshotName, SaversAtOnceNeverShareANumber) {
    constexpr int THREADS = 4, EACH = 25;
    // One list per thread, sized before the threads start, so each saver appends without a lock.
    std::vector<std::vector<std::string>> names(THREADS);
    std::vector<std::thread> savers;
    for (int t = 0; t < THREADS; ++t)
        savers.emplace_back([&, t] {
            for (int i = 0; i < EACH; ++i) {
                if (const auto saved = platform::saveScreenshot(picture(), dir.string()))
                    names[t].push_back(*saved);
            }
        });
    for (std::thread& t : savers) t.join();
    std::set<std::string> all;
    for (const auto& list : names) all.insert(list.begin(), list.end());
    // The set drops duplicates, so reaching 4 * 25 = 100 shows both that every save succeeded and
    // that no two shared a name.
    EXPECT_EQ(all.size(), static_cast<std::size_t>(THREADS * EACH));
    for (const std::string& n : all) EXPECT_TRUE(isPng(n)) << n;
}

// With every number taken nothing is written, and the last one is not overwritten.
TEST_F(ScreenshotName, AllNumbersTakenWritesNothing) {
    for (int i = 1; i <= platform::MAX_SCREENSHOTS; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "gasbox-%04d.png", i);
        std::ofstream(dir / name) << "x";
    }
    EXPECT_EQ(next(), "");
    const platform::Result<std::string> saved = platform::saveScreenshot(picture(), dir.string());
    ASSERT_FALSE(saved);
    EXPECT_NE(saved.message().find("gasbox-9999.png"), std::string::npos) << saved.message();
    EXPECT_EQ(contents(dir / "gasbox-9999.png"), "x");
    // The unchanged count shows that the failed save left no extra file behind, under whatever
    // name.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()),
              platform::MAX_SCREENSHOTS);
}

}  // namespace
