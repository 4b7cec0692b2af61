// The translate-table file: a text file whose lines 1 to 104 give the 104 translation
// bytes of a layout table, Shift half first. Each line's first two characters are
// ignored; the rest is empty (FFh), one character (its code), or an integer, decimal with
// an optional sign or "$" and hexadecimal digits, of which the low 8 bits count. Lines
// are read up to 255 characters; lines after the 104th are not read.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "common/layout_table.h"

namespace config {

using TranslationBytes = std::array<uint8_t, common::kLayoutTranslationBytes>;

// The byte a line's value part stands for; nullopt when it is no valid value.
std::optional<uint8_t> translation_value(std::string_view rest);

// Collects lines from the file's bytes as they are read, piece by piece.
class TranslateTableReader {
 public:
  static constexpr std::size_t kLineMax = 255;

  // Takes bytes until the 104th line is complete; returns false once it needs no more.
  bool feed(std::span<const uint8_t> bytes);
  // The table after the last bytes (the file's end); nullopt for a bad file.
  std::optional<TranslationBytes> finish();

 private:
  bool end_line();

  TranslationBytes bytes_{};
  std::size_t lines_ = 0;
  bool bad_ = false;
  bool ended_ = false;      // a Ctrl-Z or the 104th line
  bool after_cr_ = false;   // an LF right after CR belongs to the same line end
  bool line_open_ = false;  // characters of a line not yet ended
  std::array<char, kLineMax> line_{};
  std::size_t line_length_ = 0;
};

// The whole file at once.
std::optional<TranslationBytes> parse_translate_table(std::span<const uint8_t> file);

}  // namespace config
