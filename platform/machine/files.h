#pragma once
// Files as the old run time gave them: every failure stops the program with its error number.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/result.h"

struct stat;

namespace platform {

// Run-time error numbers used as exit codes.
inline constexpr uint16_t RT_FILE_NOT_FOUND = 2;
inline constexpr uint16_t RT_PATH_NOT_FOUND = 3;
inline constexpr uint16_t RT_TOO_MANY_FILES = 4;
inline constexpr uint16_t RT_ACCESS_DENIED = 5;
inline constexpr uint16_t RT_READ_PAST_END = 100;
inline constexpr uint16_t RT_DISK_WRITE = 101;
inline constexpr uint16_t RT_FILE_NOT_OPEN = 103;
inline constexpr uint16_t RT_HEAP_OVERFLOW = 203;

// Writes "Runtime error N at P." on the console and ends the process with exit code N.
// P says where: the operation and the file. A hint, when given, follows on stderr: what the
// user can do about it (see hintLine).
[[noreturn]] void runtimeError(uint16_t number, std::string_view where, std::string_view hint = {});

bool fileExists(const std::string& path);
// Reads exactly size bytes from the start of the file (a longer file is fine).
// Missing or unopenable: error 2 (or the matching number); shorter: error 100.
void readFileStart(const std::string& path, uint8_t* buffer, std::size_t size,
                   std::string_view hint = {});

// A binary file opened for writing, truncated. Writes go straight to the operating system.
class OutputFile {
  public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();  // closes quietly if still open (the process is ending)

    // A regular file in the place named, never through a link: anything else there is
    // refused as a file that cannot be created (run-time error). The hint goes with that
    // failure and with every later one of the file.
    void create(const std::string& path, std::string_view hint = {});
    void write(const void* data, std::size_t n);  // failure: run-time error
    void close();                                 // failure: run-time error
    bool isOpen() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
    std::string path_;
    std::string hint_;
};

// The process holding the exclusive lock (flock) of this file, 0 when none is found.
long lockHolder(const struct stat& st);

// The file an OutputFile is writing now, as an absolute path ("" when none is open): the
// window's title shows a running recording.
const std::string& fileBeingWritten();

// Directory of the running executable ("" when unknown).
std::string executableDirectory();
// Reads a whole regular file of at most maxSize bytes for the host's own use (playback);
// refused with the reason when it cannot be read, is no regular file or is larger.
Result<std::string> readRegularFile(const std::string& path, std::size_t maxSize);

}  // namespace platform
