#pragma once
// The one way out for a condition the program cannot continue from.

#include <string_view>

#include "platform/base/pstring.h"

namespace gasbox {

// Leaves graphics, writes "ОШИБКА: " ("ERROR: " in English) and the message on the console,
// ends with code 10.
[[noreturn]] void fatalError(const platform::PString& message);
// The same, then a line on stderr that tells the user what to do (Russian, English).
[[noreturn]] void fatalError(const platform::PString& message, std::string_view hintRu,
                             std::string_view hintEn);

}  // namespace gasbox
