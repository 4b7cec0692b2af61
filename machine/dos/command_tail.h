// The command line as a new program finds it in its PSP: the tail at 80h and the two
// FCBs that DOS fills from its first two arguments.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace machine {

inline constexpr std::size_t kMaxTailChars = 126;  // 127 bytes at 81h, the CR included

// Drive byte (0 = default drive) and blank-padded name and extension.
using FcbHead = std::array<uint8_t, 12>;

// A file name parsed as function 29h does with leading separators skipped: an argument
// that starts with a terminator such as '/' or '"' gives a blank name.
FcbHead parse_fcb_name(std::string_view argument);

// The FCBs of the first two blank-separated arguments of a tail.
std::array<FcbHead, 2> fcbs_from_tail(std::string_view tail);

}  // namespace machine
