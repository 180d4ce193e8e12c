#include "platform/machine/data_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "platform/machine/files.h"

// Both set by the build: the installed data directory, and the same seen from the installed
// executable's directory.
#ifndef GASBOX_DATA_DIR
#define GASBOX_DATA_DIR ""
#endif
#ifndef GASBOX_DATA_DIR_FROM_EXE
#define GASBOX_DATA_DIR_FROM_EXE "../share/gasbox"
#endif

namespace platform {

namespace {

std::string joinPath(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

// "/a/bin/../share/gasbox/" and "/a/share/gasbox" are one place.
std::string normalised(const std::string& dir) {
    std::string s = std::filesystem::path(dir).lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

}  // namespace

std::vector<std::string> dataDirectories() {
    std::vector<std::string> dirs{""};
    auto add = [&dirs](const std::string& dir) {
        if (dir.empty()) return;
        const std::string d = normalised(dir);
        for (const std::string& known : dirs)
            if (known == d) return;
        dirs.push_back(d);
    };
    const std::string exeDir = executableDirectory();
    if (!exeDir.empty()) {
        add(exeDir);
        // An absolute data directory outside the prefix replaces the executable's.
        add((std::filesystem::path(exeDir) / GASBOX_DATA_DIR_FROM_EXE).string());
    }
    add(GASBOX_DATA_DIR);
    return dirs;
}

std::string findDataFile(const std::string& name) {
    // One that cannot be read (its mode, a file system that refuses) is passed over for the
    // next place; when none can be, the first one found stands, and its error is told.
    std::string unreadable;
    for (const std::string& dir : dataDirectories()) {
        const std::string path = joinPath(dir, name);
        if (!fileExists(path)) continue;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (unreadable.empty()) unreadable = path;
    }
    return unreadable;
}

std::string describeDataDirectories(std::string_view here) {
    std::string s;
    for (const std::string& dir : dataDirectories()) {
        if (!s.empty()) s += ", ";
        s += dir.empty() ? std::string(here) : dir;
    }
    return s;
}

}  // namespace platform
