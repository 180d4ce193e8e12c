/*
 * Keeps the words after the program name in the current machine's argument list and returns them
 * by 1-based position.
 */
#include "platform/machine/process.h"

#include <cstdio>
#include <cstdlib>

#include "platform/machine/machine.h"

namespace platform {

void setCommandLine(int argc, char** argv) {
    std::vector<std::string>& args = machine().arguments;
    args.clear();
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
}

int argumentCount() {
    return static_cast<int>(machine().arguments.size());
}

std::string argument(int index) {
    // Position 1 is element 0; with two words, 0 and 3 give "".
    if (index < 1 || index > argumentCount()) return "";
    return machine().arguments[static_cast<std::size_t>(index - 1)];
}

}  // namespace platform
