#include "platform/machine/data_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/machine/files.h"

namespace {

namespace fs = std::filesystem;

// The install layout seen from the executable: <exe dir>/../share/gasbox, written plainly so the
// message names a path a user can type, and never twice when two ways lead to one directory.
TEST(DataFilesTest, ThePlacesInOrderWrittenPlainlyWithoutRepeats) {
    const std::vector<std::string> dirs = platform::dataDirectories();
    const std::string exe = platform::executableDirectory();
    ASSERT_FALSE(exe.empty());
    ASSERT_GE(dirs.size(), 3u);
    EXPECT_EQ(dirs[0], "");
    EXPECT_EQ(dirs[1], exe);
    EXPECT_EQ(dirs[2], (fs::path(exe).parent_path() / "share" / "gasbox").string());
    for (std::size_t i = 0; i < dirs.size(); ++i) {
        EXPECT_EQ(dirs[i].find(".."), std::string::npos) << dirs[i];
        EXPECT_TRUE(i == 0 || dirs[i].back() != '/') << dirs[i];
        EXPECT_EQ(std::count(dirs.begin(), dirs.end(), dirs[i]), 1) << dirs[i];
    }
    EXPECT_EQ(platform::describeDataDirectories().rfind("the current directory, " + exe + ", ", 0),
              0u)
        << platform::describeDataDirectories();
}

}  // namespace
