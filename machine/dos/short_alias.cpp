/*
 * Makes an 8.3 alias in two steps: alias_basis splits the host name at its last dot and filters
 * both parts, and alias_name fits a number into the result. The number comes from the caller;
 * nothing here checks whether an alias is already taken.
 */
#include "machine/dos/short_alias.h"

#include <algorithm>

#include "machine/dos/dos.h"

namespace machine {

namespace {
char upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The part as DOS can hold it, at most `width` characters.
std::string alias_part(std::string_view part, std::size_t width) {
  // The width limits what is kept, so dropped spaces and dots use up none of it.
  std::string out;
  for (std::size_t i = 0; i < part.size() && out.size() < width; ++i) {
    auto byte = static_cast<unsigned char>(part[i]);
    if (part[i] == ' ' || part[i] == '.') continue;
    if (byte >= 0x80) {
      // A whole UTF-8 character: the code page's letter for it, or one '_'.
      std::size_t end = i + 1;
      while (end < part.size() && (static_cast<unsigned char>(part[end]) & 0xC0) == 0x80) ++end;
      auto in_code_page = host_text_to_dos(part.substr(i, end - i));
      // The loop's own ++i then moves on to the byte after this character.
      i = end - 1;
      out += in_code_page && is_dos_name_char(in_code_page->front())
                 ? static_cast<char>(upper_case(static_cast<uint8_t>(in_code_page->front())))
                 : '_';
    } else {
      out += is_dos_name_char(part[i]) ? upper(part[i]) : '_';
    }
  }
  return out;
}
}  // namespace

AliasBasis alias_basis(std::string_view host_name) {
  // Leading dots (hidden files on the host) and trailing dots and spaces carry no name.
  while (!host_name.empty() && host_name.front() == '.') host_name.remove_prefix(1);
  while (!host_name.empty() && (host_name.back() == '.' || host_name.back() == ' ')) {
    host_name.remove_suffix(1);
  }
  std::size_t dot = host_name.rfind('.');
  // Without a dot, npos makes this the whole name. "archive.tar.gz" splits into "archive.tar" and
  // "gz", giving ARCHIVET and GZ.
  std::string_view base = host_name.substr(0, dot);
  std::string_view ext =
      dot == std::string_view::npos ? std::string_view{} : host_name.substr(dot + 1);
  AliasBasis basis{alias_part(base, 8), alias_part(ext, 3)};
  // Reached by names such as "..." that leave nothing to keep.
  if (basis.base.empty()) basis.base = "_";
  return basis;
}

FcbName alias_name(const AliasBasis& basis, unsigned n) {
  const std::string number = "~" + std::to_string(n);
  // For n = 12, "~12" leaves 5 places, so LONGFILE becomes LONGF~12. The test for 8 keeps the
  // unsigned subtraction from wrapping.
  const std::size_t keep = number.size() >= 8 ? 0 : std::min(basis.base.size(), 8 - number.size());
  std::string base = basis.base.substr(0, keep) + number;
  FcbName name;
  name.fill(' ');
  std::copy_n(base.begin(), std::min<std::size_t>(base.size(), 8), name.begin());
  // Relies on an extension of at most 3 characters; places left over stay blank.
  std::copy(basis.ext.begin(), basis.ext.end(), name.begin() + 8);
  return name;
}

}  // namespace machine
