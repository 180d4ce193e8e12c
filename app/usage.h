#pragma once
// What `gasbox --help` and `gasbox --version` print: the only first words that are not a
// display-mode word.

#include <string_view>

#include "platform/machine/language.h"

namespace gasbox {

// Whether the first word asks for the usage or the version; prints it then (stdout), with
// the settings' lines given.
bool printInformation(int argc, char** argv, platform::Language language,
                      std::string_view settingsHelp);

}  // namespace gasbox
