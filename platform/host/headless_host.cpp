#include "platform/host/headless_host.h"

#include <chrono>
#include <thread>

namespace platform {

Result<void> HeadlessHost::openDisplay(int, int, double) {
    return {};
}

void HeadlessHost::sleepMs(int ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

double HeadlessHost::nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void HeadlessHost::shutdown(int) {
    writeSnapshot();
}

std::unique_ptr<Host> makeHeadlessHost() {
    return std::make_unique<HeadlessHost>();
}

}  // namespace platform
