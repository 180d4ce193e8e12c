#pragma once
// States the gas can never be in. The checked builds (Debug and the sanitizer build define
// GASBOX_CHECKED) stop there with a message; Release does not look.

#ifdef GASBOX_CHECKED
#include <cstdio>
#include <cstdlib>

namespace gasbox {
[[noreturn]] inline void impossibleState(const char* what, const char* file, int line) {
    std::fprintf(stderr, "gasbox: impossible state at %s:%d: %s\n", file, line, what);
    std::abort();
}
}  // namespace gasbox

#define GASBOX_EXPECT(condition) \
    ((condition) ? static_cast<void>(0) : ::gasbox::impossibleState(#condition, __FILE__, __LINE__))
#else
#define GASBOX_EXPECT(condition) static_cast<void>(0)
#endif
