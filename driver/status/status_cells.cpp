/*
 * Writes and reads single character cells of the status display in video memory, and decides
 * whether that display may be drawn at all. The put routines funnel into one raw store that is
 * timed to the display's retrace; text and labels are built on them cell by cell. None of them
 * tests visibility, so a caller runs check_status_line first, then status_visible, and draws only
 * if that holds. The mode bits, colours, base offset and video segment come from the resident
 * block on each use.
 */
#include "driver/status/status_cells.h"

#include "common/data_block_fields.h"
#include "driver/core/bios_data.h"
#include "driver/core/driver_block.h"
#include "driver/status/status_cell_map.h"

namespace driver {

namespace f = common::field;

namespace {
constexpr uint8_t kBlank = 0x20;
constexpr uint8_t kTimeLetterM = 0x6D;

constexpr uint16_t kStatusPortFromBase = 6;  // 3D4h -> 3DAh, 3B4h -> 3BAh
constexpr uint8_t kDisplayInactive = 0x01;   // horizontal retrace or display disabled
constexpr uint8_t kVerticalRetrace = 0x08;

// A display whose status bits never move (a CRTC programmed without retraces) must not
// hold the machine forever, the second wait with interrupts off: after this many polls,
// several frames on every adapter, the access goes ahead without the retrace.
constexpr int kRetracePollLimit = 0xFFFF;

uint16_t status_port(platform::Cpu& cpu) {
  return static_cast<uint16_t>(cpu.read16(bios_data::kVectorSegment, bios_data::kCrtcBase) +
                               kStatusPortFromBase);
}

void wait_while_set(platform::Cpu& cpu, uint16_t port, uint8_t bits) {
  cpu.poll_in8(port, bits, platform::PollUntil::kAllClear, kRetracePollLimit);
}

void wait_until_set(platform::Cpu& cpu, uint16_t port, uint8_t bits) {
  cpu.poll_in8(port, bits, platform::PollUntil::kAnySet, kRetracePollLimit);
}

// The character is the low byte and the attribute the high one: 6Dh with attribute 07h makes
// 076Dh.
uint16_t cell_word(Cell c) {
  return static_cast<uint16_t>(c.character | (c.attribute << 8));
}
}  // namespace

uint8_t status_colour(platform::Cpu& cpu, StatusColour colour) {
  return driver_block(cpu).get(f::status_colour(colour));
}

uint16_t status_cell_offset(platform::Cpu& cpu, StatusCell n) {
  return status_cell_offset(driver_block(cpu).get(f::status_base), n);
}

StatusScreen status_screen(platform::Cpu& cpu) {
  const uint16_t segment = driver_block(cpu).get(f::video_seg);
  return {segment, status_port(cpu)};
}

// Unlike status_visible, this leaves the on-screen bit out: it says only that the display is in
// text mode with its page at offset 0.
bool status_screen_ok(platform::Cpu& cpu) {
  if (cpu.read16(bios_data::kBdaSegment, bios_data::kPageOffset) != 0) return false;
  return driver_block(cpu).has_mode(common::kTextMode);
}

bool status_visible(platform::Cpu& cpu) {
  const uint8_t mode = driver_block(cpu).get(f::mode_flags);
  if ((mode & common::kStatusOnScreen) == 0) return false;
  if (cpu.read16(bios_data::kBdaSegment, bios_data::kPageOffset) != 0) return false;
  return (mode & common::kTextMode) != 0;
}

uint16_t put_cell(platform::Cpu& cpu, uint16_t offset, Cell cell) {
  return put_cell(cpu, status_screen(cpu), offset, cell);
}

uint16_t put_cell(platform::Cpu& cpu, StatusCell n, Cell cell) {
  return put_cell(cpu, status_cell_offset(cpu, n), cell);
}

uint16_t put_cell(platform::Cpu& cpu, const StatusScreen& screen, uint16_t offset, Cell cell) {
  // A blank gets its background nibble as foreground too, so attribute 1Eh becomes 11h. Callers
  // that need the attribute kept as given use put_cell_raw.
  if (cell.character == kBlank) {
    cell.attribute = static_cast<uint8_t>((cell.attribute & 0xF0) | (cell.attribute >> 4));
  }
  return put_cell_raw(cpu, screen, offset, cell);
}

uint16_t put_cell_raw(platform::Cpu& cpu, uint16_t offset, Cell cell) {
  return put_cell_raw(cpu, status_screen(cpu), offset, cell);
}

// Lets a running retrace pass first, so that the store falls at the start of the next
// one, where a CGA has time for it.
uint16_t put_cell_raw(platform::Cpu& cpu, const StatusScreen& screen, uint16_t offset, Cell cell) {
  wait_while_set(cpu, screen.status_port, kDisplayInactive);
  // The flags are kept so that a caller running with interrupts off gets them back off.
  const uint16_t flags = cpu.save_flags();
  // An interrupt between the end of the wait and the store could use up the retrace, so both run
  // with interrupts disabled.
  cpu.cli();
  wait_until_set(cpu, screen.status_port, kDisplayInactive | kVerticalRetrace);
  cpu.write16(screen.segment, offset, cell_word(cell));
  cpu.restore_interrupt_flag(flags);
  return static_cast<uint16_t>(offset + 2);
}

uint16_t put_cell_raw(platform::Cpu& cpu, StatusCell n, Cell cell) {
  return put_cell_raw(cpu, status_cell_offset(cpu, n), cell);
}

// The same timing as the store, but this wait ends on the display-inactive bit alone. The returned
// offset is that of the next cell.
CellRead get_cell(platform::Cpu& cpu, uint16_t offset) {
  const uint16_t segment = driver_block(cpu).get(f::video_seg);
  const uint16_t port = status_port(cpu);
  wait_while_set(cpu, port, kDisplayInactive);
  const uint16_t flags = cpu.save_flags();
  cpu.cli();
  wait_until_set(cpu, port, kDisplayInactive);
  const uint16_t word = cpu.read16(segment, offset);
  cpu.restore_interrupt_flag(flags);
  return {Cell{static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8)},
          static_cast<uint16_t>(offset + 2)};
}

CellRead get_cell(platform::Cpu& cpu, StatusCell n) {
  return get_cell(cpu, status_cell_offset(cpu, n));
}

// The text starts with its length byte. Longer text is cut at max_cells, shorter text is not
// padded, and length 0 draws nothing and returns offset unchanged.
uint16_t put_text(platform::Cpu& cpu, uint16_t offset, uint16_t text, uint8_t max_cells,
                  uint8_t attribute) {
  uint8_t length = cpu.read8(cpu.cs, text);
  if (length > max_cells) length = max_cells;
  // The counter is wider than the length: an 8-bit one would wrap at length 255 and never end the
  // loop.
  for (uint16_t i = 1; i <= length; ++i) {
    offset =
        put_cell(cpu, offset, Cell{cpu.read8(cpu.cs, static_cast<uint16_t>(text + i)), attribute});
  }
  return offset;
}

// An absent label is always the ten blanks, whatever the length of its own text.
void put_label(platform::Cpu& cpu, StatusCell at, uint16_t label, StatusColour colour, bool shown) {
  if (!shown) {
    label = f::blank_lock_label;
    colour = kSpaceColour;
  }
  put_text(cpu, status_cell_offset(cpu, at), label, kLabelCells, status_colour(cpu, colour));
}

// Only clears the on-screen bit, never sets it, so a line found overwritten stays undrawn until
// other code sets the bit again. Outside 26-line mode the bit is left as it is.
void check_status_line(platform::Cpu& cpu) {
  common::ResidentBlock block = driver_block(cpu);
  if (!block.has_mode(common::kLine26Mode)) return;
  if (get_cell(cpu, cells::kTimeM).cell.character != kTimeLetterM) {
    block.clear_mode_bits(common::kStatusOnScreen);
  }
}

}  // namespace driver
