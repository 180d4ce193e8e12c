#pragma once
// The text console: the program's code page 866 texts, shown in the terminal's encoding.

#include <functional>
#include <string>
#include <string_view>

#include "platform/base/pstring.h"

namespace platform {

void consoleWrite(const PString& text);
void consoleWriteLine(const PString& text);
// A line that is already host text (UTF-8), such as a message naming a file of the host.
void consoleWriteUtf8Line(std::string_view utf8);
// A UTF-8 line on stderr, in the terminal's encoding (the console stays on stdout).
void consoleErrorLine(std::string_view utf8);

// A UTF-8 text as the terminal shows it (its encoding), for a line written later by a plain
// write(2) where nothing else may be called (a handler that ends the process).
std::string terminalText(std::string_view utf8);

// Tests: receive the converted text instead of the terminal (nullptr: back to stdout).
void setConsoleSink(std::function<void(std::string_view)> sink);

}  // namespace platform
