#pragma once
#include "platform/base/checks.h"  // IWYU pragma: export
