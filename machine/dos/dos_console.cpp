// INT 21h character functions 01h-0Ch: standard input and output (handles 0 and 1 of
// the current program), which are the console through INT 16h and INT 10h unless the
// program's handles were redirected; the printer through INT 17h. All but 06h and 07h
// look for Ctrl-C, which comes from the console whatever the handles are.
#include <vector>

#include "machine/dos/console_device.h"
#include "machine/dos/dos_break.h"
#include "machine/dos/dos_call.h"
#include "machine/dos/file_io.h"
#include "machine/dos/printer_device.h"
#include "machine/dos/psp.h"
#include "machine/machine.h"
#include "machine/machine_cpu.h"

namespace machine {

namespace {
constexpr uint8_t kStringEnd = '$';
constexpr uint8_t kEndOfFile = 0x1A;
constexpr uint8_t kReturn = 0x0D;
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint16_t kStandardInput = 0;
constexpr uint16_t kStandardOutput = 1;
constexpr platform::FarPtr kConsoleByte{kKernelDataSegment, kConsoleByteOffset};

// Where a standard handle leads: nullopt while it is the console (the functions' own
// path through INT 16h and INT 10h), else its system file table slot, or -1 for a
// handle that is closed (output goes nowhere, input is at its end).
std::optional<int> redirected(DosCall& c, uint16_t handle) {
  auto slot = handle_slot(c.dos, c.dos.current_psp(), handle);
  if (!slot) return -1;
  if (c.dos.files()[*slot].device == DeviceKind::kConsole) return std::nullopt;
  return slot;
}

void put_redirected(DosCall& c, int slot, platform::FarPtr from, uint16_t count) {
  // A full disk or a failed write loses the characters, as DOS loses them.
  if (slot >= 0 && count > 0) write_open_file(c.cpu, c.dos, slot, from, count);
}

// One character to standard output.
void output(DosCall& c, uint8_t ch) {
  auto slot = redirected(c, kStandardOutput);
  if (!slot) return console_write(c.cpu, c.dos, ch);
  c.cpu.write8(kConsoleByte.segment, kConsoleByte.offset, ch);
  put_redirected(c, *slot, kConsoleByte, 1);
}

// One character from a redirected standard input: Ctrl-Z at its end.
uint8_t input_redirected(DosCall& c, int slot) {
  if (slot < 0) return kEndOfFile;
  TransferResult r = read_open_file(c.cpu, c.dos, slot, kConsoleByte, 1);
  if (r.count == 0) return kEndOfFile;
  return c.cpu.read8(kConsoleByte.segment, kConsoleByte.offset);
}

// Whether a redirected standard input has a character left.
bool redirected_ready(DosCall& c, int slot) {
  if (slot < 0) return false;
  const OpenFile& f = c.dos.files()[slot];
  if (f.is_file()) return f.position < f.size;
  return false;  // AUX, PRN and NUL have nothing to read
}

// A key for a function that DOS checks for Ctrl-C.
uint8_t read_checked(DosCall& c, bool& second_half) {
  second_half = c.dos.console().pending_scan.has_value();
  uint8_t ch = console_read(c.cpu, c.dos);
  if (!second_half && ch == kCtrlC) raise_ctrl_c(c.cpu, c.dos);
  return ch;
}

void read_with_echo(DosCall& c) {  // 01h
  if (auto slot = redirected(c, kStandardInput)) {
    poll_ctrl_c(c.cpu, c.dos);
    uint8_t ch = input_redirected(c, *slot);
    output(c, ch);
    c.cpu.set_al(ch);
    return;
  }
  bool second_half = false;
  uint8_t ch = read_checked(c, second_half);
  bool first_half = ch == 0 && c.dos.console().pending_scan.has_value();
  if (!second_half && !first_half) output(c, ch);
  c.cpu.set_al(ch);
}

void write_character(DosCall& c) {  // 02h
  poll_ctrl_c(c.cpu, c.dos);
  output(c, c.cpu.dl());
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
    output(c, c.cpu.dl());
    c.cpu.set_al(c.cpu.dl());
    return;
  }
  if (auto slot = redirected(c, kStandardInput)) {
    bool ready = redirected_ready(c, *slot);
    c.cpu.set_al(ready ? input_redirected(c, *slot) : 0);
    c.cpu.set_zero(!ready);
    return;
  }
  bool ready = console_ready(c.cpu, c.dos);
  c.cpu.set_al(ready ? console_read(c.cpu, c.dos) : 0);
  c.cpu.set_zero(!ready);
  if (!ready) c.machine.input_polled(static_cast<MachineCpu&>(c.cpu));
}

void raw_read(DosCall& c) {  // 07h
  if (auto slot = redirected(c, kStandardInput)) return c.cpu.set_al(input_redirected(c, *slot));
  c.cpu.set_al(console_read(c.cpu, c.dos));
}

void read_without_echo(DosCall& c) {  // 08h
  if (auto slot = redirected(c, kStandardInput)) {
    poll_ctrl_c(c.cpu, c.dos);
    return c.cpu.set_al(input_redirected(c, *slot));
  }
  bool second_half = false;
  c.cpu.set_al(read_checked(c, second_half));
}

void write_string(DosCall& c) {  // 09h
  poll_ctrl_c(c.cpu, c.dos);
  auto slot = redirected(c, kStandardOutput);
  uint32_t length = 0;
  for (; length < 0x10000u - c.cpu.dx; ++length) {
    uint8_t ch = c.cpu.read8(c.cpu.ds, static_cast<uint16_t>(c.cpu.dx + length));
    if (ch == kStringEnd) break;
    if (!slot) console_write(c.cpu, c.dos, ch);
  }
  if (slot) put_redirected(c, *slot, {c.cpu.ds, c.cpu.dx}, static_cast<uint16_t>(length));
  c.cpu.set_al(kStringEnd);
}

// A line from a redirected standard input: up to its CR (line feeds are skipped) or its
// end, echoed to standard output as the console's line editor echoes what is typed.
std::string read_redirected_line(DosCall& c, int slot, std::size_t max_chars) {
  std::string line;
  for (;;) {
    if (!redirected_ready(c, slot)) break;
    uint8_t ch = input_redirected(c, slot);
    if (ch == kReturn) break;
    if (ch == kLineFeed || line.size() >= max_chars) continue;
    line += static_cast<char>(ch);
    output(c, ch);
  }
  output(c, kReturn);
  return line;
}

void buffered_input(DosCall& c) {  // 0Ah
  const uint16_t seg = c.cpu.ds;
  const uint16_t off = c.cpu.dx;
  uint8_t max = c.cpu.read8(seg, off);
  if (max == 0) return;
  auto slot = redirected(c, kStandardInput);
  if (slot) poll_ctrl_c(c.cpu, c.dos);
  std::string line =
      slot ? read_redirected_line(c, *slot, max - 1u) : console_read_line(c.cpu, c.dos, max - 1u);
  std::vector<uint8_t> bytes(line.begin(), line.end());
  bytes.push_back(0x0D);
  c.cpu.write8(seg, static_cast<uint16_t>(off + 1), static_cast<uint8_t>(line.size()));
  c.cpu.write_block(seg, static_cast<uint16_t>(off + 2), bytes);
}

void input_status(DosCall& c) {  // 0Bh
  poll_ctrl_c(c.cpu, c.dos);
  if (auto slot = redirected(c, kStandardInput)) {
    return c.cpu.set_al(redirected_ready(c, *slot) ? 0xFF : 0x00);
  }
  bool ready = !c.dos.console().line.empty() || console_ready(c.cpu, c.dos);
  c.cpu.set_al(ready ? 0xFF : 0x00);
  // A program asking again and again is waiting for a key, as one polling INT 16h is.
  if (!ready) c.machine.input_polled(static_cast<MachineCpu&>(c.cpu));
}

void flush_and_read(DosCall& c) {        // 0Ch
  if (!redirected(c, kStandardInput)) {  // a redirected input keeps what it holds
    c.dos.console().line.clear();
    c.dos.console().pending_scan.reset();
    while (console_ready(c.cpu, c.dos)) console_read(c.cpu, c.dos);
  }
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
