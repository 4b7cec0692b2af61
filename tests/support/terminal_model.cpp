/*
 * Replays terminal output onto a grid of code points, so a test can ask what a row finally shows.
 * The input is split into escape sequences, control bytes and UTF-8 characters; these move the
 * cursor, erase cells or store a character at the cursor. An item cut off at the end of one feed
 * is kept and put in front of the next, so the output may be divided at any byte.
 */
#include "support/terminal_model.h"

#include <algorithm>
#include <optional>

#include "machine/codepage.h"
#include "machine/utf8.h"

namespace testing_support {

namespace {

// The numbers of a CSI sequence's parameters; an empty one is 0.
std::vector<std::size_t> numbers(std::string_view parameters) {
  // Starting with one zero means n[0] exists even without parameters: "" gives {0}, ";7" gives {0,
  // 7} and "5;10" gives {5, 10}.
  std::vector<std::size_t> values{0};
  for (const char c : parameters) {
    if (c == ';') {
      values.push_back(0);
    } else if (c >= '0' && c <= '9') {
      values.back() = values.back() * 10 + static_cast<std::size_t>(c - '0');
    }
  }
  return values;
}

}  // namespace

TerminalModel::TerminalModel(std::size_t rows, std::size_t columns)
    : rows_(rows), columns_(columns), cells_(rows, std::u32string(columns, U' ')) {}

void TerminalModel::feed(std::string_view output) {
  std::string bytes = pending_ + std::string(output);
  pending_.clear();
  std::string_view rest = bytes;
  while (!rest.empty()) {
    if (rest[0] == '\x1b') {
      if (rest.size() < 2) break;
      if (rest[1] == '[') {
        // Bytes 20h to 3Fh belong to the sequence's body and the first one outside that range ends
        // it. In ESC [2;5H the scan stops at index 5, giving "2;5" and H.
        std::size_t end = 2;
        while (end < rest.size() && rest[end] >= 0x20 && rest[end] <= 0x3F) ++end;
        if (end == rest.size()) break;
        control_sequence(rest.substr(2, end - 2), rest[end]);
        rest.remove_prefix(end + 1);
      } else if (rest[1] == ']') {  // an OSC string, to its BEL
        const std::size_t end = rest.find('\a');
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
      } else {
        rest.remove_prefix(2);
      }
      continue;
    }
    if (static_cast<unsigned char>(rest[0]) < 0x20) {
      if (rest[0] == '\r') column_ = 0;
      // A line feed keeps the column and stops at the last row, since the model does not scroll.
      if (rest[0] == '\n' && row_ + 1 < rows_) ++row_;
      rest.remove_prefix(1);
      continue;
    }
    std::string_view after = rest;
    const std::optional<char32_t> c = machine::take_utf8(after);
    if (!c) {
      // Decoding fails for a cut character and for a malformed one. UTF-8 needs at most four
      // bytes, so with four at hand the input is malformed, and one byte is skipped to find the
      // next character.
      if (rest.size() < 4) break;  // the rest of a character comes with the next feed
      rest.remove_prefix(1);
      continue;
    }
    put(*c);
    rest = after;
  }
  pending_ = std::string(rest);
}

void TerminalModel::control_sequence(std::string_view parameters, char final_byte) {
  if (!parameters.empty() && parameters[0] == '?') return;  // a mode
  const std::vector<std::size_t> n = numbers(parameters);
  switch (final_byte) {
    case 'H': {
      const std::size_t row = n[0] > 0 ? n[0] - 1 : 0;
      const std::size_t column = n.size() > 1 && n[1] > 0 ? n[1] - 1 : 0;
      // Positions count from 1 and are clamped to the grid: column 200 of 80 becomes index 79. The
      // subtraction needs a grid of at least one row and one column.
      row_ = std::min(row, rows_ - 1);
      column_ = std::min(column, columns_ - 1);
      return;
    }
    case 'K': {
      std::u32string& line = cells_[row_];
      // 0 erases from the cursor to the end, 1 from the start through the cursor's own cell, 2 the
      // whole line; the cursor stays put.
      if (n[0] == 0)
        std::fill(line.begin() + static_cast<std::ptrdiff_t>(column_), line.end(), U' ');
      if (n[0] == 1)
        std::fill(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(column_) + 1, U' ');
      if (n[0] == 2) std::fill(line.begin(), line.end(), U' ');
      return;
    }
    case 'J':
      if (n[0] == 2) {
        for (std::u32string& line : cells_) std::fill(line.begin(), line.end(), U' ');
      }
      return;
    default:
      return;  // attributes and the rest change no character
  }
}

void TerminalModel::put(char32_t character) {
  cells_[row_][column_] = character;
  if (column_ + 1 < columns_) ++column_;  // no wrapping: the last column keeps the cursor
}

std::string TerminalModel::row(std::size_t row) const {
  // Trims a copy, so the grid keeps its full width; a row outside the grid throws.
  std::u32string line = cells_.at(row);
  while (!line.empty() && line.back() == U' ') line.pop_back();
  std::string text;
  for (const char32_t c : line) machine::append_utf8(text, c);
  return text;
}

}  // namespace testing_support
