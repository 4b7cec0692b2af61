/*
 * Decodes one code point at a time: the lead byte sets the length, each continuation byte adds six
 * bits, and one bad sequence fails the whole string.
 */
#include "machine/utf8.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace machine {

std::optional<char32_t> take_utf8(std::string_view& text) {
  if (text.empty()) return std::nullopt;
  const auto lead = static_cast<uint8_t>(text.front());
  std::size_t length = 0;
  char32_t cp = 0;
  if (lead < 0x80) {
    length = 1;
    cp = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    cp = lead & 0x07;
  } else {
    // A continuation byte (80h-BFh) or F8h-FFh cannot lead a sequence.
    return std::nullopt;
  }
  // A truncated sequence must stop here, before the loop reads past the view.
  if (text.size() < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<uint8_t>(text[i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (next & 0x3F);
  }
  // Smallest code point allowed, indexed by length: C0h 80h decodes to 0, below 80h, so it is
  // refused.
  constexpr std::array<char32_t, 5> kShortest = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kShortest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    return std::nullopt;
  }
  text.remove_prefix(length);
  return cp;
}

std::optional<std::u32string> decode_utf8(std::string_view text) {
  std::u32string out;
  while (!text.empty()) {
    const std::optional<char32_t> cp = take_utf8(text);
    if (!cp) return std::nullopt;
    out.push_back(*cp);
  }
  return out;
}

}  // namespace machine
