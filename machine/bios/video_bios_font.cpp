// INT 10h function 11h: the character generator of the EGA and VGA (font loads into
// plane 2, block select, graphics fonts, font information). The MDA and CGA have none.
#include <algorithm>
#include <array>

#include "machine/bios/video_bios.h"
#include "machine/video/video_parameters.h"
#include "machine/video/video_rom.h"

namespace machine::video_bios {

namespace {

// Puts character patterns into plane 2 of the display memory and keeps the BIOS data area and the
// CRTC in step with the character height. character_generator looks AL up in a table of handlers,
// which take their other arguments straight from the registers. Text loads go through load_font,
// which opens plane 2 and then restores text addressing; the 1xh codes go on to refit the rows
// with fit_screen_to_font. Codes 20h-24h change only interrupt vectors and data area fields, and
// 30h reports them.
constexpr uint16_t kSequencerPort = 0x3C4;
constexpr uint16_t kGraphicsPort = 0x3CE;
constexpr uint16_t kFontWindow = 0xA000;

void sequencer(platform::Cpu& cpu, uint8_t index, uint8_t value) {
  cpu.out16(kSequencerPort, static_cast<uint16_t>(index | (value << 8)));
}
void graphics(platform::Cpu& cpu, uint8_t index, uint8_t value) {
  cpu.out16(kGraphicsPort, static_cast<uint16_t>(index | (value << 8)));
}

// Blocks 0-3 lie 16K apart and bit 2 picks the 8K halves between them: on a VGA block 5 is 4000h +
// 2000h = 6000h. Other adapters drop bit 2, so there block 5 is block 1 at 4000h.
uint32_t block_offset(platform::Cpu& cpu, int block) {
  if (!is_vga(cpu)) return static_cast<uint32_t>(block & 3) * 0x4000;
  return static_cast<uint32_t>(block & 3) * 0x4000 + ((block & 4) != 0 ? 0x2000 : 0);
}

uint8_t read_crtc(platform::Cpu& cpu, uint16_t base, uint8_t index) {
  cpu.out8(base, index);
  return cpu.in8(static_cast<uint16_t>(base + 1));
}

// After a "1x" load: rows and points follow the new height, and with them the CRTC
// character height, vertical display end, underline, cursor and the page length.
void fit_screen_to_font(platform::Cpu& cpu, int height) {
  const ModeState s = current_mode(cpu);
  const std::optional<int> index = ega_vga_mode_index(adapter_of(cpu), s.mode);
  // Nothing has been written yet at this point, so a graphics mode or one without a parameter
  // table entry leaves the screen as it was.
  if (!s.text || !index) return;
  const bool vga = is_vga(cpu);
  const VideoParameters p = read_mode_parameters(cpu, *index);
  // A partial row is dropped: 350 lines with an 8-line font give 43 rows and a display end of 343.
  // The lower bound of one row keeps rows - 1 from going negative.
  const int rows = std::max(displayed_lines(p, vga) / height, 1);
  const int display_end = rows * height - 1;
  const uint16_t base = s.crtc_base;

  set_bda8(cpu, BDA_OFFSET(video_rows), static_cast<uint8_t>(rows - 1));
  set_bda16(cpu, BDA_OFFSET(character_height), static_cast<uint16_t>(height));
  // The page length is rounded up to a multiple of 256: 43 rows of 80 columns take 6880 bytes
  // (1AE0h), stored as 1B00h.
  set_bda16(cpu, BDA_OFFSET(video_page_size),
            static_cast<uint16_t>((rows * s.columns * 2 + 0xFF) & ~0xFF));

  // Only the VGA is read back; for the EGA, whose CRTC registers are mostly write-only, the mode's
  // table supplies the old value. The top three bits are kept because they do not belong to the
  // character height.
  const uint8_t max_scan = vga ? read_crtc(cpu, base, 0x09) : p.crtc[0x09];
  write_crtc(cpu, base, 0x09, static_cast<uint8_t>((max_scan & 0xE0) | (height - 1)));
  write_crtc(cpu, base, 0x12, static_cast<uint8_t>(display_end));
  uint8_t overflow = vga ? read_crtc(cpu, base, 0x07) : p.crtc[0x07];
  const uint8_t end_bits = vga ? 0x42 : 0x02;  // vertical display end bits 8 (and 9)
  // The display end is wider than register 12h. For 399 (18Fh), 8Fh goes to 12h, bit 8 sets
  // overflow bit 1, and bit 9, being 0, leaves bit 6 clear.
  overflow = static_cast<uint8_t>((overflow & ~end_bits) | ((display_end >> 8) & 1) << 1);
  if (vga) overflow = static_cast<uint8_t>(overflow | ((display_end >> 9) & 1) << 6);
  const uint8_t protect = vga ? read_crtc(cpu, base, 0x11) : p.crtc[0x11];
  // On a VGA, bit 7 of register 11h write-protects registers 0-7, so it must be off before 07h can
  // change. The old value goes back right afterwards.
  write_crtc(cpu, base, 0x11, static_cast<uint8_t>(protect & 0x7F));
  write_crtc(cpu, base, 0x07, overflow);
  write_crtc(cpu, base, 0x11, protect);
  if (s.mode == 7) write_crtc(cpu, base, 0x14, static_cast<uint8_t>(height - 1));

  // The data area keeps the shape the program asked for; only the CRTC gets the converted one.
  // crtc_cursor_shape reads the character height from the data area, so the new height has to be
  // stored first.
  const uint16_t shape = crtc_cursor_shape(cpu, bda16(cpu, BDA_OFFSET(cursor_type)));
  write_crtc(cpu, base, 0x0A, static_cast<uint8_t>(shape >> 8));
  write_crtc(cpu, base, 0x0B, static_cast<uint8_t>(shape));
}

// Fonts load only in text modes: the sequence that reaches plane 2 ends in text settings.
bool in_text_mode(platform::Cpu& cpu) {
  return is_text_mode(current_mode(cpu).mode);
}

void load_rom_font(platform::Cpu& cpu, int height, bool fit) {
  if (!in_text_mode(cpu)) return;
  load_font(cpu, rom_font_address(height), 256, 0, cpu.bl(), height);
  if (fit) fit_screen_to_font(cpu, height);
}

// ES:BP points to the patterns, CX counts them, DX is the first character and BL the block. A
// height of 0 in BH becomes 1, which also keeps the division in fit_screen_to_font valid.
void load_user_font(platform::Cpu& cpu) {  // 00h, 10h
  if (!in_text_mode(cpu)) return;
  const int height = std::clamp<int>(cpu.bh(), 1, 32);
  load_font(cpu, {cpu.es, cpu.bp}, cpu.cx, cpu.dx, cpu.bl(), height);
  if (cpu.al() == 0x10) fit_screen_to_font(cpu, height);
}
void load_8x14(platform::Cpu& cpu) {
  load_rom_font(cpu, 14, cpu.al() == 0x11);
}
void load_8x8(platform::Cpu& cpu) {
  load_rom_font(cpu, 8, cpu.al() == 0x12);
}
void load_8x16(platform::Cpu& cpu) {
  if (is_vga(cpu)) load_rom_font(cpu, 16, cpu.al() == 0x14);
}
void select_blocks(platform::Cpu& cpu) {
  sequencer(cpu, 0x03, cpu.bl());
}

// 20h-24h: the fonts the BIOS would draw graphics characters with.
void set_graphics_font(platform::Cpu& cpu, platform::FarPtr font, int height) {
  cpu.write_far(0, 0x43 * 4, font);
  static constexpr std::array<uint8_t, 4> kRowsByCode = {0, 14, 25, 43};
  const uint8_t code = cpu.bl();
  // BL=0 takes the row count from DL, 1-3 mean 14, 25 and 43 rows, and larger codes count as 25.
  // DL=0 is raised to one row, since 0 - 1 would be stored as 255.
  const int rows = code == 0 ? cpu.dl() : (code < 4 ? kRowsByCode[code] : 25);
  set_bda8(cpu, BDA_OFFSET(video_rows), static_cast<uint8_t>(std::max(rows, 1) - 1));
  set_bda16(cpu, BDA_OFFSET(character_height), static_cast<uint16_t>(height));
}
void set_user_high_font(platform::Cpu& cpu) {
  cpu.write_far(0, 0x1F * 4, {cpu.es, cpu.bp});
}
void set_user_graphics_font(platform::Cpu& cpu) {
  set_graphics_font(cpu, {cpu.es, cpu.bp}, cpu.cx);
}
void set_graphics_8x14(platform::Cpu& cpu) {
  set_graphics_font(cpu, rom_font_address(14), 14);
}
void set_graphics_8x8(platform::Cpu& cpu) {
  set_graphics_font(cpu, rom_font_address(8), 8);
}
void set_graphics_8x16(platform::Cpu& cpu) {
  if (is_vga(cpu)) set_graphics_font(cpu, rom_font_address(16), 16);
}

// 30h: where a font lives. ES:BP stays as the caller had it for a font the adapter lacks.
void font_information(platform::Cpu& cpu) {
  const bool vga = is_vga(cpu);
  const uint16_t seg = video_rom::kSegment;
  // Stays empty for the two VGA-only fonts on an EGA; CX and DL are filled in even then. An
  // unknown BH returns before any register changes.
  std::optional<platform::FarPtr> font;
  switch (cpu.bh()) {
    case 0x00:
      font = cpu.read_far(0, 0x1F * 4);
      break;
    case 0x01:
      font = cpu.read_far(0, 0x43 * 4);
      break;
    case 0x02:
      font = platform::FarPtr{seg, video_rom::kFont8x14};
      break;
    case 0x03:
      font = platform::FarPtr{seg, video_rom::kFont8x8Low};
      break;
    case 0x04:
      font = platform::FarPtr{seg, video_rom::kFont8x8High};
      break;
    case 0x05:
      font = platform::FarPtr{seg, video_rom::kAlternateFonts};
      break;
    case 0x06:
      if (vga) font = platform::FarPtr{seg, video_rom::kFont8x16};
      break;
    case 0x07:
      if (vga) font = platform::FarPtr{seg, video_rom::kAlternateFonts};
      break;
    default:
      return;
  }
  if (font) {
    cpu.es = font->segment;
    cpu.bp = font->offset;
  }
  cpu.cx = bda16(cpu, BDA_OFFSET(character_height));
  cpu.set_dl(bda8(cpu, BDA_OFFSET(video_rows)));
}

// Codes without a handler keep a null entry, which character_generator tests before it calls.
constexpr std::array<Function, 0x31> kSubfunctions = [] {
  std::array<Function, 0x31> t{};
  t[0x00] = load_user_font;
  t[0x01] = load_8x14;
  t[0x02] = load_8x8;
  t[0x03] = select_blocks;
  t[0x04] = load_8x16;
  t[0x10] = load_user_font;
  t[0x11] = load_8x14;
  t[0x12] = load_8x8;
  t[0x14] = load_8x16;
  t[0x20] = set_user_high_font;
  t[0x21] = set_user_graphics_font;
  t[0x22] = set_graphics_8x14;
  t[0x23] = set_graphics_8x8;
  t[0x24] = set_graphics_8x16;
  t[0x30] = font_information;
  return t;
}();

}  // namespace

// Each character owns a 32-byte slot in plane 2 whatever its height, while the source is packed at
// height bytes apiece. With 16-line patterns and first = 0, character 41h is read from source +
// 410h and written to block + 820h; the rest of its slot is left alone.
void load_font(platform::Cpu& cpu, platform::FarPtr source, int count, int first, int block,
               int height) {
  height = std::clamp(height, 1, 32);
  // Plane 2 alone, addressed linearly at A0000h.
  sequencer(cpu, 0x02, 0x04);
  sequencer(cpu, 0x04, 0x07);
  graphics(cpu, 0x04, 0x02);
  graphics(cpu, 0x05, 0x00);
  graphics(cpu, 0x06, 0x04);
  const uint32_t base = block_offset(cpu, block);
  std::array<uint8_t, 32> pattern{};
  const std::span<uint8_t> rows(pattern.data(), static_cast<std::size_t>(height));
  for (int i = 0; i < count; ++i) {
    const uint32_t at = base + static_cast<uint32_t>(first + i) * 32;
    // Block 3 starts at C000h, so character 200h would land at 10000h and ends the load. Without
    // this test the 16-bit offset would wrap onto block 0.
    if (at + static_cast<uint32_t>(height) > 0x10000) break;  // past the end of plane 2
    cpu.read_block(source.segment, static_cast<uint16_t>(source.offset + i * height), rows);
    cpu.write_block(kFontWindow, static_cast<uint16_t>(at), rows);
  }
  // Back to odd/even text addressing of planes 0 and 1.
  const bool mono = bda16(cpu, BDA_OFFSET(crtc_base)) == 0x3B4;
  sequencer(cpu, 0x02, 0x03);
  sequencer(cpu, 0x04, 0x03);
  graphics(cpu, 0x04, 0x00);
  graphics(cpu, 0x05, 0x10);
  // Monochrome text is mapped at B000h and colour text at B800h, so the data area must already
  // hold the current CRTC base when a font is loaded.
  graphics(cpu, 0x06, mono ? 0x0A : 0x0E);
}

void character_generator(platform::Cpu& cpu) {
  if (!has_ega_bios(cpu)) return;
  const uint8_t sub = cpu.al();
  if (sub < kSubfunctions.size() && kSubfunctions[sub]) kSubfunctions[sub](cpu);
}

}  // namespace machine::video_bios
