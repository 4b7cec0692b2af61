/*
 * Turns the bytes of a text file into a fixed-size table. feed cuts the stream into lines and
 * takes pieces of any size, because the half-read line, a CR waiting for its LF and the line count
 * live in the reader; end_line hands the value part of each line to translation_value. The first
 * bad line stops the reading. finish comes last: it closes a line still open and then decides
 * whether the table is complete.
 */
#include "config/translate_table_file.h"

#include <cstdint>

namespace config {

namespace {
constexpr uint8_t kCr = 0x0D;
constexpr uint8_t kLf = 0x0A;
constexpr uint8_t kEndOfText = 0x1A;  // Ctrl-Z ends a text file
constexpr uint8_t kEmptyValue = 0xFF;
// Integers are those of a 32-bit signed value; a longer one is no valid value.
constexpr int64_t kMaxMagnitude = 2147483648LL;

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}
}  // namespace

std::optional<uint8_t> translation_value(std::string_view rest) {
  if (rest.empty()) return kEmptyValue;
  // Tested before any number is parsed, so a lone digit is a character: "5" gives 35h, while "05"
  // gives 05h.
  if (rest.size() == 1) return static_cast<uint8_t>(rest[0]);
  std::size_t i = 0;
  while (i < rest.size() && rest[i] == ' ') ++i;
  bool negative = false;
  // The sign stands before the "$": "-$10" is -16 and gives F0h.
  if (i < rest.size() && (rest[i] == '+' || rest[i] == '-')) negative = rest[i++] == '-';
  const bool hex = i < rest.size() && rest[i] == '$';
  if (hex) ++i;
  if (i == rest.size()) return std::nullopt;
  int64_t value = 0;
  for (; i < rest.size(); ++i) {
    const int digit =
        hex ? hex_digit(rest[i]) : (rest[i] >= '0' && rest[i] <= '9' ? rest[i] - '0' : -1);
    if (digit < 0) return std::nullopt;
    value = value * (hex ? 16 : 10) + digit;
    // Checked after each digit, so the 64-bit value cannot overflow however long the line is.
    if (value > kMaxMagnitude) return std::nullopt;
  }
  // 2147483648 is valid only with a minus sign, as in a 32-bit signed integer.
  if (!negative && value == kMaxMagnitude) return std::nullopt;
  // 300 gives 2Ch and -1 gives FFh.
  return static_cast<uint8_t>(static_cast<uint64_t>(negative ? -value : value) & 0xFF);
}

bool TranslateTableReader::end_line() {
  line_open_ = false;
  // A line of exactly two characters is good and has an empty value; a blank line is bad.
  if (line_length_ < 2) {
    bad_ = true;
  } else if (auto v = translation_value(std::string_view(line_.data() + 2, line_length_ - 2))) {
    bytes_[lines_] = *v;
  } else {
    bad_ = true;
  }
  line_length_ = 0;
  ++lines_;
  if (bad_ || lines_ == bytes_.size()) ended_ = true;
  return !ended_;
}

bool TranslateTableReader::feed(std::span<const uint8_t> bytes) {
  for (uint8_t b : bytes) {
    if (ended_) return false;
    // The flag outlives the call, so a CR and LF split between two pieces still make one line end.
    if (b == kLf && after_cr_) {
      after_cr_ = false;
      continue;
    }
    after_cr_ = b == kCr;
    if (b == kEndOfText) {
      ended_ = true;
      return false;
    }
    if (b == kCr || b == kLf) {
      if (!end_line()) return false;
      continue;
    }
    line_open_ = true;
    // Characters past the limit are dropped, but the line goes on until its own end.
    if (line_length_ < kLineMax) line_[line_length_++] = static_cast<char>(b);
  }
  return !ended_;
}

std::optional<TranslationBytes> TranslateTableReader::finish() {
  // A last line without its line end still counts.
  if (!bad_ && lines_ < bytes_.size() && line_open_) end_line();
  if (bad_ || lines_ < bytes_.size()) return std::nullopt;
  return bytes_;
}

std::optional<TranslationBytes> parse_translate_table(std::span<const uint8_t> file) {
  TranslateTableReader reader;
  reader.feed(file);
  return reader.finish();
}

}  // namespace config
