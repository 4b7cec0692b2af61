/*
 * Converts file names between host UTF-8, code page text and the blank-padded FCB form, then
 * matches and classifies them in the padded form. Host names are converted to code page bytes
 * first, so the 8.3 limits count characters as DOS stores them. Names from a directory must fit
 * exactly, while names from a program are cut to fit. Both paths share one character test and one
 * case map, which is what lets a plain byte comparison find a match.
 */
#include "machine/dos/dos_names.h"

#include <algorithm>
#include <utility>

#include "machine/codepage.h"
#include "machine/dos/dos.h"
#include "machine/utf8.h"

namespace machine {

namespace {
// Upper case as DOS's case map gives it, Cyrillic letters too.
char upper(char c) {
  return static_cast<char>(upper_case(static_cast<uint8_t>(c)));
}
bool is_alnum(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Fills `out` (blank-padded) from `part`; false on a character DOS refuses.
bool fill_part(std::string_view part, char* out, std::size_t width, bool wildcards) {
  std::fill(out, out + width, ' ');
  std::size_t n = 0;
  for (char c : part) {
    if (wildcards && c == '*') {
      std::fill(out + n, out + width, '?');
      return true;
    }
    // Characters past the width are still checked, so a bad one refuses the name even where it
    // would be cut off.
    bool ok = is_dos_name_char(c) || (wildcards && c == '?');
    if (!ok) return false;
    if (n < width) out[n++] = upper(c);  // longer parts are cut, as DOS does
  }
  return true;
}
}  // namespace

// The dot and the wildcards are not in this set; callers split or exempt them themselves.
bool is_dos_name_char(char c) {
  static constexpr std::string_view kSpecial = "!#$%&'()-@^_`{}~";
  // Codes 80h-FFh are the code page's letters and signs: DOS takes them all.
  return is_alnum(c) || static_cast<unsigned char>(c) >= 0x80 ||
         kSpecial.find(c) != std::string_view::npos;
}

std::optional<std::string> host_text_to_dos(std::string_view host_text) {
  auto points = decode_utf8(host_text);
  if (!points) return std::nullopt;
  std::string text;
  for (char32_t cp : *points) {
    if (cp < 0x80) {
      text += static_cast<char>(cp);
      continue;
    }
    auto code = unicode_to_driver_codepage(cp);
    if (!code || *code < 0x80) return std::nullopt;  // below 80h the code page has no letters
    text += static_cast<char>(*code);
  }
  return text;
}

std::string dos_text_to_host(std::string_view dos_text) {
  std::string host;
  for (char c : dos_text) {
    // Without the unsigned cast, a signed char of 80h or more would be negative and pass as ASCII.
    const auto code = static_cast<uint8_t>(c);
    if (code < 0x80) {
      host += c;
    } else {
      append_utf8(host, driver_codepage_to_unicode(code));
    }
  }
  return host;
}

std::optional<std::string> host_name_to_dos(std::string_view host) {
  const std::optional<std::string> in_code_page = host_text_to_dos(host);
  if (!in_code_page) return std::nullopt;
  const std::string_view host_name = *in_code_page;
  std::size_t dot = host_name.find('.');
  std::string_view base = host_name.substr(0, dot);
  std::string_view ext =
      dot == std::string_view::npos ? std::string_view{} : host_name.substr(dot + 1);
  // An empty base refuses ".", ".." and names such as ".cfg".
  if (base.empty() || base.size() > 8 || ext.size() > 3) return std::nullopt;
  if (dot != std::string_view::npos && ext.empty()) return std::nullopt;
  // The length test alone lets "a.b.c" through, since its extension "b.c" has three characters.
  if (ext.find('.') != std::string_view::npos) return std::nullopt;
  std::string text;
  for (char c : host_name) {
    if (c != '.' && !is_dos_name_char(c)) return std::nullopt;
    text += upper(c);
  }
  return text;
}

std::optional<FcbName> parse_dos_name(std::string_view component, bool wildcards) {
  // A trailing dot means "no extension".
  while (!component.empty() && component.back() == '.') component.remove_suffix(1);
  // "." and ".." are stripped to nothing and end here, so a caller must deal with them beforehand.
  if (component.empty()) return std::nullopt;
  std::size_t dot = component.find('.');
  std::string_view base = component.substr(0, dot);
  std::string_view ext =
      dot == std::string_view::npos ? std::string_view{} : component.substr(dot + 1);
  if (base.empty() || ext.find('.') != std::string_view::npos) return std::nullopt;
  FcbName name{};
  if (!fill_part(base, name.data(), 8, wildcards)) return std::nullopt;
  // With no extension this stores three blanks, so "*" becomes eight '?' and three blanks and
  // matches only names without an extension, unlike "*.*".
  if (!fill_part(ext, name.data() + 8, 3, wildcards)) return std::nullopt;
  return name;
}

std::string fcb_to_text(const FcbName& name) {
  std::string text;
  for (int i = 0; i < 8 && name[i] != ' '; ++i) text += name[i];
  if (name[8] != ' ') {
    text += '.';
    for (int i = 8; i < 11 && name[i] != ' '; ++i) text += name[i];
  }
  return text;
}

bool fcb_matches(const FcbName& pattern, const FcbName& name) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '?' && pattern[i] != name[i]) return false;
  }
  return true;
}

DeviceKind device_by_name(const FcbName& name) {
  static constexpr std::pair<std::string_view, DeviceKind> kDevices[] = {
      {"CON     ", DeviceKind::kConsole}, {"AUX     ", DeviceKind::kAux},
      {"COM1    ", DeviceKind::kAux},     {"COM2    ", DeviceKind::kAux},
      {"COM3    ", DeviceKind::kAux},     {"COM4    ", DeviceKind::kAux},
      {"PRN     ", DeviceKind::kPrinter}, {"LPT1    ", DeviceKind::kPrinter},
      {"LPT2    ", DeviceKind::kPrinter}, {"LPT3    ", DeviceKind::kPrinter},
      {"NUL     ", DeviceKind::kNull},    {"CLOCK$  ", DeviceKind::kClock},
  };
  // The name must already be upper case and padded, as the table's entries are, because the
  // comparison is exact.
  std::string_view base(name.data(), 8);
  for (const auto& [text, kind] : kDevices) {
    if (base == text) return kind;
  }
  return DeviceKind::kNone;
}

uint16_t printer_number(const FcbName& name) {
  std::string_view base(name.data(), 8);
  if (base == "LPT2    ") return 1;
  if (base == "LPT3    ") return 2;
  // Names that are no printer also give 0, so the device kind has to be checked separately.
  return 0;
}

}  // namespace machine
