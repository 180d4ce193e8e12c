#pragma once
// Every code the process can end with.

#include <cstdint>

#include "platform/machine/files.h"

namespace gasbox {

inline constexpr int EXIT_END_KEY = 0;              // End in the command-key poll
inline constexpr int EXIT_GRAPHICS_FAILED = 1;      // graphics cannot start
inline constexpr int EXIT_UNSUPPORTED_ADAPTER = 2;  // the layout refuses the adapter
inline constexpr int EXIT_FATAL_ERROR = 10;         // fatalError

// Failures of platform services end with the run time's error number.
inline constexpr int EXIT_FILE_NOT_FOUND = platform::RT_FILE_NOT_FOUND;  // FONTS.FNT missing
inline constexpr int EXIT_READ_PAST_END = platform::RT_READ_PAST_END;    // FONTS.FNT short
inline constexpr int EXIT_HEAP_OVERFLOW = platform::RT_HEAP_OVERFLOW;    // heap exhausted

}  // namespace gasbox
