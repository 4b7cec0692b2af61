#include "machine/video/video_rom.h"

#include <array>
#include <cstring>
#include <string>

#include "machine/embedded_data.h"
#include "machine/video/video_parameters.h"

namespace machine::video_rom {

namespace {

// What the VGA BIOS reports through INT 10h AH=1Bh: modes, scan lines, font blocks and
// the functions it offers.
constexpr std::array<uint8_t, 16> kVgaStaticFunctionality = {
    0xFF,  // modes 00h-07h
    0xE0,  // modes 0Dh-0Fh
    0x0F,  // modes 10h-13h
    0x00, 0x00, 0x00, 0x00,
    0x07,  // 200, 350 and 400 scan lines
    0x08,  // character blocks in text modes
    0x02,  // blocks active at once
    0xFF,  // all modes, grey summing, fonts, palette, cursor emulation, EGA/DAC palette, paging
    0x0E,  // save/restore state, blink/intensity, display combination code
    0x00, 0x00,
    0x00,  // no save pointer functions
    0x00,
};

void load_at(Memory& memory, uint16_t segment, uint16_t offset, std::span<const uint8_t> bytes) {
  memory.load(linear(segment, offset), bytes);
}

template <typename T>
void load_struct(Memory& memory, uint16_t segment, uint16_t offset, const T& value) {
  std::array<uint8_t, sizeof(T)> bytes{};
  std::memcpy(bytes.data(), &value, sizeof(T));
  load_at(memory, segment, offset, bytes);
}

void place_ega_vga(Memory& memory, AdapterKind kind) {
  const uint8_t signature[] = {0x55, 0xAA, 0x40};  // an option ROM of 32 KiB
  load_at(memory, kSegment, 0, signature);
  std::span<const uint8_t> f8 = font(8);
  if (!f8.empty()) {
    load_at(memory, kSegment, kFont8x8Low, f8.first(128 * 8));
    load_at(memory, kSegment, kFont8x8High, f8.subspan(128 * 8));
  }
  load_at(memory, kSegment, kFont8x14, font(14));
  if (kind == AdapterKind::kVga) {
    load_at(memory, kSegment, kFont8x16, font(16));
    load_at(memory, kSegment, kStaticFunctionality, kVgaStaticFunctionality);
  }
  // The alternate (9-dot) replacement table: empty, only its terminating 00h.
  const uint8_t end_of_table[] = {0x00};
  load_at(memory, kSegment, kAlternateFonts, end_of_table);

  std::span<const VideoModeEntry> modes = ega_vga_modes(kind);
  for (std::size_t i = 0; i < modes.size(); ++i) {
    load_struct(memory, kSegment, static_cast<uint16_t>(kParameterTable + 64 * i),
                modes[i].parameters);
  }
  // Save pointer table: the parameter table, then no save area and no font overrides.
  std::array<uint8_t, 28> save_pointers{};
  save_pointers[0] = static_cast<uint8_t>(kParameterTable);
  save_pointers[1] = static_cast<uint8_t>(kParameterTable >> 8);
  save_pointers[2] = static_cast<uint8_t>(kSegment);
  save_pointers[3] = static_cast<uint8_t>(kSegment >> 8);
  load_at(memory, kSegment, kSavePointerTable, save_pointers);
}

}  // namespace

std::span<const uint8_t> font(int height) {
  std::span<const uint8_t> data = embedded_data("rom8x" + std::to_string(height) + ".bin");
  if (data.size() != 256 * static_cast<std::size_t>(height)) return {};
  return data;
}

void place(Memory& memory, AdapterKind kind) {
  // The system BIOS: the 8x8 graphics characters 00h-7Fh and the 6845 parameter table.
  std::span<const uint8_t> f8 = font(8);
  if (!f8.empty()) load_at(memory, kSystemSegment, kSystemFont8x8, f8.first(128 * 8));
  load_struct(memory, kSystemSegment, kSystemVideoParameters, mc6845_parameters());
  if (kind == AdapterKind::kEga || kind == AdapterKind::kEgaMono || kind == AdapterKind::kVga) {
    place_ega_vga(memory, kind);
  }
}

}  // namespace machine::video_rom
