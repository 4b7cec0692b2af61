// INT 10h: the video BIOS entry, dispatching on AH, and its part of power-on.
#include <array>

#include "machine/bios/bios.h"
#include "machine/bios/video_bios.h"
#include "machine/machine.h"
#include "machine/machine_cpu.h"
#include "machine/video/video_rom.h"

namespace machine {

namespace {

using video_bios::Function;

constexpr std::array<Function, 0x1D> kFunctions = [] {
  std::array<Function, 0x1D> t{};
  t[0x00] = video_bios::set_mode_function;
  t[0x01] = video_bios::set_cursor_shape;
  t[0x02] = video_bios::set_cursor_position;
  t[0x03] = video_bios::get_cursor;
  t[0x05] = video_bios::select_page;
  t[0x06] = video_bios::scroll_up;
  t[0x07] = video_bios::scroll_down;
  t[0x08] = video_bios::read_character;
  t[0x09] = video_bios::write_character_attribute;
  t[0x0A] = video_bios::write_character_only;
  t[0x0E] = video_bios::teletype;
  t[0x0F] = video_bios::get_mode;
  t[0x10] = video_bios::palette;
  t[0x11] = video_bios::character_generator;
  t[0x12] = video_bios::alternate_select;
  t[0x13] = video_bios::write_string;
  t[0x1A] = video_bios::display_combination;
  t[0x1B] = video_bios::functionality_state;
  t[0x1C] = video_bios::save_restore_state;
  return t;
}();

// The EGA/VGA BIOS's own fields of the data area, as its power-on leaves them.
struct EgaBdaDefaults {
  uint8_t mode_options;  // 87h: 256 KiB, cursor emulation on; bit 1 a monochrome monitor
  uint8_t switches;      // 88h
  uint8_t vga_options;   // 89h
  uint8_t combination;   // 8Ah: index into the display combination table
};

EgaBdaDefaults ega_bda_defaults(AdapterKind kind) {
  switch (kind) {
    case AdapterKind::kVga:
      return {0x60, 0x09, 0x51, 0x0B};
    case AdapterKind::kEgaMono:
      return {0x62, 0x0B, 0x51, 0x00};
    default:
      return {0x60, 0x09, 0x51, 0x00};
  }
}

}  // namespace

void video_service(platform::Cpu& cpu) {
  const uint8_t function = cpu.ah();
  if (function < kFunctions.size() && kFunctions[function]) {
    kFunctions[function](cpu);
  } else if (function < kFunctions.size()) {
    // A function of the PC video BIOS that this one lacks (light pen, the CGA palette,
    // pixels).
    note_unsupported(cpu, "INT 10h");
  }
  // Anything above 1Ch is no function of a PC video BIOS, which returns from it with
  // every register as it was: doing the same is what it does, not a gap (resident
  // programs' install checks, E9h among them, are asked this way).
}

void video_power_on(Machine& m) {
  MachineCpu cpu(m);
  cpu.ss = 0x0030;  // the power-on stack
  cpu.sp = 0x0100;
  cpu.cli();
  VideoAdapter& adapter = m.video();
  cpu.write_far(0, 0x1D * 4, {video_rom::kSystemSegment, video_rom::kSystemVideoParameters});
  if (adapter.is_ega_class()) {
    const EgaBdaDefaults d = ega_bda_defaults(adapter.kind());
    video_bios::set_bda8(cpu, BDA_OFFSET(video_mode_options), d.mode_options);
    video_bios::set_bda8(cpu, BDA_OFFSET(video_switches), d.switches);
    video_bios::set_bda8(cpu, BDA_OFFSET(vga_options), d.vga_options);
    video_bios::set_bda8(cpu, BDA_OFFSET(display_combination), d.combination);
    cpu.write_far(common::kBdaSegment, BDA_OFFSET(video_save_pointer),
                  {video_rom::kSegment, video_rom::kSavePointerTable});
    cpu.write_far(0, 0x1F * 4, {video_rom::kSegment, video_rom::kFont8x8High});
  } else {
    cpu.write_far(0, 0x1F * 4, {0, 0});  // IBM's BIOS has no upper-half graphics font
  }
  video_bios::set_mode(cpu, adapter.is_monochrome() ? 0x07 : 0x03);
}

}  // namespace machine
