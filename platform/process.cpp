#include "platform/process.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/data_files.h"
#include "platform/files.h"
#include "platform/heap.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/settings.h"
#include "platform/video.h"

namespace platform {

namespace {

struct ProcessState {
    std::vector<std::string> arguments;
    std::function<void(int)> exitHandler;
    bool ending = false;  // the host's last duties run once
};

ProcessState process;

// Ctrl-C and SIGTERM end the program at once, wherever it is (a long frame, an editor's key
// wait, a click), with the conventional code. Every record of a recording is one write, so
// what was recorded so far stays whole. A reader that went away (SIGPIPE) is no reason to end:
// the write fails and the program's own exit code stands.
extern "C" void endBySignal(int sig) {
    ::_exit(128 + sig);
}

void endOnSignals() {
#ifndef __EMSCRIPTEN__
    struct sigaction action {};
    action.sa_handler = endBySignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

[[noreturn]] void startFailure(const std::string& message) {
    std::fprintf(stderr, "gasbox: %s\n", message.c_str());
    exitProcess(EXIT_BAD_SETTING);
}

}  // namespace

void startMachine(int argc, char** argv) {
    endOnSignals();
    process.arguments.clear();
    for (int i = 1; i < argc; ++i) process.arguments.emplace_back(argv[i]);
    process.ending = false;

    Settings s;
    std::string error;
    if (!readSettings(s, error)) startFailure(error);
    setSettings(s);
    setHeapSize(s.heap);
    resetMachine(s.adapter);
    clearKeyboard();

    std::unique_ptr<Host> h = makeHost(s.display, error);
    if (!h) startFailure(error);
    installHost(std::move(h));

    if (!s.playback.empty()) {
        // A bare name is also looked for where the data lives, so the shipped demos play
        // from any directory: GASBOX_PLAYBACK=maxwell.dem.
        const bool bareName = s.playback.find('/') == std::string::npos;
        std::string path = s.playback;
        if (bareName && !fileExists(path)) path = findDataFile(s.playback);
        std::string data;
        error.clear();
        if (path.empty())
            error = "no such file; looked in " + describeDataDirectories();
        else if (!readRegularFile(path, MAX_RECORDING_BYTES, data, error) && bareName)
            error += "; looked in " + describeDataDirectories();
        if (!error.empty())
            startFailure("GASBOX_PLAYBACK=" + s.playback + ": the recording cannot be read (" +
                         error +
                         "); a recording of keys is a regular file of 6-byte records, as "
                         "UNKNOWN.DEM, of at most 64 MiB");
        std::size_t torn =
            startPlayback(reinterpret_cast<const uint8_t*>(data.data()), data.size());
        if (torn != 0)
            std::fprintf(stderr,
                         "gasbox: GASBOX_PLAYBACK=%s: the last %zu bytes are a record cut short; "
                         "the %zu whole records before them are replayed\n",
                         s.playback.c_str(), torn, data.size() / 6);
    }
}

int argumentCount() {
    return static_cast<int>(process.arguments.size());
}

std::string argument(int index) {
    if (index < 1 || index > argumentCount()) return "";
    return process.arguments[static_cast<std::size_t>(index - 1)];
}

void exitProcess(int code) {
    if (process.exitHandler) {
        process.exitHandler(code);
        std::fprintf(stderr, "exitProcess: the exit handler returned\n");
        std::abort();
    }
    if (!process.ending) {
        process.ending = true;
        host().shutdown(code);
        if (code == 0 && snapshotFailed()) code = EXIT_BAD_SETTING;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(code);
}

void setExitHandler(std::function<void(int)> handler) {
    process.exitHandler = std::move(handler);
}

}  // namespace platform
