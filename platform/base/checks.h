#pragma once
// What the code counts on (a caller's promise, a state that cannot happen), stated where it
// counts. The checked builds (Debug and the sanitizer build define GASBOX_CHECKED) stop there
// with a message naming it; Release does not evaluate it, though its names still count as used.

#ifdef GASBOX_CHECKED
#include <cstdio>
#include <cstdlib>

namespace gasbox {
[[noreturn]] inline void expectationFailed(const char* what, const char* file, int line) {
    std::fprintf(stderr, "gasbox: %s:%d: expected %s\n", file, line, what);
    std::abort();
}
}  // namespace gasbox

#define GASBOX_EXPECT(condition)        \
    ((condition) ? static_cast<void>(0) \
                 : ::gasbox::expectationFailed(#condition, __FILE__, __LINE__))
#else
#define GASBOX_EXPECT(condition) static_cast<void>(sizeof(!(condition)))
#endif
