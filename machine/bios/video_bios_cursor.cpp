// INT 10h functions 01h (cursor shape), 02h/03h (cursor position) and 05h (display page).
#include "machine/bios/video_bios.h"

namespace machine::video_bios {

namespace {

constexpr uint8_t kCursorHidden = 0x20;  // CH bits 5-6 = 01

// Memory a mode's pages share, and how a page offset becomes a CRTC start address.
struct PageLayout {
  uint32_t capacity = 0x4000;
  int address_shift = 1;
};

PageLayout page_layout(platform::Cpu& cpu, uint8_t mode) {
  switch (adapter_of(cpu)) {
    case AdapterKind::kMda:
      return {0x1000, 1};
    case AdapterKind::kCga:
      return {0x4000, 1};
    default:
      break;
  }
  if (is_text_mode(mode)) return {0x8000, 1};
  if (mode < 0x0D) return {0x4000, 1};
  return {0x10000, mode == 0x13 ? 2 : 0};
}

// CGA cursor emulation: a shape asked for in the 8 lines of a CGA cell is placed at the
// same spot of the current cell. A thin cursor goes to the underline row (the last line
// but one of a tall cell), a cursor from the top of the cell down stays a block to the
// bottom, and one starting lower becomes the bottom half.
uint16_t emulate_cga_cursor(uint16_t requested, int height) {
  int start = (requested >> 8) & 0x1F;
  int end = requested & 0x1F;
  if (start > end || end < 4 || height < 4) return static_cast<uint16_t>(requested & 0x1F1F);
  const int last = height - 1;
  const int underline = height > 12 ? last - 1 : last;
  const int thickness = end - start;
  if (thickness <= 2) {
    end = underline;
    start = underline - thickness;
  } else {
    end = last;
    if (start > 2) start = (height + 1) / 2;
  }
  return static_cast<uint16_t>((start << 8) | end);
}

}  // namespace

uint16_t crtc_cursor_shape(platform::Cpu& cpu, uint16_t requested) {
  if (!has_ega_bios(cpu)) return requested;  // the MDA and CGA take the shape as given
  if (((requested >> 8) & 0x60) == kCursorHidden) return 0x1E00;  // start below every cell
  const bool emulation_off = (bda8(cpu, BDA_OFFSET(video_mode_options)) & 0x01) != 0;
  if (emulation_off) return requested;
  return emulate_cga_cursor(requested, bda16(cpu, BDA_OFFSET(character_height)));
}

void set_cursor_shape(platform::Cpu& cpu) {
  set_bda16(cpu, BDA_OFFSET(cursor_type), cpu.cx);
  const ModeState s = current_mode(cpu);
  if (!s.text) return;
  const uint16_t shape = crtc_cursor_shape(cpu, cpu.cx);
  write_crtc(cpu, s.crtc_base, 0x0A, static_cast<uint8_t>(shape >> 8));
  write_crtc(cpu, s.crtc_base, 0x0B, static_cast<uint8_t>(shape));
}

void set_cursor_position(platform::Cpu& cpu) {
  const uint8_t page = static_cast<uint8_t>(cpu.bh() & 7);
  set_bda16(cpu, cursor_slot(page), cpu.dx);
  update_hardware_cursor(cpu, current_mode(cpu), page);
}

void get_cursor(platform::Cpu& cpu) {
  cpu.dx = bda16(cpu, cursor_slot(cpu.bh()));
  cpu.cx = bda16(cpu, BDA_OFFSET(cursor_type));
}

void select_page(platform::Cpu& cpu) {
  ModeState s = current_mode(cpu);
  const PageLayout layout = page_layout(cpu, s.mode);
  const uint8_t page = cpu.al();
  const uint32_t offset = static_cast<uint32_t>(page) * s.page_size;
  if (page > 7 || (s.page_size != 0 && offset + s.page_size > layout.capacity)) return;
  set_bda8(cpu, BDA_OFFSET(video_page), page);
  set_bda16(cpu, BDA_OFFSET(video_page_offset), static_cast<uint16_t>(offset));
  write_crtc_pair(cpu, s.crtc_base, 0x0C, static_cast<uint16_t>(offset >> layout.address_shift));
  s.page = page;
  update_hardware_cursor(cpu, s, page);
}

}  // namespace machine::video_bios
