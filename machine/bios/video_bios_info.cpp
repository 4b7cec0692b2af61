// INT 10h functions that describe the adapter: 12h (alternate select: EGA information,
// cursor emulation), 1Ah (display combination code) and 1Bh (functionality and state).
#include <array>

#include "machine/bios/video_bios.h"
#include "machine/video/video_rom.h"

namespace machine::video_bios {

namespace {

// Answers programs that ask which display adapter is present and what state it is in. Each of the
// three entry functions returns with the registers untouched when the adapter does not have it, so
// a caller detects support by the changed register. The answers come mostly from the BIOS data
// area, with CRTC base 3B4h standing for a monochrome display. functionality_state collects its
// whole table locally before writing it to the caller's buffer.
constexpr uint8_t kMemory256K = 0x03;
constexpr uint8_t kVgaColourDisplay = 0x08;
constexpr uint8_t kVgaMonoDisplay = 0x07;

bool mono_addresses(platform::Cpu& cpu) {
  return bda16(cpu, BDA_OFFSET(crtc_base)) == 0x3B4;
}

void ega_information(platform::Cpu& cpu) {  // BL=10h
  const uint8_t switches = bda8(cpu, BDA_OFFSET(video_switches));
  cpu.set_bh(mono_addresses(cpu) ? 1 : 0);
  cpu.set_bl(kMemory256K);
  // The switch byte is split into nibbles: F9h gives CH=0Fh and CL=09h.
  cpu.set_ch(static_cast<uint8_t>(switches >> 4));  // feature connector bits
  cpu.set_cl(static_cast<uint8_t>(switches & 0x0F));
}

void cursor_emulation(platform::Cpu& cpu) {  // BL=34h (VGA): AL 0 on, 1 off
  if (!is_vga(cpu) || cpu.al() > 1) return;
  const uint8_t options = bda8(cpu, BDA_OFFSET(video_mode_options));
  // AL is known to be 0 or 1 here, so it can go straight into bit 0 without disturbing the other
  // options. The CRTC is not rewritten; crtc_cursor_shape sees the bit the next time a shape is
  // converted.
  set_bda8(cpu, BDA_OFFSET(video_mode_options), static_cast<uint8_t>((options & ~0x01) | cpu.al()));
  cpu.set_al(0x12);
}

uint8_t display_code(platform::Cpu& cpu) {
  return mono_addresses(cpu) ? kVgaMonoDisplay : kVgaColourDisplay;
}

// Per mode: colours shown and pages held (state table fields 27h and 29h).
struct ModeCapacity {
  uint16_t colours;
  uint8_t pages;
};

// Zero colours marks the monochrome modes 07h and 0Fh. The default covers the colour text modes
// 0-3.
ModeCapacity capacity_of(uint8_t mode) {
  switch (mode) {
    case 0x04:
    case 0x05:
      return {4, 1};
    case 0x06:
      return {2, 1};
    case 0x07:
      return {0, 8};
    case 0x0D:
      return {16, 8};
    case 0x0E:
      return {16, 4};
    case 0x0F:
      return {0, 2};
    case 0x10:
      return {16, 2};
    case 0x11:
      return {2, 1};
    case 0x12:
      return {16, 1};
    case 0x13:
      return {256, 1};
    default:
      return {16, 8};
  }
}

uint8_t scan_line_code(int lines) {
  if (lines <= 200) return 0;
  if (lines <= 350) return 1;
  return lines <= 400 ? 2 : 3;
}

void put16(std::span<uint8_t> b, std::size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

void alternate_select(platform::Cpu& cpu) {
  if (!has_ega_bios(cpu)) return;
  if (cpu.bl() == 0x10) {
    ega_information(cpu);
  } else if (cpu.bl() == 0x34) {
    cursor_emulation(cpu);
  }
}

void display_combination(platform::Cpu& cpu) {
  if (!is_vga(cpu)) return;
  if (cpu.al() == 0x00) {
    cpu.set_bl(display_code(cpu));
    cpu.set_bh(0x00);  // no alternate display
    cpu.set_al(0x1A);
  } else if (cpu.al() == 0x01) {
    // Setting the combination code is acknowledged, but nothing is stored.
    cpu.set_al(0x1A);
  }
}

void functionality_state(platform::Cpu& cpu) {
  if (!is_vga(cpu) || cpu.bx != 0) return;
  const ModeState s = current_mode(cpu);
  std::array<uint8_t, 64> t{};
  // The table opens with a far pointer, offset before segment.
  put16(t, 0x00, video_rom::kStaticFunctionality);
  put16(t, 0x02, video_rom::kSegment);
  t[0x04] = bda8(cpu, BDA_OFFSET(video_mode));
  put16(t, 0x05, s.columns);
  put16(t, 0x07, s.page_size);
  put16(t, 0x09, bda16(cpu, BDA_OFFSET(video_page_offset)));
  // Eight words from 0Bh on, so page 7 ends at 1Ah, just before the cursor type.
  for (uint8_t page = 0; page < 8; ++page)
    put16(t, 0x0B + 2u * page, bda16(cpu, cursor_slot(page)));
  put16(t, 0x1B, bda16(cpu, BDA_OFFSET(cursor_type)));
  t[0x1D] = s.page;
  put16(t, 0x1E, s.crtc_base);
  t[0x20] = bda8(cpu, BDA_OFFSET(crt_mode_control));
  t[0x21] = bda8(cpu, BDA_OFFSET(crt_palette));
  t[0x22] = static_cast<uint8_t>(s.rows);  // a count, not rows - 1
  put16(t, 0x23, bda16(cpu, BDA_OFFSET(character_height)));
  t[0x25] = display_code(cpu);
  const ModeCapacity capacity = capacity_of(s.mode);
  put16(t, 0x27, capacity.colours);
  t[0x29] = capacity.pages;
  if (std::optional<int> index = ega_vga_mode_index(adapter_of(cpu), s.mode)) {
    t[0x2A] = scan_line_code(displayed_lines(read_mode_parameters(cpu, *index), true));
  }
  // Register 03h holds two block numbers whose high bits lie apart from the low ones: bits 0, 1
  // and 4 form the first, bits 2, 3 and 5 the second. A value of 11h therefore reports blocks 5
  // and 0.
  cpu.out8(0x3C4, 0x03);
  const uint8_t blocks = cpu.in8(0x3C5);
  t[0x2B] = static_cast<uint8_t>((blocks & 0x03) | ((blocks >> 2) & 0x04));  // attribute bit 3 = 0
  t[0x2C] = static_cast<uint8_t>(((blocks >> 2) & 0x03) | ((blocks >> 3) & 0x04));
  const uint8_t options = bda8(cpu, BDA_OFFSET(video_mode_options));
  const uint8_t vga_flags = bda8(cpu, BDA_OFFSET(vga_options));
  // Options bit 1 moves up to bit 2, and bit 4 is options bit 0 inverted, so it is set while
  // cursor emulation is on. Bit 5 repeats the blink bit of the mode control value.
  t[0x2D] = static_cast<uint8_t>((vga_flags & 0x01) | (vga_flags & 0x02) | (options & 0x02) << 1 |
                                 (vga_flags & 0x08) | ((options & 0x01) == 0 ? 0x10 : 0) |
                                 ((t[0x20] & 0x20) != 0 ? 0x20 : 0));
  t[0x31] = kMemory256K;
  cpu.write_block(cpu.es, cpu.di, t);
  cpu.set_al(0x1B);
}

}  // namespace machine::video_bios
