#pragma once
// Process start and end, and the command line as the program sees it.

#include <cstddef>
#include <functional>
#include <string>

namespace platform {

// The exit code of a bad setting (and of a snapshot that could not be written).
inline constexpr int EXIT_BAD_SETTING = 2;
// No recording of keys comes near this; a larger "recording" is refused unread.
inline constexpr std::size_t MAX_RECORDING_BYTES = 64u << 20;

// Called first by main: keeps the command line, reads the environment settings, sets up the
// emulated machine and the host. Bad settings end the process with a message and code 2.
void startMachine(int argc, char** argv);

int argumentCount();               // arguments after the program name
std::string argument(int index);  // 1-based, "" beyond the count

// Ends the process: the host's last duties (snapshot, window closed), then exit with code.
[[noreturn]] void exitProcess(int code);

// Tests: run this instead of ending the process. It must not return (throw instead).
void setExitHandler(std::function<void(int)> handler);

}  // namespace platform
