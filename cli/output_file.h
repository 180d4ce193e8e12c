#pragma once
// Files gasbox-sim leaves behind appear whole or not at all: each is written under a temporary
// name in its own folder, synced and renamed over the old one at the end. A failed or killed run
// leaves the old file as it was and takes its temporaries with it.

#include <cstdio>
#include <string>

#include "platform/base/result.h"

namespace gasbox::cli {

class ReplacingFile {
  public:
    ReplacingFile() = default;
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;
    ~ReplacingFile();

    // Makes the temporary beside `path`, ending in `suffix` (a plot script picks its format by
    // it). A name that is not a regular file (/dev/null, a pipe) is written in place. False,
    // with errno set, when the folder takes no file.
    bool open(const std::string& path, const std::string& suffix = "");
    // Where to write: the temporary, or the name itself when written in place.
    const std::string& writePath() const { return writePath_; }
    // A stream on it (opened on first use); null on failure.
    std::FILE* stream();
    // Syncs the written file and puts it in place. False, with errno set, on failure; the
    // temporary is gone either way.
    bool commit();
    // Removes the temporary, leaving the old file.
    void discard();

  private:
    std::string path_;
    std::string writePath_;
    int fd_ = -1;
    std::FILE* stream_ = nullptr;
    bool inPlace_ = false;
    unsigned mode_ = 0;
};

// A temporary file of its own for data nobody keeps (the plot's CSV without --histograms): made
// in TMPDIR, removed at exit and when a signal ends the run. Refused with the system's reason.
struct ScratchFile {
    std::string path;
    std::FILE* stream = nullptr;
};
platform::Result<ScratchFile> makeScratchFile(const std::string& suffix);
void removeScratchFile(const std::string& path);

// From now on SIGINT and SIGTERM only mark the run as interrupted, so that it ends between
// frames with whole lines written; a second one ends it at once, as before.
void deferInterrupts();
// The signal that came since, or 0.
int interruption();
// Removes the temporaries and ends the program by that signal.
[[noreturn]] void endByInterruption();

// Whether two names reach one file (the same inode, or, for files not there yet, the same name
// in the same folder).
bool sameFile(const std::string& a, const std::string& b);

}  // namespace gasbox::cli
