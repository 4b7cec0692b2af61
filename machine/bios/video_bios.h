// Internals of the video BIOS (INT 10h) shared by the files of its functions. Every
// function reaches the adapter as ROM code would: the BIOS data area, ports and the video
// memory window, through the routine's Cpu.
#pragma once

#include <cstdint>

#include "common/bios_data_area.h"
#include "machine/config.h"
#include "machine/io_bus.h"
#include "machine/machine_cpu.h"
#include "machine/memory.h"
#include "machine/video/video_adapter.h"
#include "machine/video/video_parameters.h"
#include "platform/cpu.h"

namespace machine::video_bios {

using Function = void (*)(platform::Cpu&);

// --- BIOS data area ---
inline uint8_t bda8(platform::Cpu& cpu, uint16_t offset) {
  return machine_cpu(cpu).read8(common::kBdaSegment, offset);
}
inline uint16_t bda16(platform::Cpu& cpu, uint16_t offset) {
  return machine_cpu(cpu).read16(common::kBdaSegment, offset);
}
inline void set_bda8(platform::Cpu& cpu, uint16_t offset, uint8_t v) {
  machine_cpu(cpu).write8(common::kBdaSegment, offset, v);
}
inline void set_bda16(platform::Cpu& cpu, uint16_t offset, uint16_t v) {
  machine_cpu(cpu).write16(common::kBdaSegment, offset, v);
}
inline uint16_t cursor_slot(uint8_t page) {
  return static_cast<uint16_t>(BDA_OFFSET(cursor_position) + 2 * (page & 7));
}

// --- The adapter ---
AdapterKind adapter_of(platform::Cpu& cpu);
bool has_ega_bios(platform::Cpu& cpu);  // EGA or VGA
bool is_vga(platform::Cpu& cpu);

inline bool is_text_mode(uint8_t mode) {
  return mode <= 3 || mode == 7;
}
inline uint16_t display_segment(uint8_t mode) {
  if (mode == 7) return 0xB000;
  return mode >= 0x0D ? 0xA000 : 0xB800;
}

// The current mode as the BIOS data area records it.
struct ModeState {
  uint8_t mode = 0;
  uint16_t columns = 80;
  uint16_t rows = 25;
  uint16_t page_size = 0;
  uint8_t page = 0;
  uint16_t crtc_base = 0x3D4;
  uint16_t segment = 0xB800;
  bool text = true;
  // The CGA in 80-column text: memory writes wait for a retrace so as not to snow.
  bool snow_careful = false;
};

// The mode record's fields, read from the BIOS data area in the order the BIOS reads them
// (the rows on EGA/VGA only).
struct ModeRecord {
  uint8_t mode;
  uint16_t columns;
  uint8_t rows_less_one;
  uint16_t page_size;
  uint8_t page;
  uint16_t crtc_base;
};
ModeRecord read_mode_record(platform::Cpu& cpu, bool ega_bios);

// Every printed character reads the record, so this is inline: when none of the reads'
// interrupt points would act, they are made on RAM at once and charged together.
inline ModeState current_mode(platform::Cpu& cpu) {
  Machine& machine = machine_cpu(cpu).machine();
  const VideoAdapter& adapter = machine.video();
  const bool ega_bios = adapter.is_ega_class();
  const AccessTime reads = kMemoryAccessTime * (ega_bios ? 6 : 5);
  ModeRecord r{};
  if (machine.quiet_for(reads)) {
    Memory& memory = machine.memory();
    const auto byte = [&](uint16_t offset) { return memory.ram(common::kBdaLinear + offset); };
    const auto word = [&](uint16_t offset) { return memory.ram16(common::kBdaLinear + offset); };
    r.mode = byte(BDA_OFFSET(video_mode));
    r.columns = word(BDA_OFFSET(video_columns));
    if (ega_bios) r.rows_less_one = byte(BDA_OFFSET(video_rows));
    r.page_size = word(BDA_OFFSET(video_page_size));
    r.page = byte(BDA_OFFSET(video_page));
    r.crtc_base = word(BDA_OFFSET(crtc_base));
    machine.charge_quietly(reads);
  } else {
    r = read_mode_record(cpu, ega_bios);
  }
  ModeState s;
  s.mode = static_cast<uint8_t>(r.mode & 0x7F);
  s.columns = r.columns == 0 ? 1 : r.columns;
  s.rows = ega_bios ? static_cast<uint16_t>(r.rows_less_one + 1) : 25;
  s.page_size = r.page_size;
  s.page = r.page;
  s.crtc_base = r.crtc_base;
  s.segment = display_segment(s.mode);
  s.text = is_text_mode(s.mode);
  s.snow_careful = adapter.kind() == AdapterKind::kCga && (s.mode == 2 || s.mode == 3);
  return s;
}

// The offset in display memory of a cell.
inline uint16_t cell_offset(const ModeState& s, uint8_t page, int row, int column) {
  return static_cast<uint16_t>(page * s.page_size + (row * s.columns + column) * 2);
}
// What the CRTC's cursor registers (0Eh/0Fh) hold for a BDA cursor position (row in the
// high byte) on a page.
inline uint16_t crtc_cursor_address(const ModeState& s, uint8_t page, uint16_t position) {
  return static_cast<uint16_t>(cell_offset(s, page, position >> 8, position & 0xFF) / 2);
}

// --- CRTC ---
void write_crtc(platform::Cpu& cpu, uint16_t base, uint8_t index, uint8_t value);
// A 16-bit value into a high/low register pair (start address 0Ch, cursor location 0Eh).
void write_crtc_pair(platform::Cpu& cpu, uint16_t base, uint8_t high_index, uint16_t value);
// Points the CRTC cursor at the BDA position of a page, if that page is displayed.
void update_hardware_cursor(platform::Cpu& cpu, const ModeState& s, uint8_t page);
// The same for the displayed page of a text mode, each read and OUT an access of its own.
void update_hardware_cursor_by_accesses(platform::Cpu& cpu, const ModeState& s, uint8_t page);
// The same for the displayed page of a text mode, with its read and two OUTs made at once
// when none of their interrupt points would act: the CRTC's ports schedule nothing, so
// the OUTs reach the adapter at the same clocks, charged without the test. False, with
// nothing done, when they might act or the CRTC is elsewhere.
inline bool update_hardware_cursor_quietly(Machine& machine, const ModeState& s, uint8_t page) {
  constexpr AccessTime kReadAndTwoOuts = kMemoryAccessTime + kPortAccessTime * 2;
  if ((s.crtc_base != 0x3D4 && s.crtc_base != 0x3B4) || !machine.quiet_for(kReadAndTwoOuts)) {
    return false;
  }
  const uint16_t position = machine.memory().ram16(common::kBdaLinear + cursor_slot(page));
  machine.charge_quietly(kMemoryAccessTime);
  const uint16_t address = crtc_cursor_address(s, page, position);
  IoBus& io = machine.io();
  const auto data_port = static_cast<uint16_t>(s.crtc_base + 1);
  io.out(s.crtc_base, 0x0E);
  io.out(data_port, static_cast<uint8_t>(address >> 8));
  machine.charge_quietly(kPortAccessTime);
  io.out(s.crtc_base, 0x0F);
  io.out(data_port, static_cast<uint8_t>(address));
  machine.charge_quietly(kPortAccessTime);
  return true;
}
// The cursor start/end that a requested shape (CH/CL) gives on the CRTC.
uint16_t crtc_cursor_shape(platform::Cpu& cpu, uint16_t requested);

// --- Text cells ---
uint16_t read_cell(platform::Cpu& cpu, const ModeState& s, uint16_t offset);
void write_cell(platform::Cpu& cpu, const ModeState& s, uint16_t offset, uint16_t cell);
void write_character(platform::Cpu& cpu, const ModeState& s, uint16_t offset, uint8_t ch);
// Scrolls a window of the active page up (lines > 0) or down (lines < 0); 0 clears it.
struct Window {
  int top = 0, left = 0, bottom = 0, right = 0;
};
void scroll_window(platform::Cpu& cpu, const ModeState& s, Window w, int lines, uint8_t attribute);
// Waits for the next horizontal retrace (CGA 80-column text).
void wait_for_retrace(platform::Cpu& cpu, const ModeState& s);

// --- Character generator (EGA/VGA) ---
// Copies `count` patterns of `height` bytes from `source` to characters first.. of a
// font block in plane 2, through the sequencer and graphics controller.
void load_font(platform::Cpu& cpu, platform::FarPtr source, int count, int first, int block,
               int height);
// The ROM font of a height (8, 14, 16) in segment C000h.
platform::FarPtr rom_font_address(int height);

// --- Mode set ---
void set_mode(platform::Cpu& cpu, uint8_t mode_byte);
// Entry `index` of the EGA/VGA parameter table that the save pointer table names.
VideoParameters read_mode_parameters(platform::Cpu& cpu, int index);

// --- INT 10h functions by AH ---
void set_mode_function(platform::Cpu& cpu);          // 00h
void set_cursor_shape(platform::Cpu& cpu);           // 01h
void set_cursor_position(platform::Cpu& cpu);        // 02h
void get_cursor(platform::Cpu& cpu);                 // 03h
void select_page(platform::Cpu& cpu);                // 05h
void scroll_up(platform::Cpu& cpu);                  // 06h
void scroll_down(platform::Cpu& cpu);                // 07h
void read_character(platform::Cpu& cpu);             // 08h
void write_character_attribute(platform::Cpu& cpu);  // 09h
void write_character_only(platform::Cpu& cpu);       // 0Ah
void teletype(platform::Cpu& cpu);                   // 0Eh
void get_mode(platform::Cpu& cpu);                   // 0Fh
void palette(platform::Cpu& cpu);                    // 10h
void character_generator(platform::Cpu& cpu);        // 11h
void alternate_select(platform::Cpu& cpu);           // 12h
void write_string(platform::Cpu& cpu);               // 13h
void display_combination(platform::Cpu& cpu);        // 1Ah
void functionality_state(platform::Cpu& cpu);        // 1Bh
void save_restore_state(platform::Cpu& cpu);         // 1Ch

}  // namespace machine::video_bios
