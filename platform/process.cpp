/*
 * Starts and ends the process around one shared ProcessState. startMachine reads the settings
 * first, because language, heap, adapter and display are all set from them, then installs the host
 * and last of all starts a playback. A failure on the way goes through startFailure to
 * exitProcess, so both ends share one exit path.
 */
#include "platform/process.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/files.h"
#include "platform/heap.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/language.h"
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
    // A new start makes the host's shutdown duties due again.
    process.ending = false;

    Settings s;
    std::string error;
    if (!readSettings(s, error)) startFailure(error);
    setSettings(s);
    setLanguage(s.language);
    setHeapSize(s.heap);
    resetMachine(s.adapter);
    clearKeyboard();

    std::unique_ptr<Host> h = makeHost(s.display, error);
    if (!h) startFailure(error);
    installHost(std::move(h));

    if (!s.playback.empty()) {
        std::string data;
        if (!readWholeFile(s.playback, data))
            startFailure("GASBOX_PLAYBACK=" + s.playback + ": the recording cannot be read");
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
    // The function is noreturn, so a handler has to leave by throwing; one that comes back ends in
    // abort.
    if (process.exitHandler) {
        process.exitHandler(code);
        std::fprintf(stderr, "exitProcess: the exit handler returned\n");
        std::abort();
    }
    // The flag is set before shutdown runs, so an exitProcess call from inside shutdown skips this
    // block and goes straight to the exit.
    if (!process.ending) {
        process.ending = true;
        host().shutdown(code);
        // A failed snapshot turns success into code 2, but a code that already reports an error is
        // kept.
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
