// INT 10h function 10h: the attribute controller's palette and (VGA) the DAC.
#include <algorithm>
#include <array>

#include "machine/bios/video_bios.h"

namespace machine::video_bios {

namespace {

constexpr uint16_t kAttributePort = 0x3C0;
constexpr uint16_t kAttributeReadPort = 0x3C1;
constexpr uint16_t kDacReadIndexPort = 0x3C7;
constexpr uint16_t kDacWriteIndexPort = 0x3C8;
constexpr uint16_t kDacDataPort = 0x3C9;
constexpr uint8_t kModeControl = 0x10;
constexpr uint8_t kOverscan = 0x11;
constexpr uint8_t kPaletteSource = 0x20;

// Reading input status register 1, six ports above the CRTC base (3DAh for 3D4h), makes the
// attribute controller take the next write to 3C0h as an index, not data.
void reset_flip_flop(platform::Cpu& cpu) {
  cpu.in8(static_cast<uint16_t>(bda16(cpu, BDA_OFFSET(crtc_base)) + 6));
}

// Index and data share port 3C0h, hence the reset first. An index below 20h has the palette source
// bit clear, which cuts the display off from the palette; the closing 20h, again taken as an
// index, reconnects it.
void write_attribute(platform::Cpu& cpu, uint8_t index, uint8_t value) {
  reset_flip_flop(cpu);
  cpu.out8(kAttributePort, index);
  cpu.out8(kAttributePort, value);
  cpu.out8(kAttributePort, kPaletteSource);
}

uint8_t read_attribute(platform::Cpu& cpu, uint8_t index) {
  reset_flip_flop(cpu);
  cpu.out8(kAttributePort, index);
  const uint8_t value = cpu.in8(kAttributeReadPort);
  // Reading 3C1h does not advance the flip-flop, so without this second reset the 20h would be
  // stored as data in the register just read.
  reset_flip_flop(cpu);
  cpu.out8(kAttributePort, kPaletteSource);
  return value;
}

// The EGA's attribute registers cannot be read back, so there the value comes from the mode's
// parameter table, or is 08h (blink on) when the mode has no entry.
uint8_t mode_control_of_mode(platform::Cpu& cpu) {
  if (is_vga(cpu)) return read_attribute(cpu, kModeControl);
  const std::optional<int> index = ega_vga_mode_index(adapter_of(cpu), current_mode(cpu).mode);
  return index ? read_mode_parameters(cpu, *index).attribute[kModeControl] : 0x08;
}

void set_palette_register(platform::Cpu& cpu) {  // 00h
  // The mask keeps the write within the 16 colour registers: BL 11h reaches register 1, not the
  // overscan.
  write_attribute(cpu, static_cast<uint8_t>(cpu.bl() & 0x0F), cpu.bh());
}

void set_overscan(platform::Cpu& cpu) {
  write_attribute(cpu, kOverscan, cpu.bh());
}  // 01h

void set_all_palette(platform::Cpu& cpu) {  // 02h: ES:DX, 16 registers and the overscan
  for (uint8_t i = 0; i < 16; ++i) {
    write_attribute(cpu, i, cpu.read8(cpu.es, static_cast<uint16_t>(cpu.dx + i)));
  }
  write_attribute(cpu, kOverscan, cpu.read8(cpu.es, static_cast<uint16_t>(cpu.dx + 16)));
}

void toggle_blink(platform::Cpu& cpu) {  // 03h: BL 0 = intensity, 1 = blink
  const bool blink = (cpu.bl() & 1) != 0;
  const uint8_t control = mode_control_of_mode(cpu);
  // Bit 3 alone changes: 0Ch with BL 0 becomes 04h. The BIOS data byte below mirrors the choice in
  // bit 5.
  write_attribute(cpu, kModeControl, static_cast<uint8_t>((control & ~0x08) | (blink ? 0x08 : 0)));
  const uint8_t mode_byte = bda8(cpu, BDA_OFFSET(crt_mode_control));
  set_bda8(cpu, BDA_OFFSET(crt_mode_control),
           static_cast<uint8_t>((mode_byte & ~0x20) | (blink ? 0x20 : 0)));
}

void get_palette_register(platform::Cpu& cpu) {  // 07h
  cpu.set_bh(read_attribute(cpu, static_cast<uint8_t>(cpu.bl() & 0x1F)));
}

void get_overscan(platform::Cpu& cpu) {
  cpu.set_bh(read_attribute(cpu, kOverscan));
}  // 08h

void get_all_palette(platform::Cpu& cpu) {  // 09h
  for (uint8_t i = 0; i < 16; ++i) {
    cpu.write8(cpu.es, static_cast<uint16_t>(cpu.dx + i), read_attribute(cpu, i));
  }
  cpu.write8(cpu.es, static_cast<uint16_t>(cpu.dx + 16), read_attribute(cpu, kOverscan));
}

void set_dac(platform::Cpu& cpu) {  // 10h: BX entry, DH red, CH green, CL blue
  cpu.out8(kDacWriteIndexPort, cpu.bl());
  cpu.out8(kDacDataPort, cpu.dh());
  cpu.out8(kDacDataPort, cpu.ch());
  cpu.out8(kDacDataPort, cpu.cl());
}

void set_dac_block(platform::Cpu& cpu) {  // 12h: BX first, CX count, ES:DX triples
  cpu.out8(kDacWriteIndexPort, cpu.bl());
  // CX 0 transfers nothing and CX 300 is cut to 256 entries, 768 bytes. The DAC steps to the next
  // entry after every third byte, so one index write serves the whole block.
  const uint32_t bytes = std::min<uint32_t>(cpu.cx, 256) * 3;
  for (uint32_t i = 0; i < bytes; ++i) {
    cpu.out8(kDacDataPort, cpu.read8(cpu.es, static_cast<uint16_t>(cpu.dx + i)));
  }
}

void get_dac(platform::Cpu& cpu) {  // 15h
  cpu.out8(kDacReadIndexPort, cpu.bl());
  cpu.set_dh(cpu.in8(kDacDataPort));
  cpu.set_ch(cpu.in8(kDacDataPort));
  cpu.set_cl(cpu.in8(kDacDataPort));
}

void get_dac_block(platform::Cpu& cpu) {  // 17h
  cpu.out8(kDacReadIndexPort, cpu.bl());
  const uint32_t bytes = std::min<uint32_t>(cpu.cx, 256) * 3;
  for (uint32_t i = 0; i < bytes; ++i) {
    cpu.write8(cpu.es, static_cast<uint16_t>(cpu.dx + i), cpu.in8(kDacDataPort));
  }
}

struct Subfunction {
  Function run = nullptr;
  bool vga_only = false;
};

// Slots not filled here keep a null run, which palette() treats as unsupported.
constexpr std::array<Subfunction, 0x18> kSubfunctions = [] {
  std::array<Subfunction, 0x18> t{};
  t[0x00] = {set_palette_register, false};
  t[0x01] = {set_overscan, false};
  t[0x02] = {set_all_palette, false};
  t[0x03] = {toggle_blink, false};
  t[0x07] = {get_palette_register, true};
  t[0x08] = {get_overscan, true};
  t[0x09] = {get_all_palette, true};
  t[0x10] = {set_dac, true};
  t[0x12] = {set_dac_block, true};
  t[0x15] = {get_dac, true};
  t[0x17] = {get_dac_block, true};
  return t;
}();

}  // namespace

void palette(platform::Cpu& cpu) {
  if (!has_ega_bios(cpu)) return;
  const uint8_t sub = cpu.al();
  // The size test must come first: AL of 18h or more would index past the table.
  if (sub >= kSubfunctions.size() || !kSubfunctions[sub].run) return;
  if (kSubfunctions[sub].vga_only && !is_vga(cpu)) return;
  kSubfunctions[sub].run(cpu);
}

}  // namespace machine::video_bios
