#include "platform/machine/language.h"

#include "platform/machine/console.h"
#include "platform/machine/machine.h"

namespace platform {

Language language() {
    return machine().language;
}

void setLanguage(Language l) {
    machine().language = l;
}

std::string_view localText(std::string_view ru, std::string_view en) {
    return language() == Language::EN ? en : ru;
}

PString localCp866(std::string_view ru, std::string_view en) {
    return cp866(localText(ru, en));
}

void hintLine(std::string_view ru, std::string_view en) {
    consoleErrorLine("gasbox: " + std::string(localText(ru, en)));
}

}  // namespace platform
