// INT 21h character functions 01h-0Ch: the console through INT 16h and INT 10h.
#include <vector>

#include "machine/dos/console_device.h"
#include "machine/dos/dos_call.h"

namespace machine {

namespace {
constexpr uint8_t kStringEnd = '$';

void read_with_echo(DosCall& c) {  // 01h
  bool second_half = c.dos.console().pending_scan.has_value();
  uint8_t ch = console_read(c.cpu, c.dos);
  bool first_half = ch == 0 && c.dos.console().pending_scan.has_value();
  if (!second_half && !first_half) console_write(c.cpu, c.dos, ch);
  c.cpu.set_al(ch);
}

void write_character(DosCall& c) {  // 02h
  console_write(c.cpu, c.dos, c.cpu.dl());
  c.cpu.set_al(c.cpu.dl());
}

void direct_console(DosCall& c) {  // 06h
  if (c.cpu.dl() != 0xFF) {
    console_write(c.cpu, c.dos, c.cpu.dl());
    c.cpu.set_al(c.cpu.dl());
    return;
  }
  bool ready = console_ready(c.cpu, c.dos);
  c.cpu.set_al(ready ? console_read(c.cpu, c.dos) : 0);
  c.cpu.set_zero(!ready);
}

void read_without_echo(DosCall& c) {
  c.cpu.set_al(console_read(c.cpu, c.dos));
}  // 07h, 08h

void write_string(DosCall& c) {  // 09h
  for (uint32_t i = 0; i < 0x10000; ++i) {
    uint8_t ch = c.cpu.read8(c.cpu.ds, static_cast<uint16_t>(c.cpu.dx + i));
    if (ch == kStringEnd) break;
    console_write(c.cpu, c.dos, ch);
  }
  c.cpu.set_al(kStringEnd);
}

void buffered_input(DosCall& c) {  // 0Ah
  const uint16_t seg = c.cpu.ds;
  const uint16_t off = c.cpu.dx;
  uint8_t max = c.cpu.read8(seg, off);
  if (max == 0) return;
  std::string line = console_read_line(c.cpu, c.dos, max - 1u);
  std::vector<uint8_t> bytes(line.begin(), line.end());
  bytes.push_back(0x0D);
  c.cpu.write8(seg, static_cast<uint16_t>(off + 1), static_cast<uint8_t>(line.size()));
  c.cpu.write_block(seg, static_cast<uint16_t>(off + 2), bytes);
}

void input_status(DosCall& c) {  // 0Bh
  bool ready = !c.dos.console().line.empty() || console_ready(c.cpu, c.dos);
  c.cpu.set_al(ready ? 0xFF : 0x00);
}

void flush_and_read(DosCall& c) {  // 0Ch
  c.dos.console().line.clear();
  c.dos.console().pending_scan.reset();
  while (console_ready(c.cpu, c.dos)) console_read(c.cpu, c.dos);
  switch (c.cpu.al()) {
    case 0x01:
      read_with_echo(c);
      break;
    case 0x06:
      direct_console(c);
      break;
    case 0x07:
    case 0x08:
      read_without_echo(c);
      break;
    case 0x0A:
      buffered_input(c);
      break;
    default:
      c.cpu.set_al(0);
  }
}
}  // namespace

void add_console_functions(DosFunctionTable& t) {
  t[0x01] = read_with_echo;
  t[0x02] = write_character;
  t[0x06] = direct_console;
  t[0x07] = read_without_echo;
  t[0x08] = read_without_echo;
  t[0x09] = write_string;
  t[0x0A] = buffered_input;
  t[0x0B] = input_status;
  t[0x0C] = flush_and_read;
}

}  // namespace machine
