#pragma once
// The text console: the program's code page 866 texts, shown in the terminal's encoding.

#include <functional>
#include <string_view>

#include "platform/pstring.h"

namespace platform {

void consoleWrite(const PString& text);
void consoleWriteLine(const PString& text);

// Tests: receive the converted text instead of the terminal (nullptr: back to stdout).
void setConsoleSink(std::function<void(std::string_view)> sink);

}  // namespace platform
