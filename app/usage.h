#pragma once
// What `gasbox --help` and `gasbox --version` print: the only first words that are not a
// display-mode word.

#include "platform/machine/language.h"

namespace gasbox {

// Whether the first word asks for the usage or the version; prints it then (stdout).
bool printInformation(int argc, char** argv, platform::Language language);

}  // namespace gasbox
