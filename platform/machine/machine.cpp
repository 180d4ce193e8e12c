#include "platform/machine/machine.h"

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "platform/machine/keyboard.h"
#include "platform/machine/process.h"

namespace platform {

namespace {

// The current machine and what connects it to the world; a reset replaces only the machine.
struct Current {
    std::unique_ptr<Machine> machine = std::make_unique<Machine>(Adapter::VGA);
    MachinePort* port = nullptr;
    StandalonePort standalone;
    std::function<void(int)> exitHandler;
    ConsoleSink consoleSink;
};

Current& current() {
    static Current c;
    return c;
}

}  // namespace

Machine* detail::currentMachine = current().machine.get();

void StandalonePort::keyTestEmpty(bool, bool blocking) {
    if (blocking && !playbackActive()) {
        std::fprintf(stderr, "readChar: no key can ever come\n");
        std::abort();
    }
}

void StandalonePort::endProcess(int code) {
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(code);
}

void resetMachine(Adapter adapter) {
    Current& c = current();
    c.machine = std::make_unique<Machine>(adapter);
    detail::currentMachine = c.machine.get();
}

void connectMachine(MachinePort* port) {
    current().port = port;
}

ConsoleSink& consoleSink() {
    return current().consoleSink;
}

MachinePort& machinePort() {
    Current& c = current();
    return c.port ? *c.port : c.standalone;
}

void endOfFrame() {
    ++machine().frames;
    machinePort().frameDone();
}

uint64_t framesDone() {
    return machine().frames;
}

bool frameWorkWanted() {
    return machinePort().wantsWorkInFrame();
}

void frameWorkGoesOn() {
    machinePort().workInFrame();
}

void exitProcess(int code) {
    if (const auto& handler = current().exitHandler) {
        handler(code);
        std::fprintf(stderr, "exitProcess: the exit handler returned\n");
        std::abort();
    }
    machinePort().endProcess(code);
    std::abort();  // unreachable: no port's end returns
}

void setExitHandler(std::function<void(int)> handler) {
    current().exitHandler = std::move(handler);
}

}  // namespace platform
