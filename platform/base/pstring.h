#pragma once
// The program's string: at most 255 bytes of code page 866 with their length.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class PString {
  public:
    static constexpr int MAX_LENGTH = 255;

    PString() = default;
    // Bytes taken as they are (already code page 866); cut to 255.
    explicit PString(std::string_view cp866Bytes);

    int length() const { return len_; }
    void setLength(int n);  // clamped to 0..255; new bytes are whatever the buffer held
    bool empty() const { return len_ == 0; }

    // 0-based access to the characters.
    uint8_t& operator[](int i) { return chars_[static_cast<std::size_t>(i)]; }
    uint8_t operator[](int i) const { return chars_[static_cast<std::size_t>(i)]; }

    void append(uint8_t c);             // ignored at 255
    void insert(int index, uint8_t c);  // before index (0-based); the 256th byte falls off
    void erase(int index);              // 0-based
    PString substr(int index, int count) const;

    std::string_view bytes() const {
        return {reinterpret_cast<const char*>(chars_.data()), static_cast<std::size_t>(len_)};
    }
    bool operator==(const PString& o) const { return bytes() == o.bytes(); }

  private:
    uint8_t len_ = 0;
    std::array<uint8_t, MAX_LENGTH> chars_{};
};

// The one place where text changes encoding: source files are UTF-8, the program's texts
// are code page 866. Characters outside code page 866 become '?'.
PString cp866(std::string_view utf8);
std::string cp866ToUtf8(std::string_view cp866Bytes);
// The UTF-8 bytes of one code point, appended to out (the one UTF-8 encoder of the program).
void appendUtf8(std::string& out, char32_t u);
inline std::string toUtf8(const PString& s) {
    return cp866ToUtf8(s.bytes());
}

}  // namespace platform
