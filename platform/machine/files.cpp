/*
 * Reads and writes files through plain POSIX calls and turns errno values into run-time error
 * numbers. A failure in readFileStart, or in the create, write or close of an OutputFile, ends the
 * process through runtimeError, while readRegularFile hands a refusal back to its caller. An
 * OutputFile goes through create, write and close; create takes an exclusive lock that lasts as
 * long as the descriptor. The file being written is also recorded in the machine's writing state,
 * which create sets, close and the destructor clear, and fileBeingWritten reads.
 */
#include "platform/machine/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/machine/console.h"
#include "platform/machine/language.h"
#include "platform/machine/machine.h"
#include "platform/machine/process.h"

namespace platform {

namespace {

enum class Op { Open, Read, Create, Write, Close };

// The old run time's number for what the operating system said.
uint16_t errorNumber(int err, Op op) {
    switch (err) {
        case ENOENT:
            // Create passes O_CREAT, so ENOENT there means a missing directory, not a missing
            // file: opening an absent file gives 2, creating one in an absent folder gives 3.
            return op == Op::Open ? RT_FILE_NOT_FOUND : RT_PATH_NOT_FOUND;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return RT_PATH_NOT_FOUND;
        case EMFILE:
        case ENFILE:
            return RT_TOO_MANY_FILES;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
        case ETXTBSY:
            return RT_ACCESS_DENIED;
        case EBADF:
            return RT_FILE_NOT_OPEN;
        case ENOSPC:
        case EIO:
        case EFBIG:
        case EDQUOT:
            return op == Op::Read ? RT_READ_PAST_END : RT_DISK_WRITE;
        default:
            // An errno not listed above is judged by the operation alone: EINVAL gives 100 from a
            // read and 101 from a write.
            return (op == Op::Open || op == Op::Read) ? RT_READ_PAST_END : RT_DISK_WRITE;
    }
}

Machine::Writing& writingState() {
    return machine().writing;
}

// Joins a relative path to the working directory: "a.txt" in "/home" gives "/home/a.txt", and in
// "/" gives "/a.txt" without a doubled slash. Links and dots are not resolved. When getcwd fails
// the path comes back as it was given.
std::string absolutePath(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    char buf[PATH_MAX + 1];
    if (!::getcwd(buf, sizeof buf)) return path;
    std::string dir(buf);
    return dir == "/" ? "/" + path : dir + "/" + path;
}

}  // namespace

long lockHolder(const struct stat& st) {
    // "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF": the device in hex, then the inode.
    char id[64];
    // The text must match the lock table's field exactly, since it is compared as a string: device
    // 8:1 with inode 5678 gives "08:01:5678".
    std::snprintf(id, sizeof id, "%02x:%02x:%llu", major(st.st_dev), minor(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    // Read with stdio: the stream library would weigh the web page down by a fifth.
    std::FILE* locks = std::fopen("/proc/locks", "r");
    // Without the lock table the holder is simply unknown; create then leaves the process number
    // out of its message.
    if (locks == nullptr) return 0;
    char line[256];
    long holder = 0;
    while (holder == 0 && std::fgets(line, sizeof line, locks) != nullptr) {
        char kind[32], mode[32], access[32], where[64];
        long pid = 0;
        // The skipped first field is not counted, so a full match is 5. A process still waiting
        // for a lock has "->" before the kind, which shifts the fields: %ld then meets a word, the
        // count stops at 3 and the line is passed over.
        if (std::sscanf(line, "%*s %31s %31s %31s %ld %63s", kind, mode, access, &pid, where) ==
                5 &&
            std::strcmp(kind, "FLOCK") == 0 && std::strcmp(where, id) == 0)
            holder = pid;
    }
    std::fclose(locks);
    return holder;
}

const std::string& fileBeingWritten() {
    return writingState().path;
}

void runtimeError(uint16_t number, std::string_view where, std::string_view hint) {
    consoleWriteUtf8Line("Runtime error " + std::to_string(number) + " at " + std::string(where) +
                         ".");
    if (!hint.empty()) consoleErrorLine("gasbox: " + std::string(hint));
    // The function is declared [[noreturn]], and its callers go on without a return after it, so
    // exitProcess must not come back.
    exitProcess(number);
}

bool fileExists(const std::string& path) {
    struct stat st {};
    // stat follows links, so a link to a regular file counts. A directory does not, and a path
    // that cannot be examined for whatever reason reads as absent.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void readFileStart(const std::string& path, uint8_t* buffer, std::size_t size,
                   std::string_view hint) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) runtimeError(errorNumber(errno, Op::Open), "open " + path, hint);
    std::size_t got = 0;
    // One read may deliver less than was asked, so the loop goes on until size bytes are in. With
    // size 0 nothing is read, but the open above must still succeed.
    while (got < size) {
        ssize_t n = ::read(fd, buffer + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Saved first, because close may change errno.
            int err = errno;
            ::close(fd);
            runtimeError(errorNumber(err, Op::Read), "read " + path, hint);
        }
        // End of file before size bytes: a 10-byte file read for 16 stops with error 100 and "(10
        // of 16 bytes)".
        if (n == 0) {
            ::close(fd);
            runtimeError(RT_READ_PAST_END,
                         "read " + path + " (" + std::to_string(got) + " of " +
                             std::to_string(size) + " bytes)",
                         hint);
        }
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

OutputFile::~OutputFile() {
    if (fd_ >= 0) ::close(fd_);
    // The record is cleared only when it belongs to this object; another OutputFile may have set
    // it since.
    if (writingState().file == this) writingState() = Machine::Writing{};
}

void OutputFile::create(const std::string& path, std::string_view hint) {
    // Calling create again on an open object drops the earlier file, and its lock, before the new
    // one is opened.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    path_ = path;
    hint_ = hint;
    // Only a regular file is written: a link is not followed (it could point anywhere) and a
    // fifo or device is not waited on; the file is emptied only once it is known to be one.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        int err = errno;
        // ELOOP is what O_NOFOLLOW gives for a link, and ENXIO what O_NONBLOCK gives for a fifo
        // nobody reads. Both are refusals of the kind of file, so they become 5; errorNumber would
        // make them 3 and 101.
        runtimeError(err == ELOOP || err == ENXIO ? RT_ACCESS_DENIED : errorNumber(err, Op::Create),
                     "create " + path, hint_);
    }
    // A file of more than one name (a hard link) is another file too: it is not emptied.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink > 1) {
        ::close(fd);
        runtimeError(RT_ACCESS_DENIED, "create " + path, hint_);
    }
    // Two programs recording in one folder would write over each other's records.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        // EWOULDBLOCK alone means that someone else holds the lock; other failures keep the
        // caller's hint and their own number.
        if (err != EWOULDBLOCK) runtimeError(errorNumber(err, Op::Create), "create " + path, hint_);
        const long pid = lockHolder(st);
        const std::string who = pid > 0 ? " (" + std::to_string(pid) + ")" : "";
        runtimeError(RT_ACCESS_DENIED, "create " + path,
                     localText("файл " + path + " уже пишет другой процесс" + who +
                                   ": кончите ту запись (Alt-F8) или запустите программу в "
                                   "другом каталоге",
                               path + " is being written by another process" + who +
                                   ": end that recording (Alt-F8) or start this program in "
                                   "another directory"));
    }
    // Emptied only now that the lock is held. With O_TRUNC in the open, a second program would
    // wipe the first one's recording before being refused.
    if (::ftruncate(fd, 0) != 0) {
        int err = errno;
        ::close(fd);
        runtimeError(errorNumber(err, Op::Create), "create " + path, hint_);
    }
    int flags = ::fcntl(fd, F_GETFL);
    // O_NONBLOCK served the open only; the writes that follow are to be ordinary blocking ones.
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    fd_ = fd;
    // Recorded last, once nothing can fail any more. The absolute path is worked out here, so a
    // later change of directory does not alter what fileBeingWritten reports.
    writingState() = {this, absolutePath(path)};
}

void OutputFile::write(const void* data, std::size_t n) {
    if (fd_ < 0)
        runtimeError(RT_FILE_NOT_OPEN, "write " + (path_.empty() ? "(no file)" : path_), hint_);
    const char* p = static_cast<const char*>(data);
    // The system may take only part of the data, so p and n move on by what was accepted. With n
    // of 0 nothing is written, though the file must still be open.
    while (n > 0) {
        ssize_t w = ::write(fd_, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) runtimeError(errorNumber(errno, Op::Write), "write " + path_, hint_);
        // A write that takes nothing and reports no error would repeat for ever, so it counts as a
        // disk error.
        if (w == 0) runtimeError(RT_DISK_WRITE, "write " + path_, hint_);
        p += w;
        n -= static_cast<std::size_t>(w);
    }
}

void OutputFile::close() {
    if (fd_ < 0)
        runtimeError(RT_FILE_NOT_OPEN, "close " + (path_.empty() ? "(no file)" : path_), hint_);
    int fd = fd_;
    // Forgotten before the system call, so the destructor cannot close the same number again,
    // which might by then belong to another file.
    fd_ = -1;
    if (writingState().file == this) writingState() = Machine::Writing{};
    // A delayed write error may first show up here, so the result matters. EINTR is let pass:
    // Linux has already released the descriptor, and a retry could hit someone else's.
    if (::close(fd) != 0 && errno != EINTR)
        runtimeError(errorNumber(errno, Op::Close), "close " + path_, hint_);
}

std::string executableDirectory() {
    char buf[PATH_MAX + 1];
    // readlink adds no terminating zero, so the string below is built from the length n.
    ssize_t n = ::readlink("/proc/self/exe", buf, PATH_MAX);
    if (n <= 0) return "";
    std::string path(buf, static_cast<std::size_t>(n));
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return "";
    // "/opt/app/prog" gives "/opt/app"; "/prog" gives "/" rather than an empty string, which would
    // mean unknown.
    return slash == 0 ? "/" : path.substr(0, slash);
}

Result<std::string> readRegularFile(const std::string& path, std::size_t maxSize) {
    // Never waited on: a fifo or a device opens at once, and is refused below.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return refuse(std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return refuse("not a regular file");
    }
    // The kernel's files look regular but are not stored data: /proc/kmsg would block a read
    // for ever, others never end.
    constexpr long PROC_MAGIC = 0x9fa0, SYSFS_MAGIC = 0x62656572, DEBUGFS_MAGIC = 0x64626720,
                   TRACEFS_MAGIC = 0x74726163;
    struct statfs fs {};
    // If fstatfs itself fails, the file is not refused and reading goes ahead.
    if (::fstatfs(fd, &fs) == 0 && (fs.f_type == PROC_MAGIC || fs.f_type == SYSFS_MAGIC ||
                                    fs.f_type == DEBUGFS_MAGIC || fs.f_type == TRACEFS_MAGIC)) {
        ::close(fd);
        return refuse("a file of the kernel (/proc, /sys), not one of a disk");
    }
    std::string out;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // The reason is taken before close, which could overwrite errno.
            Refusal refusal = refuse(std::strerror(errno));
            ::close(fd);
            return refusal;
        }
        if (n == 0) break;
        // The file may grow while it is read: the bound holds for what is read, not for stat.
        if (out.size() + static_cast<std::size_t>(n) > maxSize) {
            ::close(fd);
            return refuse("larger than " + std::to_string(maxSize) + " bytes");
        }
        // Reached only when the piece fits, so out never exceeds maxSize, and a file of exactly
        // maxSize bytes is accepted. With a limit of 100000, a first piece of 65536 is kept and a
        // second of 40000 is refused.
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return out;
}

}  // namespace platform
