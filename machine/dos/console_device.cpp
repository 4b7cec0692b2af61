/*
 * Turns keys from INT 16h and characters for INT 10h into the byte streams and edited lines that
 * DOS functions deliver. Output that must keep tab stops right goes through console_write, which
 * tracks the column; console_put lies beneath it and leaves the column alone. console_read_line
 * builds a line from single console_read calls, and console_read_cooked hands such a line out in
 * pieces. The column, the second half of an extended key and the unread rest of a cooked line
 * outlive a call in the ConsoleState of Dos.
 */
#include "machine/dos/console_device.h"

#include <vector>

#include "common/bios_data_area.h"
#include "machine/dos/dos.h"
#include "machine/dos/dos_break.h"
#include "machine/dos/dos_call.h"
#include "machine/machine_cpu.h"

namespace machine {

namespace {
constexpr uint8_t kBell = 0x07;
constexpr uint8_t kBackspace = 0x08;
constexpr uint8_t kTab = 0x09;
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kReturn = 0x0D;
constexpr uint8_t kEscape = 0x1B;
constexpr uint8_t kDelete = 0x7F;
// Longest line a read of CON through a handle takes, as DOS's 128-byte buffer.
constexpr std::size_t kCookedLineChars = 127;
}  // namespace

void console_put(platform::Cpu& cpu, uint8_t ch) {
  platform::Registers r;
  r.ax = static_cast<uint16_t>(0x0E00 | ch);
  // BH is the active page from the BIOS data area; BL is the colour teletype output uses in
  // graphics modes.
  r.bx = static_cast<uint16_t>(
      machine_cpu(cpu).read8(common::kBdaSegment, BDA_OFFSET(video_page)) << 8 | 0x07);
  call_interrupt(cpu, 0x10, r);
}

void console_write(platform::Cpu& cpu, Dos& dos, uint8_t ch) {
  ConsoleState& con = dos.console();
  if (ch == kTab) {
    // At least one blank goes out: a tab at column 5 writes three, one at column 8 writes eight.
    do {
      console_put(cpu, ' ');
      ++con.column;
    } while (con.column % 8 != 0);
    return;
  }
  console_put(cpu, ch);
  if (ch == kReturn) {
    con.column = 0;
  } else if (ch == kBackspace) {
    if (con.column > 0) --con.column;
  } else if (ch >= 0x20) {
    // The count is a byte that runs on past the screen's edge; going from 255 to 0 keeps the tab
    // stops, as 256 is a multiple of 8.
    ++con.column;
  }
}

bool console_ready(platform::Cpu& cpu, Dos& dos) {
  if (dos.console().pending_scan) return true;
  platform::Registers r;
  // AH=01h only looks: the key stays in the buffer, and the zero flag means there is none.
  r.ax = 0x0100;
  return !call_interrupt(cpu, 0x16, r).zero();
}

uint8_t console_read(platform::Cpu& cpu, Dos& dos) {
  ConsoleState& con = dos.console();
  if (con.pending_scan) {
    uint8_t scan = *con.pending_scan;
    con.pending_scan.reset();
    return scan;
  }
  platform::Registers r;
  r.ax = 0x0000;
  platform::Registers key = call_interrupt(cpu, 0x16, r);
  if (key.ax == 0x0000) return kCtrlC;  // what Ctrl+Break leaves reads as Ctrl-C
  // F1 arrives as 3B00h and gives 00h now, 3Bh on the next call. The test for 0000h has to come
  // first, or Ctrl+Break would pass for an extended key.
  if (key.al() == 0x00) con.pending_scan = key.ah();
  return key.al();
}

std::string console_read_line(platform::Cpu& cpu, Dos& dos, std::size_t max_chars) {
  std::string line;
  std::vector<uint8_t> widths;  // columns each character took on the screen
  for (;;) {
    uint8_t c = console_read(cpu, dos);
    if (c == 0x00) {  // an extended key: no editing keys of that kind here
      // Drops the scan code, which would otherwise be taken for a typed character (F1's 3Bh is
      // ';').
      console_read(cpu, dos);
      continue;
    }
    if (c == kCtrlC) raise_ctrl_c(cpu, dos);
    if (c == kReturn) {
      console_write(cpu, dos, kReturn);
      return line;
    }
    if (c == kBackspace || c == kDelete) {
      if (line.empty()) continue;
      // Wipes one column per pass, so ^A takes two passes and a tab up to eight.
      for (uint8_t i = 0; i < widths.back(); ++i) {
        console_write(cpu, dos, kBackspace);
        console_write(cpu, dos, ' ');
        console_write(cpu, dos, kBackspace);
      }
      line.pop_back();
      widths.pop_back();
      continue;
    }
    if (c == kEscape) {  // cancel the line: a backslash, then start over on the next row
      console_write(cpu, dos, '\\');
      console_write(cpu, dos, kReturn);
      console_write(cpu, dos, kLineFeed);
      line.clear();
      widths.clear();
      continue;
    }
    // Tested after the editing keys, so a full line can still be erased, cancelled or ended.
    if (line.size() >= max_chars) {
      console_write(cpu, dos, kBell);
      continue;
    }
    line += static_cast<char>(c);
    uint8_t before = dos.console().column;
    if (c < 0x20 && c != kTab) {  // control characters echo as ^X
      console_write(cpu, dos, '^');
      console_write(cpu, dos, static_cast<uint8_t>(c + 0x40));
    } else {
      console_write(cpu, dos, c);
    }
    // The cast keeps the width right when the column wraps: from 254 to 2 is 4.
    widths.push_back(static_cast<uint8_t>(dos.console().column - before));
  }
}

std::size_t console_read_cooked(platform::Cpu& cpu, Dos& dos, uint8_t* out, std::size_t count) {
  ConsoleState& con = dos.console();
  // Returns before the editor could wait for a key.
  if (count == 0) return 0;
  if (con.line.empty()) {
    std::string line = console_read_line(cpu, dos, kCookedLineChars);
    con.line.assign(line.begin(), line.end());
    con.line.push_back(kReturn);
    con.line.push_back(kLineFeed);
    // The editor echoed only the CR.
    console_write(cpu, dos, kLineFeed);
  }
  std::size_t n = 0;
  // With "DIR" typed and a count of 2, successive reads give "DI", "R" with CR, then LF alone.
  while (n < count && !con.line.empty()) {
    out[n++] = con.line.front();
    con.line.pop_front();
  }
  return n;
}

}  // namespace machine
