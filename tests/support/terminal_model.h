// A host terminal's screen as the terminal front-end's output leaves it, for tests: the
// cursor moves, erases and clears it sends, and the characters, with automatic wrapping
// off as the front-end sets it (a character at the last column leaves the cursor there,
// and the next one writes over it). Attributes and modes are read past.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

class TerminalModel {
 public:
  TerminalModel(std::size_t rows, std::size_t columns);

  void feed(std::string_view output);
  // Row `row` as UTF-8, blanks at its end removed.
  std::string row(std::size_t row) const;

 private:
  void control_sequence(std::string_view parameters, char final_byte);
  void put(char32_t character);

  std::size_t rows_;
  std::size_t columns_;
  std::vector<std::u32string> cells_;
  std::size_t row_ = 0;
  std::size_t column_ = 0;
  std::string pending_;  // a sequence cut at the end of a feed
};

}  // namespace testing_support
