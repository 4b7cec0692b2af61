#include "driver/core/video_post_processing.h"

#include "common/data_block_fields.h"
#include "driver/core/bios_data.h"
#include "driver/core/driver_block.h"
#include "driver/core/font_loader.h"
#include "driver/core/resident_layout.h"
#include "driver/core/saved_registers.h"
#include "driver/core/screen_geometry.h"
#include "driver/core/video_services.h"
#include "driver/status/status_line.h"

namespace driver {

namespace f = common::field;

namespace {
constexpr uint16_t kGraphicsIndex = 0x3CE;
constexpr uint16_t kGraphicsData = 0x3CF;
constexpr uint8_t kMiscellaneousRegister = 0x06;
constexpr uint8_t kGraphicsModeBit = 0x01;

// VGA: the graphics controller says whether the mode is graphics; others: modes 00h-07h
// through the driver's table, anything above 07h counting as graphics.
bool is_text_mode(platform::Cpu& cpu, common::ResidentBlock& block, uint8_t mode) {
  if (block.has_mode(common::kVgaPresent)) {
    uint16_t flags = cpu.save_flags();
    cpu.cli();  // the index/data pair must not be split
    cpu.out8(kGraphicsIndex, kMiscellaneousRegister);
    uint8_t misc = cpu.in8(kGraphicsData);
    cpu.restore_interrupt_flag(flags);
    return (misc & kGraphicsModeBit) == 0;
  }
  if (mode >= kTextModeTableSize) return false;
  return block.get(text_mode_entry(mode)) != 0;
}

void set_ega_geometry(platform::Cpu& cpu, common::ResidentBlock& block) {
  FontInformation info = previous_font_information(cpu, kCurrentFont);
  uint16_t columns = cpu.read16(bios_data::kVectorSegment, bios_data::kColumns);
  ScreenGeometry g = ega_screen_geometry(info.points, info.last_row, columns);
  block.set(f::points, g.points);
  block.set(f::rows, g.rows);
  block.set(f::char_height, g.char_height);
  block.set(f::row_bytes, g.row_bytes);
  block.set(f::screen_bytes, g.screen_bytes);
  block.set(f::window_offset, g.window_offset);
  block.set(f::last_scan_line, g.last_scan_line);
}

// CGA, MDA: fixed 80x25; screen_bytes, points and rows keep their values.
void set_cga_geometry(common::ResidentBlock& block) {
  block.set(f::window_offset, kCgaWindowOffset);
  block.set(f::row_bytes, kCgaRowBytes);
}
}  // namespace

void full_post_processing(platform::Cpu& cpu) {
  SavedRegisters keep(cpu);
  common::ResidentBlock block = driver_block(cpu);
  uint16_t crtc = cpu.read16(bios_data::kVectorSegment, bios_data::kCrtcBase);
  const uint16_t video_seg_before = block.get(f::video_seg);
  block.set(f::video_seg, bios_data::is_monochrome_crtc(crtc) ? 0xB000 : 0xB800);
  uint8_t mode = static_cast<uint8_t>(cpu.read8(bios_data::kVectorSegment, bios_data::kVideoMode) &
                                      bios_data::kModeNumberMask);
  const bool line_was_shown =
      block.has_mode(common::kLine26Mode) && block.has_mode(common::kStatusOnScreen);
  const uint16_t old_status_base = block.get(f::status_base);
  block.clear_mode_bits(common::kStatusOnScreen | common::kTextMode);
  if (!is_text_mode(cpu, block, mode)) return;  // graphics: no geometry, font or line
  block.set_mode_bits(common::kTextMode);

  if (block.has_mode(common::kEgaClass)) {
    set_ega_geometry(cpu, block);
  } else {
    set_cga_geometry(block);
  }
  uint16_t status_base =
      block.has_mode(common::kLine26Mode)
          ? block.get(f::screen_bytes)
          : window_status_base(block.get(f::window_offset), block.get(f::row_bytes));
  block.set(f::status_base, status_base);
  // A font load that adds rows puts the old line among them: it is cleared, not left as
  // a stale copy under the program's text.
  if (line_was_shown && status_base != old_status_base &&
      block.get(f::video_seg) == video_seg_before) {
    blank_left_line(cpu, old_status_base);
  }

  apply_font(cpu);
  reshow_status_line(cpu);
}

void reshow_status_line(platform::Cpu& cpu) {
  SavedRegisters keep(cpu);
  common::ResidentBlock block = driver_block(cpu);
  if (!block.has_mode(common::kLine26Wanted)) return;
  if (block.get(f::row_bytes) < kMinStatusLineRowBytes) return;
  block.set_mode_bits(common::kStatusOnScreen);
  show_status_line(cpu);
}

}  // namespace driver
