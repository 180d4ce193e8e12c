#pragma once
// Print Screen's files: gasbox-NNNN.png, numbered from 1.

#include <string>

#include "platform/base/result.h"
#include "platform/machine/scan_out.h"

namespace platform {

inline constexpr int MAX_SCREENSHOTS = 9999;

// The first number from 1 that names no file in dir; "" when all are taken.
std::string nextScreenshotName(const std::string& dir);

// Writes the picture to the first free gasbox-NNNN.png of dir and gives its path. The name is
// claimed by creating it anew (never through a link, never one another program took meanwhile:
// the next number is taken then), and the picture replaces the empty file whole. Refused with
// the reason (after the path, when one was claimed), and nothing written, when it fails or
// every number is taken.
Result<std::string> saveScreenshot(const IndexedFrame& frame, const std::string& dir);

}  // namespace platform
