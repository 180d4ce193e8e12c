#include "platform/process.h"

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

[[noreturn]] void startFailure(const std::string& message) {
    std::fprintf(stderr, "gasbox: %s\n", message.c_str());
    exitProcess(EXIT_BAD_SETTING);
}

}  // namespace

void startMachine(int argc, char** argv) {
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
        if (path.empty() || !readWholeFile(path, data)) {
            startFailure("GASBOX_PLAYBACK=" + s.playback + ": the recording cannot be read" +
                         (bareName ? " (looked in " + describeDataDirectories() + ")" : ""));
        }
        if (!startPlayback(reinterpret_cast<const uint8_t*>(data.data()), data.size(), &error))
            startFailure("GASBOX_PLAYBACK=" + s.playback + ": " + error);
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
