#pragma once
// Arrays indexed from 1, as the program indexes its per-disk data and its bins.
// Debug builds check the index; an index outside 1..N is a programming error.

#include <array>
#include <cassert>
#include <cstddef>

namespace platform {

template <typename T, std::size_t N>
class OneBasedArray {
public:
    static constexpr std::size_t SIZE = N;

    T& operator[](std::size_t i) {
        assert(i >= 1 && i <= N);
        return data_[i - 1];
    }
    const T& operator[](std::size_t i) const {
        assert(i >= 1 && i <= N);
        return data_[i - 1];
    }
    void fill(const T& v) { data_.fill(v); }
    T* data() { return data_.data(); }
    const T* data() const { return data_.data(); }

private:
    std::array<T, N> data_{};
};

}  // namespace platform
