#include "platform/sdl/screenshot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/host/host.h"
#include "platform/machine/language.h"

namespace platform {

namespace {

std::string screenshotPath(const std::string& dir, int number) {
    char name[32];
    std::snprintf(name, sizeof name, "gasbox-%04d.png", number);
    return dir == "." ? std::string(name) : dir + "/" + name;
}

int firstFreeNumber(const std::string& dir) {
    for (int i = 1; i <= MAX_SCREENSHOTS; ++i) {
        struct stat st;
        if (::lstat(screenshotPath(dir, i).c_str(), &st) != 0) return i;
    }
    return 0;
}

}  // namespace

std::string nextScreenshotName(const std::string& dir) {
    const int n = firstFreeNumber(dir);
    return n ? screenshotPath(dir, n) : std::string();
}

Result<std::string> saveScreenshot(const IndexedFrame& frame, const std::string& dir) {
    const int first = firstFreeNumber(dir);
    for (int i = first; first > 0 && i <= MAX_SCREENSHOTS; ++i) {
        const std::string path = screenshotPath(dir, i);
        const int fd =
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) {
            const int err = errno;
            return refuse(
                path + ": " +
                std::string(localText("файл не создаётся: ", "cannot create the file: ")) +
                std::strerror(err));
        }
        ::close(fd);
        if (const Result<void> written = replaceWithPng(frame, path); !written) {
            ::unlink(path.c_str());
            return refuse(path + ": " + written.message());
        }
        return path;
    }
    const std::string last = "gasbox-" + std::to_string(MAX_SCREENSHOTS) + ".png";
    return refuse(std::string(
        localText("все имена от gasbox-0001.png до " + last + " заняты: снимок не записан",
                  "gasbox-0001.png to " + last + " are all taken: nothing is written")));
}

}  // namespace platform
