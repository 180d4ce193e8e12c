#include "ui/windows/fatal_error.h"

#include "platform/machine/console.h"
#include "platform/machine/graphics.h"
#include "platform/machine/process.h"
#include "ui/windows/exit_codes.h"

namespace gasbox {

void fatalError(const platform::PString& message) {
    // The text must never land on the graphics screen.
    gfx::closeGraphics();
    platform::PString line = platform::cp866("ОШИБКА: ");
    for (int i = 0; i < message.length(); ++i) line.append(message[i]);
    platform::consoleWriteLine(line);
    platform::exitProcess(EXIT_FATAL_ERROR);
}

}  // namespace gasbox
