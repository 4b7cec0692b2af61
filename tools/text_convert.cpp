#include "tools/text_convert.h"

#include <cstdio>
#include <optional>

#include "machine/codepage.h"
#include "machine/utf8.h"

namespace tools {

namespace {
constexpr uint8_t kFirstPrintable = 0x20;
}  // namespace

Converted utf8_to_dos_text(std::string_view utf8) {
  Converted out;
  std::size_t line = 1;
  std::size_t column = 1;
  if (utf8.starts_with("\xEF\xBB\xBF")) utf8.remove_prefix(3);  // a byte order mark
  bool after_cr = false;
  while (!utf8.empty()) {
    const std::optional<char32_t> cp = machine::take_utf8(utf8);
    std::optional<uint8_t> code;
    if (cp) code = *cp == 0 ? std::optional<uint8_t>(0) : machine::unicode_to_driver_codepage(*cp);
    // Control characters keep their codes, whatever the font draws for them; a character
    // the font draws at a control code (☺ to ▼) would be read as that control (→ is
    // Ctrl-Z, the end of a text file), so it has no code.
    if (cp && *cp < kFirstPrintable) {
      code = static_cast<uint8_t>(*cp);
    } else if (code && *code < kFirstPrintable) {
      code.reset();
    }
    if (!code) {
      out = Converted{"", false, line, column, cp};
      return out;
    }
    if (*cp == '\n' && !after_cr) out.text.push_back('\r');
    out.text.push_back(static_cast<char>(*code));
    after_cr = *cp == '\r';
    if (*cp == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return out;
}

Converted dos_text_to_utf8(std::string_view dos) {
  Converted out;
  dos = dos.substr(0, dos.find('\x1A'));
  for (std::size_t i = 0; i < dos.size(); ++i) {
    const auto code = static_cast<uint8_t>(dos[i]);
    // Only a CR directly before an LF is dropped; a lone one, or one at the very end, is kept.
    if (code == '\r' && i + 1 < dos.size() && dos[i + 1] == '\n') continue;
    if (code < 0x20) {
      out.text.push_back(static_cast<char>(code));
    } else {
      machine::append_utf8(out.text, machine::driver_codepage_to_unicode(code));
    }
  }
  return out;
}

std::string failure_reason(const Converted& failed) {
  if (!failed.uncoded) return "not UTF-8";
  const char32_t cp = *failed.uncoded;
  std::string reason = "\"";
  machine::append_utf8(reason, cp);
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
  reason += "\" (";
  reason += code;
  reason += ") has no code in the code page of drive C:";
  const std::optional<uint8_t> drawn_at = machine::unicode_to_driver_codepage(cp);
  if (drawn_at && *drawn_at < kFirstPrintable) {
    std::snprintf(code, sizeof code, "%02Xh", static_cast<unsigned>(*drawn_at));
    reason += std::string(" (the fonts draw it at control code ") + code +
              ", which a text file reads as the control)";
  }
  return reason;
}

}  // namespace tools
