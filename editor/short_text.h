// A short text in a fixed buffer: a file name, a message, a row of the status line. What
// does not fit is cut, which the rows it is shown in would do anyway.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace editor {

// `count` characters of `text` from `from` on, or fewer where it ends: string_view's own
// substr checks its start with an exception, which the real-mode build has not.
constexpr std::string_view part_of(std::string_view text, std::size_t from,
                                   std::size_t count = std::string_view::npos) {
  if (from > text.size()) from = text.size();
  const std::size_t left = text.size() - from;
  return {text.data() + from, count < left ? count : left};
}

class ShortText {
 public:
  static constexpr std::size_t kCapacity = 160;

  ShortText() = default;
  explicit ShortText(std::string_view text) { append(text); }

  std::string_view view() const { return {chars_.data(), length_}; }
  std::size_t size() const { return length_; }
  bool empty() const { return length_ == 0; }
  void clear() { length_ = 0; }

  ShortText& append(std::string_view text) {
    for (char c : text) append(c);
    return *this;
  }
  ShortText& append(char c) {
    if (length_ < kCapacity) chars_[length_++] = c;
    return *this;
  }
  ShortText& append_number(uint32_t n) {
    std::array<char, 10> digits{};
    std::size_t count = 0;
    do {
      digits[count++] = static_cast<char>('0' + n % 10);
      n /= 10;
    } while (n != 0);
    while (count > 0) append(digits[--count]);
    return *this;
  }
  void remove_last() {
    if (length_ > 0) --length_;
  }

 private:
  std::array<char, kCapacity> chars_{};
  std::size_t length_ = 0;
};

}  // namespace editor
