// UTF-8 as host text comes: strict decoding (no overlong forms, no surrogates, nothing
// past U+10FFFF), for everything that takes text from the host.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace machine {

// The code point at the front of `text`, which then starts after it; nothing for a
// malformed sequence (and `text` is left as it was).
std::optional<char32_t> take_utf8(std::string_view& text);
// The code points of UTF-8 text, or nothing when it is not valid UTF-8.
std::optional<std::u32string> decode_utf8(std::string_view text);

}  // namespace machine
