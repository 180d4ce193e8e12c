/*
 * Writes output under a temporary name and moves it into place, and keeps a table of live
 * temporaries so that exit or a fatal signal can remove them. ReplacingFile goes from open()
 * through stream() to commit(), which syncs and renames; discard(), also run by the destructor,
 * deletes instead. makeTemporary enters new names in the table, and release takes them off once
 * they are renamed or unlinked. deferInterrupts swaps the removing handler of SIGINT and SIGTERM
 * for one that records the signal, which the caller polls with interruption() and acts on with
 * endByInterruption().
 */
#include "cli/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace gasbox::cli {

namespace {

// The temporaries alive now, in plain arrays a signal handler may read.
constexpr int SLOTS = 4;
constexpr size_t PATH_SIZE = 4096;
char slotPath[SLOTS][PATH_SIZE];
volatile std::sig_atomic_t slotUsed[SLOTS];
bool cleanupInstalled = false;

void removeAll() {
    for (int s = 0; s < SLOTS; ++s)
        if (slotUsed[s]) unlink(slotPath[s]);
}

// The signal stays blocked while its handler runs, so the raised one is delivered on return, when
// the default action is back. The process then dies by the signal itself, which is what a parent
// shell gets to see.
extern "C" void onFatalSignal(int sig) {
    removeAll();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

volatile std::sig_atomic_t pendingSignal = 0;

extern "C" void onInterrupt(int sig) {
    if (pendingSignal != 0) onFatalSignal(sig);
    pendingSignal = sig;
}

extern "C" void atExit() {
    removeAll();
}

// The flag makes this run once per process. Without it a later enlist would put the fatal handler
// back over the one deferInterrupts has set.
void installCleanup() {
    if (cleanupInstalled) return;
    cleanupInstalled = true;
    std::atexit(atExit);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        struct sigaction old {};
        // A signal the caller ignores stays ignored.
        if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
        struct sigaction act {};
        act.sa_handler = onFatalSignal;
        sigemptyset(&act.sa_mask);
        sigaction(sig, &act, nullptr);
    }
}

// The path is copied before its flag is set, so a handler running between the two steps skips the
// slot. The table takes four paths of at most 4095 bytes, the last byte being for the terminator.
void enlist(const std::string& path) {
    installCleanup();
    if (path.size() >= PATH_SIZE) return;
    for (int s = 0; s < SLOTS; ++s) {
        if (slotUsed[s]) continue;
        std::memcpy(slotPath[s], path.c_str(), path.size() + 1);
        slotUsed[s] = 1;
        return;
    }
}

void release(const std::string& path) {
    for (int s = 0; s < SLOTS; ++s)
        if (slotUsed[s] && path == slotPath[s]) slotUsed[s] = 0;
}

// "out/h.csv" gives "out", "/h.csv" gives "/", and a bare "h.csv" gives ".", so the result can
// always be opened as a folder name or put before a slash.
std::string directoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// mkstemps fills in the six X's in place, so it needs a writable, terminated copy, and the suffix
// length tells it how many characters follow them. On failure path is untouched and errno is still
// that of mkstemps.
int makeTemporary(const std::string& pattern, size_t suffixLength, std::string& path) {
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    const int fd = mkstemps(buf.data(), static_cast<int>(suffixLength));
    if (fd >= 0) {
        path = buf.data();
        enlist(path);
    }
    return fd;
}

}  // namespace

ReplacingFile::~ReplacingFile() {
    discard();
}

bool ReplacingFile::open(const std::string& path, const std::string& suffix) {
    path_ = path;
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            inPlace_ = true;
            writePath_ = path;
            return true;
        }
        // A file its owner made read-only is not replaced behind their back.
        if (access(path.c_str(), W_OK) != 0) return false;
        mode_ = st.st_mode & 07777;
        // A link is followed: the file it names is the one replaced, in its own folder.
        if (char* real = realpath(path.c_str(), nullptr)) {
            path_ = real;
            std::free(real);
        }
    } else {
        if (errno != ENOENT) return false;
        // The mask can be read only by setting it, hence the second call to restore it. With a
        // mask of 022 a new file gets 0666 & ~022 = 0644.
        const mode_t mask = umask(0);
        umask(mask);
        mode_ = 0666 & ~mask;
    }
    // The temporary shares the target's folder because rename cannot cross file systems. For
    // "out/h.csv" and suffix ".png" the pattern is "out/.h.csv.XXXXXX.png".
    const std::string pattern = directoryOf(path_) + "/." + baseOf(path_) + ".XXXXXX" + suffix;
    fd_ = makeTemporary(pattern, suffix.size(), writePath_);
    return fd_ >= 0;
}

std::FILE* ReplacingFile::stream() {
    if (stream_ != nullptr) return stream_;
    if (inPlace_) {
        stream_ = std::fopen(path_.c_str(), "w");
    } else if (fd_ >= 0) {
        stream_ = fdopen(fd_, "w");
        if (stream_ != nullptr) fd_ = -1;  // the stream owns it now
    }
    return stream_;
}

bool ReplacingFile::commit() {
    bool ok = true;
    int saved = 0;
    // Keeps the errno of the first failure; the closing and unlinking that follow may overwrite
    // it.
    const auto failed = [&] {
        if (ok) saved = errno;
        ok = false;
    };
    if (stream_ != nullptr) {
        if (std::fflush(stream_) != 0 || std::ferror(stream_)) failed();
        if (!inPlace_ && ok && fsync(fileno(stream_)) != 0) failed();
        if (std::fclose(stream_) != 0) failed();
        stream_ = nullptr;
    }
    if (inPlace_ || writePath_.empty()) {
        if (!ok) errno = saved;
        return ok;
    }
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    // Whatever wrote the temporary (this program or the plot script), it is on the disk before
    // it takes the old file's place.
    const int fd = ::open(writePath_.c_str(), O_RDONLY);
    // mkstemps creates the file with mode 0600, so the wanted mode is set before the rename, and
    // the final name never shows the narrower one.
    if (fd < 0 || fchmod(fd, static_cast<mode_t>(mode_)) != 0 || fsync(fd) != 0) failed();
    if (fd >= 0) close(fd);
    if (ok && rename(writePath_.c_str(), path_.c_str()) != 0) failed();
    if (ok) {
        release(writePath_);
        // Syncing the folder makes the rename itself last through a crash. The new file is already
        // in place, so a failure here does not fail the commit.
        const int dir = ::open(directoryOf(path_).c_str(), O_RDONLY | O_DIRECTORY);
        if (dir >= 0) {
            fsync(dir);
            close(dir);
        }
        writePath_.clear();
        return true;
    }
    discard();
    errno = saved;
    return false;
}

// Resets the fields as it goes, so the destructor may run it again after a commit or an earlier
// discard. A file written in place keeps its name, which is the user's own.
void ReplacingFile::discard() {
    if (stream_ != nullptr) std::fclose(stream_);
    stream_ = nullptr;
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (!inPlace_ && !writePath_.empty()) {
        unlink(writePath_.c_str());
        release(writePath_);
    }
    writePath_.clear();
}

platform::Result<ScratchFile> makeScratchFile(const std::string& suffix) {
    const char* dir = std::getenv("TMPDIR");
    const std::string pattern =
        std::string(dir && *dir ? dir : "/tmp") + "/gasbox-sim-XXXXXX" + suffix;
    ScratchFile made;
    const int fd = makeTemporary(pattern, suffix.size(), made.path);
    if (fd < 0) return platform::refuse(std::strerror(errno));
    made.stream = fdopen(fd, "w");
    if (made.stream == nullptr) {
        // Closing and unlinking may change errno, so the reason for the refusal is saved first.
        const int saved = errno;
        close(fd);
        removeScratchFile(made.path);
        return platform::refuse(std::strerror(saved));
    }
    return made;
}

void removeScratchFile(const std::string& path) {
    if (path.empty()) return;
    unlink(path.c_str());
    release(path);
}

void deferInterrupts() {
    installCleanup();
    for (int sig : {SIGINT, SIGTERM}) {
        struct sigaction old {};
        if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
        struct sigaction act {};
        act.sa_handler = onInterrupt;
        // Writes the signal lands in go on: the lines stay whole.
        act.sa_flags = SA_RESTART;
        sigemptyset(&act.sa_mask);
        sigaction(sig, &act, nullptr);
    }
}

int interruption() {
    return pendingSignal;
}

void endByInterruption() {
    const int sig = pendingSignal != 0 ? pendingSignal : SIGTERM;
    removeAll();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
    // Reached only if the raised signal did not end the process, for instance because it is
    // blocked; SIGTERM (15) then gives 143. _Exit skips the atExit handler, whose work is already
    // done above.
    std::_Exit(128 + sig);
}

bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    const bool hasA = stat(a.c_str(), &sa) == 0, hasB = stat(b.c_str(), &sb) == 0;
    if (hasA != hasB) return false;
    if (hasA) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    // Neither is there yet: the same name in the same folder.
    if (baseOf(a) != baseOf(b)) return false;
    // With both folders present their inodes decide, so "h.csv" and "./h.csv" match. Otherwise the
    // folder names are compared as text.
    const bool dirA = stat(directoryOf(a).c_str(), &sa) == 0;
    const bool dirB = stat(directoryOf(b).c_str(), &sb) == 0;
    if (dirA && dirB) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return directoryOf(a) == directoryOf(b);
}

}  // namespace gasbox::cli
