#pragma once
// What a call that may refuse gives back: its value, or the message saying why it was refused
// (a bad option, a file that cannot be written, a start that cannot be made). One type for
// every such call, instead of a value beside a string filled on failure.

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace platform {

struct Refusal {
    std::string message;
};

inline Refusal refuse(std::string message) {
    return Refusal{std::move(message)};
}

template <class T>
class [[nodiscard]] Result {
  public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    // A value that becomes a T (a pointer to a derived class, a string literal).
    template <class U>
    requires(!std::is_same_v<std::remove_cvref_t<U>, T> &&
             !std::is_same_v<std::remove_cvref_t<U>, Refusal> && std::is_convertible_v<U&&, T>)
        Result(U&& value)
        : state_(std::in_place_index<0>, std::forward<U>(value)) {}
    Result(Refusal refusal) : state_(std::in_place_index<1>, std::move(refusal)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    // Why it was refused; only for a result that is not ok().
    const std::string& message() const { return std::get<1>(state_).message; }

  private:
    std::variant<T, Refusal> state_;
};

// A call that gives nothing back but may refuse.
template <>
class [[nodiscard]] Result<void> {
  public:
    Result() = default;
    Result(Refusal refusal) : refused_(true), message_(std::move(refusal.message)) {}

    bool ok() const { return !refused_; }
    explicit operator bool() const { return ok(); }
    const std::string& message() const { return message_; }

  private:
    bool refused_ = false;
    std::string message_;
};

}  // namespace platform
