// Text files between the host and drive C:: UTF-8 with LF (or CR LF) line ends on the host,
// the driver's code page with CR LF on DOS.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tools {

struct Converted {
  std::string text;
  bool ok = true;
  // Where the first character without a code (or the first bad UTF-8) stands, 1-based.
  std::size_t line = 0, column = 0;
  // The character without a code; none when the text is not UTF-8 there.
  std::optional<char32_t> uncoded;
};

// UTF-8 to the driver's code page; LF alone becomes CR LF. A character the code page
// cannot show fails the whole conversion.
Converted utf8_to_dos_text(std::string_view utf8);
// The driver's code page to UTF-8; CR LF becomes LF, and a Ctrl-Z ends the text.
Converted dos_text_to_utf8(std::string_view dos);

// Why a conversion failed, for a message behind its line and column: the character and
// its U+ code, or that the text is not UTF-8.
std::string failure_reason(const Converted& failed);

}  // namespace tools
