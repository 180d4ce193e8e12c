/*
 * Keeps one language for the whole program and picks the Russian or English text at each call, so
 * setLanguage affects only what is asked for afterwards.
 */
#include "platform/language.h"

#include "platform/console.h"

namespace platform {

namespace {

Language current = Language::RU;

}  // namespace

Language language() {
    return current;
}

void setLanguage(Language l) {
    current = l;
}

std::string_view localText(std::string_view ru, std::string_view en) {
    return current == Language::EN ? en : ru;
}

PString localCp866(std::string_view ru, std::string_view en) {
    return cp866(localText(ru, en));
}

void hintLine(std::string_view ru, std::string_view en) {
    consoleErrorLine("gasbox: " + std::string(localText(ru, en)));
}

}  // namespace platform
