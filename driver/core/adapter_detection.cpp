/*
 * Sorts the display adapter by the ROM fonts its BIOS reports and records the class in the
 * resident block's mode bits. A null font pointer means the font is absent: no 8x14 font is CGA or
 * MDA, 8x14 without 8x16 is EGA, and both together are VGA. apply_monochrome_rule reads the class
 * bit, so detect_adapter has to run before it.
 */
#include "driver/core/adapter_detection.h"

#include "driver/core/bios_data.h"
#include "driver/core/driver_block.h"
#include "driver/core/font_table_completion.h"
#include "driver/core/startup_messages.h"
#include "driver/core/video_services.h"

namespace driver {

namespace {
bool bios_has_font(platform::Cpu& cpu, uint8_t selector) {
  return font_information(cpu, selector).font != platform::FarPtr{};
}
}  // namespace

void detect_adapter(platform::Cpu& cpu) {
  common::ResidentBlock block = driver_block(cpu);
  if (!bios_has_font(cpu, kRomFont8x14)) return;  // CGA, MDA: no message, no font table
  // Set for a VGA too, which then carries both bits.
  block.set_mode_bits(common::kEgaClass);
  if (bios_has_font(cpu, kRomFont8x16)) {
    block.set_mode_bits(common::kVgaPresent);
    print_message(cpu, kVgaMessage);
  } else {
    print_message(cpu, kEgaMessage);
  }
  complete_font_table(cpu);
}

void apply_monochrome_rule(platform::Cpu& cpu) {
  common::ResidentBlock block = driver_block(cpu);
  uint16_t crtc = cpu.read16(bios_data::kVectorSegment, bios_data::kCrtcBase);
  if (!bios_data::is_monochrome_crtc(crtc)) {
    print_message(cpu, kColorVideoMessage);
    return;
  }
  // On a monochrome display the 26-line option survives only with the EGA class bit set.
  if (!block.has_mode(common::kEgaClass)) block.clear_mode_bits(common::kLine26Mode);
  print_message(cpu, kMonochromeVideoMessage);
}

}  // namespace driver
