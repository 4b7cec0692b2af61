// INT 10h functions 00h (set mode) and 0Fh (get mode). The register values come from the
// ROM tables as a PC BIOS finds them: the EGA/VGA parameter table through the save
// pointer at BDA A8h, the 6845 table through INT 1Dh.
#include <array>
#include <cstring>
#include <vector>

#include "machine/bios/video_bios.h"
#include "machine/video/video_parameters.h"
#include "machine/video/video_rom.h"

namespace machine::video_bios {

namespace {

// Switches the display adapter to a numbered mode and reports the current one. set_mode picks a
// path by adapter: one for the 6845 of the MDA and CGA, one for the EGA and VGA. Either path takes
// its register values from a table in memory, clears the video memory unless the caller keeps it,
// and brings the BIOS data area in line through record_mode. The display is off while memory is
// cleared, and the registers must be programmed before that. get_mode works from the BIOS data
// area alone.
constexpr uint8_t kKeepMemory = 0x80;
constexpr uint16_t kBlankCell = 0x0720;
constexpr uint16_t kAttributePort = 0x3C0;
constexpr uint16_t kMiscOutputPort = 0x3C2;
constexpr uint16_t kSequencerPort = 0x3C4;
constexpr uint16_t kGraphicsPort = 0x3CE;
constexpr uint16_t kDacWriteIndexPort = 0x3C8;
constexpr uint16_t kDacDataPort = 0x3C9;

// Words in the table are little-endian: the bytes 00 08 give 0800h. The caller must leave at least
// two bytes from the given position.
uint16_t read_word(std::span<const uint8_t> b, std::size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

// The byte count must be even, since each pass stores a low and a high byte. A pattern of 0720h
// puts 20h (a space) at even offsets and the attribute 07h at odd ones.
void fill_memory(platform::Cpu& cpu, uint16_t segment, uint32_t bytes, uint16_t pattern) {
  std::vector<uint8_t> fill(bytes);
  for (std::size_t i = 0; i < fill.size(); i += 2) {
    fill[i] = static_cast<uint8_t>(pattern);
    fill[i + 1] = static_cast<uint8_t>(pattern >> 8);
  }
  cpu.write_block(segment, 0, fill);
}

// The fields every mode set writes.
struct ModeRecord {
  uint8_t mode;
  uint16_t columns;
  uint16_t page_size;
  uint16_t cursor_type;
  uint16_t crtc_base;
};

// Touches only the BIOS data area, no ports. Page 0 becomes current at offset 0 and all eight
// cursor slots go to the top left, so no position survives from the previous mode.
void record_mode(platform::Cpu& cpu, const ModeRecord& r) {
  set_bda8(cpu, BDA_OFFSET(video_mode), r.mode);
  set_bda16(cpu, BDA_OFFSET(video_columns), r.columns);
  set_bda16(cpu, BDA_OFFSET(video_page_size), r.page_size);
  set_bda16(cpu, BDA_OFFSET(video_page_offset), 0);
  for (uint8_t page = 0; page < 8; ++page) set_bda16(cpu, cursor_slot(page), 0);
  set_bda16(cpu, BDA_OFFSET(cursor_type), r.cursor_type);
  set_bda8(cpu, BDA_OFFSET(video_page), 0);
  set_bda16(cpu, BDA_OFFSET(crtc_base), r.crtc_base);
}

// --- MDA and CGA ---

bool mc6845_sets(AdapterKind kind, uint8_t mode) {
  return kind == AdapterKind::kMda ? mode == 7 : mode <= 6;
}

// The caller has checked with mc6845_sets that the adapter has this mode, because the mode indexes
// the table's byte arrays directly.
void set_mc6845_mode(platform::Cpu& cpu, uint8_t mode, bool keep_memory) {
  const bool mda = adapter_of(cpu) == AdapterKind::kMda;
  // Read through the INT 1Dh vector on every call, so a program that points the vector at its own
  // table gets its values used.
  const platform::FarPtr table = cpu.read_far(0, 0x1D * 4);
  std::array<uint8_t, sizeof(Mc6845ParameterTable)> bytes{};
  cpu.read_block(table.segment, table.offset, bytes);
  const int set = mc6845_set_of_mode(mode);
  // Each register set takes 16 bytes, so set 2 would start 32 bytes into the crtc array.
  const uint8_t* crtc = &bytes[offsetof(Mc6845ParameterTable, crtc) + 16 * set];
  const uint16_t page_size = read_word(
      bytes, offsetof(Mc6845ParameterTable, page_sizes) + 2 * static_cast<std::size_t>(set));
  const uint8_t columns = bytes[offsetof(Mc6845ParameterTable, columns) + mode];
  const uint8_t mode_control = bytes[offsetof(Mc6845ParameterTable, mode_control) + mode];
  const uint16_t base = mda ? 0x3B4 : 0x3D4;
  const uint16_t control_port = static_cast<uint16_t>(base + 4);

  cpu.out8(control_port, static_cast<uint8_t>(mode_control & ~0x08));  // video off
  for (uint8_t i = 0; i < 16; ++i) write_crtc(cpu, base, i, crtc[i]);
  if (!keep_memory) {
    fill_memory(cpu, mda ? 0xB000 : 0xB800, mda ? 0x1000 : 0x4000,
                is_text_mode(mode) ? kBlankCell : 0);
  }
  // Video comes back on only after the timing registers and the memory are in place, so the
  // half-built picture is not shown.
  cpu.out8(control_port, mode_control);
  const uint8_t palette = mda ? 0x00 : (mode == 6 ? 0x3F : 0x30);
  if (!mda) cpu.out8(0x3D9, palette);

  record_mode(cpu, {mode, columns, page_size, static_cast<uint16_t>(mda ? 0x0B0C : 0x0607), base});
  set_bda8(cpu, BDA_OFFSET(crt_mode_control), mode_control);
  set_bda8(cpu, BDA_OFFSET(crt_palette), palette);
}

// --- EGA and VGA ---

// The 64 EGA colours (rgbRGB) and, for monochrome modes, their grey levels.
void load_default_dac(platform::Cpu& cpu, bool monochrome) {
  // The DAC moves to the next entry by itself after three data writes, so one index write serves
  // all 64 colours.
  cpu.out8(kDacWriteIndexPort, 0);
  for (int i = 0; i < 64; ++i) {
    const auto level = [i](int primary, int secondary) {
      // The primary bit adds two thirds of full scale and the secondary bit one third, 3Fh
      // together. Colour 14h has bits 2 and 4 set, which gives red 2Ah, green 15h and blue 0.
      return static_cast<uint8_t>((((i >> primary) & 1) ? 0x2A : 0) +
                                  (((i >> secondary) & 1) ? 0x15 : 0));
    };
    std::array<uint8_t, 3> rgb = {level(2, 5), level(1, 4), level(0, 3)};
    if (monochrome) {
      // Bits 3 and 4 alone decide the grey: 07h gives 0 and black, 08h gives 1 and 2Ah, 18h gives
      // 3 and 3Fh.
      const int video = (i & 0x18) >> 3;  // 0 black, 1-2 normal, 3 bright
      const uint8_t grey = video == 0 ? 0 : (video == 3 ? 0x3F : 0x2A);
      rgb = {grey, grey, grey};
    }
    for (uint8_t c : rgb) cpu.out8(kDacDataPort, c);
  }
}

void program_ega_vga(platform::Cpu& cpu, const VideoParameters& p, uint16_t crtc_base) {
  cpu.out16(kSequencerPort, 0x0100);  // synchronous reset while the clock changes
  for (uint8_t i = 0; i < 4; ++i) {
    // The parameter table leaves out sequencer register 0, the reset register, so entry 0 belongs
    // to register 1. The low byte of the word is the index and the high byte the value.
    cpu.out16(kSequencerPort, static_cast<uint16_t>((i + 1) | (p.sequencer[i] << 8)));
  }
  cpu.out8(kMiscOutputPort, p.misc_output);
  cpu.out16(kSequencerPort, 0x0300);

  // Bit 7 of register 11h write-protects registers 0 to 7. It must be clear before the loop
  // starts, and the loop then writes the table's own value for 11h.
  write_crtc(cpu, crtc_base, 0x11, static_cast<uint8_t>(p.crtc[0x11] & 0x7F));  // unprotect
  for (std::size_t i = 0; i < p.crtc.size(); ++i) write_crtc(cpu, crtc_base, i, p.crtc[i]);

  // Index and data share port 3C0h and alternate. Reading the status port makes the next write an
  // index; without it the pairs below could land swapped.
  cpu.in8(static_cast<uint16_t>(crtc_base + 6));  // attribute flip-flop to index
  for (std::size_t i = 0; i < p.attribute.size(); ++i) {
    cpu.out8(kAttributePort, i);
    cpu.out8(kAttributePort, p.attribute[i]);
  }
  if (is_vga(cpu)) {
    cpu.out8(kAttributePort, 0x14);
    cpu.out8(kAttributePort, 0x00);
  }
  for (std::size_t i = 0; i < p.graphics.size(); ++i) {
    cpu.out16(kGraphicsPort, static_cast<uint16_t>(i | (p.graphics[i] << 8)));
  }
}

// Runs after the registers are programmed, since they decide where and how CPU writes reach the
// video memory. Graphics modes below 0Dh use the CGA window at B800h, later ones the full 64K at
// A000h.
void clear_ega_vga_memory(platform::Cpu& cpu, uint8_t mode) {
  if (is_text_mode(mode)) {
    fill_memory(cpu, display_segment(mode), 0x8000, kBlankCell);
  } else if (mode < 0x0D) {
    fill_memory(cpu, 0xB800, 0x8000, 0);
  } else {
    fill_memory(cpu, 0xA000, 0x10000, 0);
  }
}

void set_ega_vga_mode(platform::Cpu& cpu, uint8_t mode, int index, bool keep_memory) {
  const VideoParameters p = read_mode_parameters(cpu, index);
  // Bit 0 of the miscellaneous output register places the CRTC at 3D4h (colour) or 3B4h
  // (monochrome), so the address must follow the table's value.
  const uint16_t base = (p.misc_output & 0x01) != 0 ? 0x3D4 : 0x3B4;
  const bool text = is_text_mode(mode);

  // The display stays blank (palette source off) until the mode is complete.
  program_ega_vga(cpu, p, base);
  if (is_vga(cpu)) load_default_dac(cpu, base == 0x3B4);

  record_mode(cpu, {mode, p.columns, p.page_size, 0x0607, base});
  // These two bytes are records in memory and go to no port here. Modes above 7 leave them as they
  // were.
  if (mode <= 7) {
    set_bda8(cpu, BDA_OFFSET(crt_mode_control), mc6845_parameters().mode_control[mode]);
    set_bda8(cpu, BDA_OFFSET(crt_palette), mode == 6 ? 0x3F : 0x30);
  }
  set_bda8(cpu, BDA_OFFSET(video_rows), p.rows_minus_one);
  set_bda16(cpu, BDA_OFFSET(character_height), p.character_height);
  // Only bit 7 changes, to remember whether memory was kept; get_mode reports it. The other option
  // bits, among them the one that turns cursor emulation off, survive the mode set.
  const uint8_t options = bda8(cpu, BDA_OFFSET(video_mode_options));
  set_bda8(cpu, BDA_OFFSET(video_mode_options),
           static_cast<uint8_t>((options & ~kKeepMemory) | (keep_memory ? kKeepMemory : 0)));

  if (!keep_memory) clear_ega_vga_memory(cpu, mode);
  if (text) {
    load_font(cpu, rom_font_address(p.character_height), 256, 0, 0, p.character_height);
    cpu.out16(kSequencerPort, 0x0003);  // font block 0 for both attribute halves
  }
  // INT 43h holds the address of the character font for graphics modes, and here it follows the
  // new character height.
  cpu.write_far(0, 0x43 * 4, rom_font_address(p.character_height));

  // Returns the attribute port to expecting an index, so that the 20h below is taken as one and
  // not as data.
  cpu.in8(static_cast<uint16_t>(base + 6));
  cpu.out8(kAttributePort, 0x20);  // the display reads the palette again
}

}  // namespace

// Follows two far pointers: the BIOS data area points to the save table, whose first entry points
// to the parameter table. Both are read afresh, so a replaced table takes effect at the next mode
// set.
VideoParameters read_mode_parameters(platform::Cpu& cpu, int index) {
  const platform::FarPtr save = cpu.read_far(common::kBdaSegment, BDA_OFFSET(video_save_pointer));
  const platform::FarPtr table = cpu.read_far(save.segment, save.offset);
  std::array<uint8_t, sizeof(VideoParameters)> bytes{};
  // Entries are 64 bytes apart, so index 3 starts 192 bytes in. The offset wraps within the
  // segment.
  cpu.read_block(table.segment, static_cast<uint16_t>(table.offset + 64 * index), bytes);
  VideoParameters p;
  std::memcpy(&p, bytes.data(), sizeof p);
  return p;
}

// Any height other than 14 or 16 gets the 8x8 font.
platform::FarPtr rom_font_address(int height) {
  switch (height) {
    case 14:
      return {video_rom::kSegment, video_rom::kFont8x14};
    case 16:
      return {video_rom::kSegment, video_rom::kFont8x16};
    default:
      return {video_rom::kSegment, video_rom::kFont8x8Low};
  }
}

void set_mode(platform::Cpu& cpu, uint8_t mode_byte) {
  // Bit 7 is a flag and not part of the number: 83h sets mode 3 and keeps the memory.
  const uint8_t mode = static_cast<uint8_t>(mode_byte & 0x7F);
  const bool keep_memory = (mode_byte & kKeepMemory) != 0;
  const AdapterKind kind = adapter_of(cpu);
  if (!has_ega_bios(cpu)) {
    // A mode the adapter lacks is ignored, with registers, memory and BIOS data left as they were.
    // The MDA takes only mode 7, the CGA modes 0 to 6.
    if (mc6845_sets(kind, mode)) set_mc6845_mode(cpu, mode, keep_memory);
    return;
  }
  if (std::optional<int> index = ega_vga_mode_index(kind, mode)) {
    set_ega_vga_mode(cpu, mode, *index, keep_memory);
  }
}

void set_mode_function(platform::Cpu& cpu) {
  set_mode(cpu, cpu.al());
}

void get_mode(platform::Cpu& cpu) {
  uint8_t mode = bda8(cpu, BDA_OFFSET(video_mode));
  if (has_ega_bios(cpu)) {
    // Mode 3 set with its memory kept reads back as 83h.
    mode = static_cast<uint8_t>(mode | (bda8(cpu, BDA_OFFSET(video_mode_options)) & kKeepMemory));
  }
  cpu.set_al(mode);
  cpu.set_ah(static_cast<uint8_t>(bda16(cpu, BDA_OFFSET(video_columns))));
  cpu.set_bh(bda8(cpu, BDA_OFFSET(video_page)));
}

}  // namespace machine::video_bios
