#pragma once
// The program's process: its command line and its end.

#include <functional>
#include <string>

namespace platform {

// The command line as the program sees it: the words after the program name.
void setCommandLine(int argc, char** argv);
int argumentCount();
std::string argument(int index);  // 1-based, "" beyond the count

// Ends the process through the machine's port (which does the host's last duties).
[[noreturn]] void exitProcess(int code);

// Tests: run this instead of ending the process. It must not return (throw instead).
// Kept across resetMachine, like the port.
void setExitHandler(std::function<void(int)> handler);

}  // namespace platform
