/*
 * Formats what script commands print, as plain strings with no access to the machine. Lines come
 * back without their line end, which the caller adds, except for printed_text, whose result
 * already has its own.
 */
#include "frontends/headless/script_output.h"

#include <cstdio>

#include "machine/codepage.h"

namespace frontends::headless {

std::vector<std::string> peek_lines(platform::FarPtr at, std::span<const uint8_t> bytes) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < bytes.size(); i += 16) {
    char head[16];
    // The mask wraps the shown offset: a dump from FFF8 has 0008 on its second line. The blank
    // that ends this head and the one before each byte make the double gap.
    std::snprintf(head, sizeof head, "%04X:%04X ", at.segment,
                  static_cast<unsigned>((at.offset + i) & 0xFFFF));
    std::string line = head;
    for (std::size_t j = i; j < bytes.size() && j < i + 16; ++j) {
      char b[4];
      std::snprintf(b, sizeof b, " %02X", bytes[j]);
      line += b;
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

std::string register_line(const platform::Registers& r) {
  char buf[128];
  std::snprintf(buf, sizeof buf,
                "AX=%04X BX=%04X CX=%04X DX=%04X SI=%04X DI=%04X BP=%04X DS=%04X ES=%04X "
                "FLAGS=%04X",
                r.ax, r.bx, r.cx, r.dx, r.si, r.di, r.bp, r.ds, r.es, r.flags);
  return buf;
}

std::string port_write_line(const machine::PortWrite& w) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "OUT %04X %02X", w.port, w.value);
  return buf;
}

std::string tone_line(const machine::Tone& tone, bool sounding) {
  // With 65536 clocks to a tick, a tone of 98304 clocks has length 1.5; the starting tick below is
  // cut to a whole number instead.
  const double length = static_cast<double>(tone.end_clock - tone.start_clock) /
                        static_cast<double>(machine::kClocksPerTick);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%llu %.1f %.1f Hz%s",
                static_cast<unsigned long long>(tone.start_clock / machine::kClocksPerTick), length,
                tone.frequency_hz(), sounding ? " (sounding)" : "");
  return buf;
}

std::string printed_text(std::span<const uint8_t> bytes) {
  std::string text;
  bool line_open = false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const uint8_t b = bytes[i];
    if (b == '\r' || b == '\n') {
      // Takes CR LF as one ending. LF followed by CR counts as two, so it leaves an empty line.
      if (b == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      text += '\n';
      line_open = false;
      continue;
    }
    machine::append_utf8(text, machine::driver_codepage_to_unicode(b));
    line_open = true;
  }
  // "A", CR, LF, "B" gives two complete lines, while bytes that already end a line gain nothing.
  if (line_open) text += '\n';
  return text;
}

}  // namespace frontends::headless
