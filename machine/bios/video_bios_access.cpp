// How the video BIOS reaches the adapter: the mode record in the BIOS data area, CRTC
// writes, text cells in the video memory window, and the CGA's retrace waits.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "machine/bios/video_bios.h"
#include "machine/machine.h"
#include "machine/machine_cpu.h"

namespace machine::video_bios {

namespace {
constexpr int kRetracePollLimit = 100000;  // more than a frame of polls
constexpr uint8_t kStatusDisplayInactive = 0x01;
constexpr uint8_t kStatusVerticalRetrace = 0x08;
constexpr uint8_t kModeVideoEnable = 0x08;

uint16_t status_port(const ModeState& s) {
  return static_cast<uint16_t>(s.crtc_base + 6);
}
uint16_t mode_control_port(const ModeState& s) {
  return static_cast<uint16_t>(s.crtc_base + 4);
}

// The waits poll the status port through poll_in8: the same reads, virtual time and
// interrupt points as a loop of IN, with the reads whose answer the adapter knows
// answered at once.
void wait_for_vertical_retrace(platform::Cpu& cpu, const ModeState& s) {
  machine_cpu(cpu).poll_in8(status_port(s), kStatusVerticalRetrace, platform::PollUntil::kAnySet,
                            kRetracePollLimit);
}
}  // namespace

AdapterKind adapter_of(platform::Cpu& cpu) {
  return machine_of(cpu).video().kind();
}
bool has_ega_bios(platform::Cpu& cpu) {
  return machine_of(cpu).video().is_ega_class();
}
bool is_vga(platform::Cpu& cpu) {
  return machine_of(cpu).video().is_vga();
}

ModeRecord read_mode_record(platform::Cpu& cpu, bool ega_bios) {
  ModeRecord r{};
  r.mode = bda8(cpu, BDA_OFFSET(video_mode));
  r.columns = bda16(cpu, BDA_OFFSET(video_columns));
  if (ega_bios) r.rows_less_one = bda8(cpu, BDA_OFFSET(video_rows));
  r.page_size = bda16(cpu, BDA_OFFSET(video_page_size));
  r.page = bda8(cpu, BDA_OFFSET(video_page));
  r.crtc_base = bda16(cpu, BDA_OFFSET(crtc_base));
  return r;
}

void write_crtc(platform::Cpu& cpu, uint16_t base, uint8_t index, uint8_t value) {
  machine_cpu(cpu).out16(base, static_cast<uint16_t>(index | (value << 8)));
}

void write_crtc_pair(platform::Cpu& cpu, uint16_t base, uint8_t high_index, uint16_t value) {
  write_crtc(cpu, base, high_index, static_cast<uint8_t>(value >> 8));
  write_crtc(cpu, base, static_cast<uint8_t>(high_index + 1), static_cast<uint8_t>(value));
}

void update_hardware_cursor(platform::Cpu& cpu, const ModeState& s, uint8_t page) {
  if (!s.text || page != s.page) return;
  if (update_hardware_cursor_quietly(machine_cpu(cpu).machine(), s, page)) return;
  update_hardware_cursor_by_accesses(cpu, s, page);
}

void update_hardware_cursor_by_accesses(platform::Cpu& cpu, const ModeState& s, uint8_t page) {
  const uint16_t position = bda16(cpu, cursor_slot(page));
  write_crtc_pair(cpu, s.crtc_base, 0x0E, crtc_cursor_address(s, page, position));
}

uint16_t read_cell(platform::Cpu& cpu, const ModeState& s, uint16_t offset) {
  return machine_cpu(cpu).read16(s.segment, offset);
}

void wait_for_retrace(platform::Cpu& cpu, const ModeState& s) {
  // Let the current blanking pass, then catch the start of the next one; the two waits
  // share one budget of polls (interrupts are off: only the polls move the clock).
  MachineCpu& m = machine_cpu(cpu);
  int polls = 0;
  m.machine().poll_port(m, status_port(s), kStatusDisplayInactive, platform::PollUntil::kAllClear,
                        kRetracePollLimit, &polls);
  if (polls >= kRetracePollLimit) return;
  m.machine().poll_port(m, status_port(s), kStatusDisplayInactive, platform::PollUntil::kAnySet,
                        kRetracePollLimit - polls);
}

void write_cell(platform::Cpu& cpu, const ModeState& s, uint16_t offset, uint16_t cell) {
  if (!s.snow_careful) {
    machine_cpu(cpu).write16(s.segment, offset, cell);
    return;
  }
  const uint16_t saved = cpu.save_flags();
  cpu.cli();  // an interrupt between the wait and the store would let the beam catch up
  wait_for_retrace(cpu, s);
  cpu.write16(s.segment, offset, cell);
  cpu.restore_interrupt_flag(saved);
}

void write_character(platform::Cpu& cpu, const ModeState& s, uint16_t offset, uint8_t ch) {
  if (!s.snow_careful) {
    machine_cpu(cpu).write8(s.segment, offset, ch);
    return;
  }
  const uint16_t saved = cpu.save_flags();
  cpu.cli();
  wait_for_retrace(cpu, s);
  cpu.write8(s.segment, offset, ch);
  cpu.restore_interrupt_flag(saved);
}

void scroll_window(platform::Cpu& cpu, const ModeState& s, Window w, int lines, uint8_t attribute) {
  if (!s.text) return;  // graphics modes have no drawing support
  w.bottom = std::min(w.bottom, s.rows - 1);
  w.right = std::min(w.right, s.columns - 1);
  if (w.top > w.bottom || w.left > w.right) return;
  const int height = w.bottom - w.top + 1;
  const int width = w.right - w.left + 1;
  if (lines == 0 || std::abs(lines) >= height) lines = lines < 0 ? -height : height;

  // The CGA in 80 columns moves its memory with the display off, as IBM's BIOS does.
  const uint8_t mode_control = bda8(cpu, BDA_OFFSET(crt_mode_control));
  if (s.snow_careful) {
    wait_for_vertical_retrace(cpu, s);
    cpu.out8(mode_control_port(s), static_cast<uint8_t>(mode_control & ~kModeVideoEnable));
  }
  const auto row_at = [&](int row) {
    return platform::FarPtr{s.segment, cell_offset(s, s.page, row, w.left)};
  };
  const uint16_t bytes = static_cast<uint16_t>(width * 2);
  const int moved = height - std::abs(lines);
  if (lines > 0) {
    for (int r = w.top; r < w.top + moved; ++r) cpu.move_block(row_at(r + lines), row_at(r), bytes);
  } else {
    for (int r = w.bottom; r > w.bottom - moved; --r) {
      cpu.move_block(row_at(r + lines), row_at(r), bytes);
    }
  }
  std::vector<uint8_t> blank(bytes);
  for (std::size_t i = 0; i < blank.size(); i += 2) {
    blank[i] = ' ';
    blank[i + 1] = attribute;
  }
  const int first_blank = lines > 0 ? w.top + moved : w.top;
  for (int r = first_blank; r < first_blank + std::abs(lines); ++r) {
    platform::FarPtr at = row_at(r);
    cpu.write_block(at.segment, at.offset, blank);
  }
  if (s.snow_careful) cpu.out8(mode_control_port(s), mode_control);
}

}  // namespace machine::video_bios
