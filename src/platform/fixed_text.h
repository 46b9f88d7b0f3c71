#pragma once
// Fixed-capacity, NUL-terminated byte text. Capacity counts the terminator,
// as the record layouts do ("a text of 80 bytes" holds 79 characters).
// Every assignment cuts to capacity, so no field is ever written past its end.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

/// A text field of at most Capacity - 1 bytes plus its terminator.
template <std::size_t Capacity>
class FixedText {
  static_assert(Capacity >= 1, "a text needs room for its terminator");

 public:
  static constexpr std::size_t kMaxLength = Capacity - 1;

  FixedText() = default;
  FixedText(std::string_view text) { assign(text); }  // NOLINT: implicit on purpose
  FixedText(const char* text) { assign(text ? std::string_view(text) : std::string_view()); }

  /// Replaces the text; bytes past capacity, and from an embedded NUL on, are dropped.
  void assign(std::string_view text) {
    std::size_t n = 0;
    while (n < text.size() && n < kMaxLength && text[n] != '\0') ++n;
    if (n > 0) std::memcpy(text_, text.data(), n);
    text_[n] = '\0';
    length_ = static_cast<Length>(n);
  }
  FixedText& operator=(std::string_view text) {
    assign(text);
    return *this;
  }
  FixedText& operator=(const char* text) {
    assign(text ? std::string_view(text) : std::string_view());
    return *this;
  }

  void clear() {
    text_[0] = '\0';
    length_ = 0;
  }

  /// Appends one byte; returns false (and changes nothing) when full or for a NUL.
  bool push_back(char c) {
    if (length_ >= kMaxLength || c == '\0') return false;
    text_[length_++] = c;
    text_[length_] = '\0';
    return true;
  }
  /// Appends as much of the text as fits.
  void append(std::string_view text) {
    for (char c : text) {
      if (!push_back(c)) break;
    }
  }

  const char* c_str() const { return text_; }
  std::string_view view() const { return std::string_view(text_, length_); }
  std::string str() const { return std::string(text_, length_); }
  std::size_t size() const { return length_; }
  bool empty() const { return length_ == 0; }
  bool full() const { return length_ == kMaxLength; }
  char operator[](std::size_t i) const { return i < length_ ? text_[i] : '\0'; }
  char back() const { return length_ ? text_[length_ - 1] : '\0'; }

  friend bool operator==(const FixedText& a, std::string_view b) { return a.view() == b; }
  template <std::size_t Other>
  friend bool operator==(const FixedText& a, const FixedText<Other>& b) {
    return a.view() == b.view();
  }

 private:
  // The length in as few bytes as the capacity needs: the rows of a hub's
  // table hold three texts each, 65,536 times over.
  using Length = std::conditional_t<(Capacity <= 256), std::uint8_t, std::size_t>;
  char text_[Capacity] = {};
  Length length_ = 0;
};
