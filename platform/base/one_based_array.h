#pragma once
// Arrays indexed from 1, as the program indexes its per-disk data and its bins.
// An index outside 1..N is a programming error. The checked builds (Debug and the sanitizer
// build define GASBOX_CHECKED) stop the program there with a message; Release does not check.

#include <array>
#include <cstddef>
#ifdef GASBOX_CHECKED
#include <cstdio>
#include <cstdlib>
#endif

namespace platform {

#ifdef GASBOX_CHECKED
[[noreturn]] inline void indexOutOfRange(std::size_t i, std::size_t n) {
    std::fprintf(stderr, "gasbox: index %zu outside the array's 1..%zu\n", i, n);
    std::abort();
}
#endif

template <typename T, std::size_t N>
class OneBasedArray {
  public:
    static constexpr std::size_t SIZE = N;

    T& operator[](std::size_t i) {
        check(i);
        return data_[i - 1];
    }
    const T& operator[](std::size_t i) const {
        check(i);
        return data_[i - 1];
    }
    void fill(const T& v) { data_.fill(v); }
    T* data() { return data_.data(); }
    const T* data() const { return data_.data(); }

  private:
    static void check([[maybe_unused]] std::size_t i) {
#ifdef GASBOX_CHECKED
        if (i < 1 || i > N) indexOutOfRange(i, N);
#endif
    }

    std::array<T, N> data_{};
};

}  // namespace platform
