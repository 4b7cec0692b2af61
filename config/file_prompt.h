// The file-name prompt of the table and font loaders, and the streaming read of a named
// file through DOS.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "config/configurator.h"
#include "platform/text_console.h"

namespace config {

// A file name as typed, in a buffer of its own; it reads as a view of the text.
class FileName {
 public:
  bool empty() const { return size_ == 0; }
  std::string_view view() const { return {text_.data(), size_}; }
  operator std::string_view() const { return view(); }  // NOLINT(google-explicit-constructor)

 private:
  friend FileName ask_file_name(Configurator& c, std::string_view title);
  std::array<char, platform::TextConsole::kLineMax> text_{};
  std::size_t size_ = 0;
};

// Opens the prompt window titled `title` and reads a line; empty when cancelled.
FileName ask_file_name(Configurator& c, std::string_view title);

}  // namespace config
