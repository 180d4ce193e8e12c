#include "ui/windows/fatal_error.h"

#include "platform/machine/console.h"
#include "platform/machine/graphics.h"
#include "platform/machine/language.h"
#include "platform/machine/process.h"
#include "ui/windows/exit_codes.h"

namespace gasbox {

namespace {

void writeErrorLine(const platform::PString& message) {
    // The text must never land on the graphics screen.
    gfx::closeGraphics();
    platform::PString line = platform::localCp866("ОШИБКА: ", "ERROR: ");
    for (int i = 0; i < message.length(); ++i) line.append(message[i]);
    platform::consoleWriteLine(line);
}

}  // namespace

void fatalError(const platform::PString& message) {
    writeErrorLine(message);
    platform::exitProcess(EXIT_FATAL_ERROR);
}

void fatalError(const platform::PString& message, std::string_view hintRu,
                std::string_view hintEn) {
    writeErrorLine(message);
    platform::hintLine(hintRu, hintEn);
    platform::exitProcess(EXIT_FATAL_ERROR);
}

}  // namespace gasbox
