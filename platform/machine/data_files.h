#pragma once
// Where the program's data files (FONTS.FNT, the demo recordings) are looked for, so that it
// starts from any directory, built or installed, wherever its prefix was moved.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The directories, in the order they are tried: the current directory (""), the executable's
// own, <exe dir>/../share/gasbox (the install layout), and the data directory the build was
// configured to install to. Unknown places and repeats are left out.
std::vector<std::string> dataDirectories();
// The first of dataDirectories() holding a regular file called name that can be read; else
// the first holding one at all; "" when none does.
std::string findDataFile(const std::string& name);
// The places as a message says them: "the current directory, /a/bin, /a/share/gasbox"
// (here: the words for the current directory).
std::string describeDataDirectories(std::string_view here = "the current directory");

}  // namespace platform
