#pragma once
// The language of the program's own texts. Russian is the program's; English is for those who
// do not read it. Both texts of a message stand side by side where it is said.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/pstring.h"

namespace platform {

enum class Language : uint8_t { RU, EN };

Language language();
void setLanguage(Language l);

// The text of the language in force; both are UTF-8.
std::string_view localText(std::string_view ru, std::string_view en);
// The same as the program's code page 866 string.
PString localCp866(std::string_view ru, std::string_view en);

// One more line after the program's own, telling the user what to do: on stderr, in the
// terminal's encoding, after "gasbox: ".
void hintLine(std::string_view ru, std::string_view en);

}  // namespace platform
