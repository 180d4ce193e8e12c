#pragma once
// The end of the process turned into an exception, so a test can see the exit code of a path
// that ends the program and go on.

namespace gasbox::test {

struct ProcessExit {
    int code;
};

// Runs f, which must end the process; gives the exit code (-1 if it returned).
template <typename F>
int exitCodeOf(F&& f) {
    try {
        f();
    } catch (const ProcessExit& e) {
        return e.code;
    }
    return -1;
}

}  // namespace gasbox::test
