/*
 * Turns command line text into the drive, name and extension bytes of a file control block. The
 * tail is cut at blanks into two arguments, and each goes through the name parser, which skips
 * separators, takes an optional drive letter, then fills fixed-width fields.
 */
#include "machine/dos/command_tail.h"

#include <cctype>

namespace machine {

namespace {
bool is_blank(char c) {
  return c == ' ' || c == '\t';
}
bool is_separator(char c) {
  return is_blank(c) || std::string_view(":.;,=+").find(c) != std::string_view::npos;
}
bool is_terminator(char c) {
  return static_cast<unsigned char>(c) < 0x21 ||
         std::string_view(".\"/\\[]:|<>+=;,").find(c) != std::string_view::npos;
}
char upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Reads a name part into `out`; returns where it stopped.
std::size_t read_part(std::string_view s, std::size_t i, uint8_t* out, std::size_t width) {
  std::size_t n = 0;
  for (; i < s.size() && !is_terminator(s[i]); ++i) {
    if (s[i] == '*') {
      while (n < width) out[n++] = '?';
      continue;
    }
    // Characters past the width are still consumed, so LONGFILENAME.TXT gives LONGFILE and the dot
    // is found.
    if (n < width) out[n++] = static_cast<uint8_t>(upper(s[i]));
  }
  return i;
}
}  // namespace

FcbHead parse_fcb_name(std::string_view s) {
  FcbHead fcb{};
  for (std::size_t k = 1; k < fcb.size(); ++k) fcb[k] = ' ';
  std::size_t i = 0;
  while (i < s.size() && is_separator(s[i])) ++i;
  if (i + 1 < s.size() && s[i + 1] == ':' && std::isalpha(static_cast<unsigned char>(s[i]))) {
    fcb[0] = static_cast<uint8_t>(upper(s[i]) - 'A' + 1);
    i += 2;
  }
  i = read_part(s, i, fcb.data() + 1, 8);
  if (i < s.size() && s[i] == '.') read_part(s, i + 1, fcb.data() + 9, 3);
  return fcb;
}

std::array<FcbHead, 2> fcbs_from_tail(std::string_view tail) {
  std::array<FcbHead, 2> fcbs{parse_fcb_name({}), parse_fcb_name({})};
  std::size_t i = 0;
  for (FcbHead& fcb : fcbs) {
    while (i < tail.size() && is_blank(tail[i])) ++i;
    std::size_t start = i;
    while (i < tail.size() && !is_blank(tail[i])) ++i;
    // A missing argument is an empty piece, which parses to drive 0 and blanks.
    fcb = parse_fcb_name(tail.substr(start, i - start));
  }
  return fcbs;
}

}  // namespace machine
