/*
 * Looks after what surrounds a run: the standard descriptors, a progress line on standard error,
 * and the child process that draws the plots. guardStandardStreams has to run before any file is
 * opened, because it fills gaps in descriptors 0 to 2. Progress redraws one line in place and
 * erases it at the end. findPlotter settles on an interpreter and a script path, and runProgram
 * starts a command and waits for it, folding its end into one number.
 */
#include "cli/run_io.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace gasbox::cli {

namespace {

bool executable(const std::string& path) {
    return access(path.c_str(), X_OK) == 0;
}
bool readable(const std::string& path) {
    return access(path.c_str(), R_OK) == 0;
}

// A bare name gives ".", and a file directly under the root gives an empty string, which still
// works because callers append "/" and a name.
std::string directoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Where this program lives: /proc/self/exe, else argv[0].
std::string programDirectory(const std::string& programPath) {
    char buf[4096];
    // readlink writes no terminator, so one byte of the buffer is held back for it.
    const ssize_t len = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (len > 0) {
        buf[len] = '\0';
        return directoryOf(buf);
    }
    return directoryOf(programPath);
}

void clockText(char* out, size_t size, double seconds) {
    // Rounds to the nearest second before splitting: 59.6 becomes 60 and prints 1:00, 3725.4
    // prints 1:02:05.
    const long s = static_cast<long>(seconds + 0.5);
    if (s >= 3600)
        std::snprintf(out, size, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    else
        std::snprintf(out, size, "%ld:%02ld", s / 60, s % 60);
}

}  // namespace

bool guardStandardStreams() {
    bool stdoutClosed = false;
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1) continue;
        if (fd == 1) stdoutClosed = true;
        const int null = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        // open returns the lowest free number, usually fd itself; that descriptor must then stay
        // open.
        if (null >= 0 && null != fd) {
            dup2(null, fd);
            close(null);
        }
    }
    return stdoutClosed;
}

bool stderrIsTerminal() {
    const char* term = std::getenv("TERM");
    return isatty(2) == 1 && !(term != nullptr && std::strcmp(term, "dumb") == 0);
}

Progress::Progress(bool enabled, long frames)
    : enabled_(enabled), frames_(frames), start_(Clock::now()), next_(start_) {
    // Short runs end before a line would be worth showing.
    next_ += std::chrono::milliseconds(500);
}

Progress::~Progress() {
    finish();
}

void Progress::update(long frame, uint64_t events) {
    if (!enabled_) return;
    const Clock::time_point now = Clock::now();
    if (now < next_) return;
    next_ = now + std::chrono::milliseconds(250);
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    const double rate = elapsed > 0 ? static_cast<double>(events) / elapsed : 0.0;
    // Assumes the remaining frames cost the mean of those done: 25 of 100 frames in 10 s leaves 10
    // * 75 / 25 = 30 s.
    const double left =
        frame > 0 ? elapsed * static_cast<double>(frames_ - frame) / static_cast<double>(frame)
                  : 0.0;
    char clock[32];
    clockText(clock, sizeof clock, left);
    std::fprintf(stderr, "\rgasbox-sim: frame %ld of %ld, %.3g million events/s, %s left\033[K",
                 frame, frames_, rate / 1e6, clock);
    std::fflush(stderr);
    shown_ = true;
}

void Progress::finish() {
    // Makes a second call harmless, so the destructor can follow an explicit finish.
    if (!shown_) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    shown_ = false;
}

platform::Result<Plotter> findPlotter(const std::string& programPath) {
    Plotter plotter;
    // Debian's own Python first: its matplotlib is the one the project's setup installs.
    plotter.python = executable("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    const std::string name = "plot_histograms.py";
    const std::string here = programDirectory(programPath);
    std::vector<std::string> places = {here + "/" + name};
#ifdef GASBOX_PLOT_FROM_EXE
    places.push_back(here + "/" + GASBOX_PLOT_FROM_EXE + "/" + name);
#endif
#ifdef GASBOX_PLOT_DATA_DIR
    places.push_back(std::string(GASBOX_PLOT_DATA_DIR) + "/" + name);
#endif
#ifdef GASBOX_PLOT_SOURCE_DIR
    places.push_back(std::string(GASBOX_PLOT_SOURCE_DIR) + "/" + name);
#endif
    // The first readable candidate wins, so a script beside the program overrides the directories
    // set at build time.
    for (const std::string& p : places) {
        if (readable(p)) {
            plotter.script = p;
            return plotter;
        }
    }
    return platform::refuse("the plot script " + name +
                            " is neither beside gasbox-sim nor installed");
}

int runProgram(const std::vector<std::string>& argv) {
    // Text still buffered here has to come out ahead of the child's own output.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        dup2(2, 1);
        execvp(args[0], args.data());
        // Reached only when execvp fails, and the caller then gets 127. _exit skips the exit
        // handlers and stream buffers inherited from the parent.
        _exit(127);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

}  // namespace gasbox::cli
