// INT 21h character functions 01h-0Ch: the console through INT 16h and INT 10h, the
// printer through INT 17h. All but 06h and 07h look for Ctrl-C.
#include <vector>

#include "machine/dos/console_device.h"
#include "machine/dos/dos_break.h"
#include "machine/dos/dos_call.h"
#include "machine/dos/printer_device.h"
#include "machine/machine.h"
#include "machine/machine_cpu.h"

namespace machine {

namespace {
constexpr uint8_t kStringEnd = '$';

// A key for a function that DOS checks for Ctrl-C.
uint8_t read_checked(DosCall& c, bool& second_half) {
  second_half = c.dos.console().pending_scan.has_value();
  uint8_t ch = console_read(c.cpu, c.dos);
  if (!second_half && ch == kCtrlC) raise_ctrl_c(c.cpu, c.dos);
  return ch;
}

void read_with_echo(DosCall& c) {  // 01h
  bool second_half = false;
  uint8_t ch = read_checked(c, second_half);
  bool first_half = ch == 0 && c.dos.console().pending_scan.has_value();
  if (!second_half && !first_half) console_write(c.cpu, c.dos, ch);
  c.cpu.set_al(ch);
}

void write_character(DosCall& c) {  // 02h
  poll_ctrl_c(c.cpu, c.dos);
  console_write(c.cpu, c.dos, c.cpu.dl());
  c.cpu.set_al(c.cpu.dl());
}

// 03h, 04h: AUX has no port behind it here: input gives nothing, output goes nowhere.
void aux_input(DosCall& c) {
  poll_ctrl_c(c.cpu, c.dos);
  c.cpu.set_al(0x1A);  // end of file, as from a port with nothing attached
}

void aux_output(DosCall& c) {
  poll_ctrl_c(c.cpu, c.dos);
}

void printer_output(DosCall& c) {  // 05h
  poll_ctrl_c(c.cpu, c.dos);
  print_character(c.cpu, c.dos, c.cpu.dl());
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
  if (!ready) c.machine.input_polled(static_cast<MachineCpu&>(c.cpu));
}

void raw_read(DosCall& c) {
  c.cpu.set_al(console_read(c.cpu, c.dos));
}  // 07h

void read_without_echo(DosCall& c) {  // 08h
  bool second_half = false;
  c.cpu.set_al(read_checked(c, second_half));
}

void write_string(DosCall& c) {  // 09h
  poll_ctrl_c(c.cpu, c.dos);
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
  poll_ctrl_c(c.cpu, c.dos);
  bool ready = !c.dos.console().line.empty() || console_ready(c.cpu, c.dos);
  c.cpu.set_al(ready ? 0xFF : 0x00);
  // A program asking again and again is waiting for a key, as one polling INT 16h is.
  if (!ready) c.machine.input_polled(static_cast<MachineCpu&>(c.cpu));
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
      raw_read(c);
      break;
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
  t[0x03] = aux_input;
  t[0x04] = aux_output;
  t[0x05] = printer_output;
  t[0x06] = direct_console;
  t[0x07] = raw_read;
  t[0x08] = read_without_echo;
  t[0x09] = write_string;
  t[0x0A] = buffered_input;
  t[0x0B] = input_status;
  t[0x0C] = flush_and_read;
}

}  // namespace machine
