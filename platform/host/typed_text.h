#pragma once
// Typed text as the program's keys: each character converted to code page 866, as the old
// keyboard gave it. Every host that receives text (not key codes) from its system uses this.

#include <string_view>
#include <vector>

#include "platform/machine/keyboard.h"

namespace platform {

// Text typed (UTF-8) as code page 866 characters; characters that code page lacks, and control
// characters, are dropped.
void keysFromTypedText(std::string_view utf8, std::vector<KeyCode>& out);

// One typed character by its Unicode code point, through the same conversion.
void keysFromTypedChar(char32_t codePoint, std::vector<KeyCode>& out);

}  // namespace platform
