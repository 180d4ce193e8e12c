#pragma once
// What a function needs of its caller, stated where it is needed. The checked builds (Debug and
// the sanitizer build define GASBOX_CHECKED) stop there with a message; Release does not check.

#ifdef GASBOX_CHECKED
#include <cstdio>
#include <cstdlib>
#endif

namespace gasbox {

#ifdef GASBOX_CHECKED
[[noreturn]] inline void preconditionFailed(const char* what, const char* file, int line) {
    std::fprintf(stderr, "gasbox: %s:%d: needs %s\n", file, line, what);
    std::abort();
}
#define GASBOX_EXPECTS(cond) \
    ((cond) ? static_cast<void>(0) : ::gasbox::preconditionFailed(#cond, __FILE__, __LINE__))
#else
// Not evaluated; the names in it still count as used.
#define GASBOX_EXPECTS(cond) static_cast<void>(sizeof(cond))
#endif

}  // namespace gasbox
