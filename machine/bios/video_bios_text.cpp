// INT 10h text output: 06h/07h scroll, 08h read, 09h/0Ah write at the cursor, 0Eh
// teletype and 13h write string. Graphics modes have no drawing support: the cursor
// moves but nothing is drawn.
#include "machine/bios/video_bios.h"
#include "machine/machine.h"
#include "machine/machine_cpu.h"

namespace machine::video_bios {

namespace {

constexpr uint16_t kBeepDivisor = 1331;  // about 896 Hz
constexpr uint64_t kBeepClocks = kPitHz / 8;

struct Position {
  int row = 0;
  int column = 0;
};

Position cursor_of(platform::Cpu& cpu, uint8_t page) {
  const uint16_t p = bda16(cpu, cursor_slot(page));
  return {p >> 8, p & 0xFF};
}

void move_cursor(platform::Cpu& cpu, const ModeState& s, uint8_t page, Position p) {
  set_bda16(cpu, cursor_slot(page), static_cast<uint16_t>((p.row << 8) | p.column));
  update_hardware_cursor(cpu, s, page);
}

// A short tone on the speaker through timer channel 2, timed by virtual time.
void beep(platform::Cpu& cpu) {
  cpu.out8(0x43, 0xB6);
  cpu.out8(0x42, static_cast<uint8_t>(kBeepDivisor));
  cpu.out8(0x42, static_cast<uint8_t>(kBeepDivisor >> 8));
  const uint8_t gate = cpu.in8(0x61);
  cpu.out8(0x61, static_cast<uint8_t>(gate | 0x03));
  Machine& m = machine_of(cpu);
  const uint64_t until = m.clock() + kBeepClocks;
  while (m.clock() < until) m.wait_for_event(static_cast<MachineCpu&>(cpu));
  cpu.out8(0x61, gate);
}

// One character of teletype output on a page: controls act, others are written
// (with the attribute when one is given) and advance; the last row scrolls.
Position tty_put(platform::Cpu& cpu, const ModeState& s, uint8_t page, Position p, uint8_t ch,
                 std::optional<uint8_t> attribute) {
  switch (ch) {
    case 0x07:
      beep(cpu);
      return p;
    case 0x08:
      if (p.column > 0) --p.column;
      return p;
    case 0x0D:
      p.column = 0;
      return p;
    case 0x0A:
      ++p.row;
      break;
    default:
      if (s.text) {
        const uint16_t at = cell_offset(s, page, p.row, p.column);
        if (attribute) {
          write_cell(cpu, s, at, static_cast<uint16_t>(ch | (*attribute << 8)));
        } else {
          write_character(cpu, s, at, ch);
        }
      }
      if (++p.column >= s.columns) {
        p.column = 0;
        ++p.row;
      }
      break;
  }
  if (p.row >= s.rows) {
    p.row = s.rows - 1;
    // The new line takes the attribute found at the cursor.
    const uint8_t fill =
        s.text ? static_cast<uint8_t>(read_cell(cpu, s, cell_offset(s, page, p.row, p.column)) >> 8)
               : 0;
    ModeState on_page = s;
    on_page.page = page;
    scroll_window(cpu, on_page, {0, 0, s.rows - 1, s.columns - 1}, 1, fill);
  }
  return p;
}

Window window_of(const platform::Cpu& cpu) {
  return {cpu.ch(), cpu.cl(), cpu.dh(), cpu.dl()};
}

}  // namespace

void scroll_up(platform::Cpu& cpu) {
  scroll_window(cpu, current_mode(cpu), window_of(cpu), cpu.al(), cpu.bh());
}

void scroll_down(platform::Cpu& cpu) {
  const int lines = cpu.al() == 0 ? 0 : -static_cast<int>(cpu.al());
  scroll_window(cpu, current_mode(cpu), window_of(cpu), lines, cpu.bh());
}

void read_character(platform::Cpu& cpu) {
  const ModeState s = current_mode(cpu);
  const uint8_t page = static_cast<uint8_t>(cpu.bh() & 7);
  const Position p = cursor_of(cpu, page);
  cpu.ax = s.text ? read_cell(cpu, s, cell_offset(s, page, p.row, p.column)) : 0;
}

void write_character_attribute(platform::Cpu& cpu) {
  const ModeState s = current_mode(cpu);
  if (!s.text) return;
  const uint8_t page = static_cast<uint8_t>(cpu.bh() & 7);
  const Position p = cursor_of(cpu, page);
  const uint16_t cell = static_cast<uint16_t>(cpu.al() | (cpu.bl() << 8));
  uint16_t at = cell_offset(s, page, p.row, p.column);
  for (uint16_t n = 0; n < cpu.cx; ++n, at = static_cast<uint16_t>(at + 2)) {
    write_cell(cpu, s, at, cell);
  }
}

void write_character_only(platform::Cpu& cpu) {
  const ModeState s = current_mode(cpu);
  if (!s.text) return;
  const uint8_t page = static_cast<uint8_t>(cpu.bh() & 7);
  const Position p = cursor_of(cpu, page);
  uint16_t at = cell_offset(s, page, p.row, p.column);
  for (uint16_t n = 0; n < cpu.cx; ++n, at = static_cast<uint16_t>(at + 2)) {
    write_character(cpu, s, at, cpu.al());
  }
}

namespace {
// The common character of teletype output: printable, in a text mode that needs no
// retrace wait, with no scroll. When none of the interrupt points of its cursor read,
// cell write and cursor store would act, they are made at once with the same clocks.
// False, with nothing done, for any other.
bool print_quietly(platform::Cpu& cpu, const ModeState& s, uint8_t ch) {
  if (!s.text || s.snow_careful || ch == 0x07 || ch == 0x08 || ch == 0x0A || ch == 0x0D) {
    return false;
  }
  Machine& machine = machine_cpu(cpu).machine();
  constexpr AccessTime kThreeAccesses = kMemoryAccessTime * 3;
  if (!machine.quiet_for(kThreeAccesses)) return false;
  Memory& memory = machine.memory();
  const uint32_t slot = common::kBdaLinear + cursor_slot(s.page);
  Position p{memory.ram(slot + 1), memory.ram(slot)};
  const uint16_t at = cell_offset(s, s.page, p.row, p.column);
  if (++p.column >= s.columns) {
    p.column = 0;
    ++p.row;
  }
  if (p.row >= s.rows) return false;
  machine.charge_quietly(kMemoryAccessTime);
  memory.write(linear(s.segment, at), ch);
  machine.charge_quietly(kMemoryAccessTime);
  memory.poke16(slot, static_cast<uint16_t>((p.row << 8) | p.column));
  machine.charge_quietly(kMemoryAccessTime);
  if (!update_hardware_cursor_quietly(machine, s, s.page)) {
    update_hardware_cursor_by_accesses(cpu, s, s.page);
  }
  return true;
}
}  // namespace

void teletype(platform::Cpu& cpu) {
  const ModeState s = current_mode(cpu);
  if (print_quietly(cpu, s, cpu.al())) return;
  const Position p = tty_put(cpu, s, s.page, cursor_of(cpu, s.page), cpu.al(), std::nullopt);
  move_cursor(cpu, s, s.page, p);
}

void write_string(platform::Cpu& cpu) {
  const ModeState s = current_mode(cpu);
  const uint8_t page = static_cast<uint8_t>(cpu.bh() & 7);
  const bool with_attributes = (cpu.al() & 0x02) != 0;
  Position p{cpu.dh(), cpu.dl()};
  uint16_t from = cpu.bp;
  uint8_t attribute = cpu.bl();
  for (uint16_t n = 0; n < cpu.cx; ++n) {
    const uint8_t ch = cpu.read8(cpu.es, from++);
    if (with_attributes) attribute = cpu.read8(cpu.es, from++);
    p = tty_put(cpu, s, page, p, ch, attribute);
  }
  if ((cpu.al() & 0x01) != 0) move_cursor(cpu, s, page, p);
}

}  // namespace machine::video_bios
