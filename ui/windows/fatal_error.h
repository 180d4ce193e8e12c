#pragma once
// The one way out for a condition the program cannot continue from.

#include "platform/pstring.h"

namespace gasbox {

// Leaves graphics, writes "ОШИБКА: " and the message on the console, ends with code 10.
[[noreturn]] void fatalError(const platform::PString& message);

}  // namespace gasbox
