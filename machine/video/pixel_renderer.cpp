#include "machine/video/pixel_renderer.h"

#include <algorithm>

#include "machine/pit.h"
#include "machine/video/cga_mda_adapter.h"
#include "machine/video/crtc.h"
#include "machine/video/ega_vga_adapter.h"
#include "machine/video/text_colours.h"

namespace machine {

namespace {

constexpr uint8_t kSequencerClocking = 0x01;
constexpr uint8_t kHalfDotClock = 0x08;        // sequencer clocking mode
constexpr uint8_t kHighResolutionText = 0x01;  // CGA mode control: 80 columns
constexpr uint8_t kDoubleScan = 0x80;          // VGA CRTC maximum scan line
constexpr int kDotsPerCgaGraphicsClock = 16;
constexpr int kDotsPerEgaGraphicsClock = 8;

CrtcChip chip_of(AdapterKind kind) {
  switch (kind) {
    case AdapterKind::kMda:
    case AdapterKind::kCga:
      return CrtcChip::kMc6845;
    case AdapterKind::kEga:
    case AdapterKind::kEgaMono:
      return CrtcChip::kEga;
    case AdapterKind::kVga:
      break;
  }
  return CrtcChip::kVga;
}

// A CRTC holding the adapter's register values, to decode what they mean.
Crtc crtc_copy(const VideoAdapter& adapter) {
  constexpr uint8_t kProtect = 0x11;
  Crtc crtc(chip_of(adapter.kind()));
  crtc.select(kProtect);
  crtc.write(0x00);  // the copy's registers 00h-07h stay writable until the last write
  for (uint8_t i = 0; i < Crtc::kRegisterCount; ++i) {
    if (i == kProtect) continue;
    crtc.select(i);
    crtc.write(adapter.crtc_register(i));
  }
  crtc.select(kProtect);
  crtc.write(adapter.crtc_register(kProtect));
  return crtc;
}

// How many monitor dots one dot of the character clock becomes.
int dot_repeat(const VideoAdapter& adapter) {
  if (const auto* ega = dynamic_cast<const EgaVgaAdapter*>(&adapter)) {
    return (ega->sequencer_register(kSequencerClocking) & kHalfDotClock) != 0 ? 2 : 1;
  }
  if (adapter.kind() == AdapterKind::kMda) return 1;
  const auto& cga = dynamic_cast<const CgaMdaAdapter&>(adapter);
  return (cga.mode_control() & kHighResolutionText) != 0 ? 1 : 2;
}

// The size of a graphics picture: what the CRTC displays, in monitor dots.
PixelFrame blank_graphics_frame(const VideoAdapter& adapter, const Crtc& crtc) {
  if (chip_of(adapter.kind()) == CrtcChip::kMc6845) {
    return PixelFrame(crtc.columns() * kDotsPerCgaGraphicsClock, crtc.vertical_displayed_lines());
  }
  return PixelFrame(crtc.columns() * kDotsPerEgaGraphicsClock * dot_repeat(adapter),
                    crtc.vertical_displayed_lines());
}

// Where the text cells go on the frame.
struct TextLayout {
  int rows = 0;
  int columns = 0;
  int cell_dots = 8;    // glyph width: 8 or 9
  int cell_lines = 1;   // character height in scan lines of the character generator
  int dot_repeat = 1;   // monitor dots per glyph dot
  int line_repeat = 1;  // monitor lines per glyph line
  int cell_width() const { return cell_dots * dot_repeat; }
  int cell_height() const { return cell_lines * line_repeat; }
};

// The cursor's scan lines within a cell: first to last, or on the 6845 and the EGA,
// when first comes after last, the two ends of the cell.
bool cursor_covers(const CursorView& cursor, CrtcChip chip, int line) {
  if (cursor.first_line <= cursor.last_line) {
    return line >= cursor.first_line && line <= cursor.last_line;
  }
  return chip != CrtcChip::kVga && (line >= cursor.first_line || line <= cursor.last_line);
}

struct CellDrawing {
  const Glyph& glyph;
  const CellLook& look;
  bool has_cursor = false;
  bool dots_on = true;  // false while a blinking cell is in its off phase
};

void draw_cell(PixelFrame& frame, const TextLayout& layout, const CellDrawing& cell,
               const CursorView& cursor, CrtcChip chip, int row, int column) {
  const int left = column * layout.cell_width();
  const int top = row * layout.cell_height();
  for (int y = 0; y < layout.cell_height(); ++y) {
    const int line = y / layout.line_repeat;
    const bool underline =
        cell.dots_on && cell.look.underline_line && *cell.look.underline_line == line;
    const bool solid = underline || (cell.has_cursor && cursor_covers(cursor, chip, line));
    const bool in_glyph = cell.dots_on && line < cell.glyph.height;
    for (int x = 0; x < layout.cell_width(); ++x) {
      const int dot = x / layout.dot_repeat;
      const bool lit = solid || (in_glyph && dot < cell.glyph.width && cell.glyph.pixel(dot, line));
      frame.set(left + x, top + y, lit ? cell.look.foreground : cell.look.background);
    }
  }
}

PixelFrame render_text(const VideoAdapter& adapter, const Crtc& crtc, const BlinkPhase& phase) {
  const std::vector<TextRow> rows = adapter.displayed_text();
  TextLayout layout;
  layout.rows = static_cast<int>(rows.size());
  layout.columns = rows.empty() ? 0 : static_cast<int>(rows.front().size());
  layout.cell_dots = adapter.glyph(0, 0).width;
  layout.cell_lines = crtc.character_height();
  layout.dot_repeat = dot_repeat(adapter);
  if (crtc.chip() == CrtcChip::kVga && (crtc.value(0x09) & kDoubleScan) != 0) {
    layout.line_repeat = 2;
  }
  PixelFrame frame(layout.columns * layout.cell_width(), layout.rows * layout.cell_height());
  if (!adapter.video_enabled()) return frame;

  const TextColours colours(adapter, layout.cell_lines);
  const CursorView cursor = adapter.cursor();
  for (int r = 0; r < layout.rows; ++r) {
    const TextRow& row = rows[static_cast<std::size_t>(r)];
    for (int c = 0; c < layout.columns; ++c) {
      const TextCell& cell = row[static_cast<std::size_t>(c)];
      const Glyph glyph = adapter.glyph(cell.character, cell.attribute);
      const CellLook look = colours.look(cell.attribute);
      const bool has_cursor =
          phase.cursor_on && cursor.visible && cursor.row == r && cursor.column == c;
      const bool dots_on = phase.characters_on || !colours.blinks(cell.attribute);
      draw_cell(frame, layout, {glyph, look, has_cursor, dots_on}, cursor, crtc.chip(), r, c);
    }
  }
  return frame;
}

}  // namespace

BlinkPhase blink_phase(const VideoAdapter& adapter, uint64_t clock) {
  int frames_per_second = 60;
  if (const auto* ega = dynamic_cast<const EgaVgaAdapter*>(&adapter)) {
    frames_per_second = ega->frames_per_second();
  } else if (adapter.kind() == AdapterKind::kMda) {
    frames_per_second = 50;
  }
  const uint64_t frame = clock * static_cast<uint64_t>(frames_per_second) / kPitHz;
  return {(frame / 16) % 2 == 0, (frame / 8) % 2 == 0};
}

PixelFrame render_frame(const VideoAdapter& adapter, const BlinkPhase& phase) {
  const Crtc crtc = crtc_copy(adapter);
  if (adapter.shows_graphics()) return blank_graphics_frame(adapter, crtc);
  return render_text(adapter, crtc, phase);
}

}  // namespace machine
