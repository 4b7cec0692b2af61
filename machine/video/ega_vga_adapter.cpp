/*
 * Emulates the EGA and VGA: port writes land in the CRTC, sequencer, graphics, attribute and DAC
 * objects, and CPU memory accesses go through the display planes under settings gathered from the
 * sequencer and graphics registers. Derived state must follow the registers: access_ is rebuilt
 * after sequencer and graphics data writes, and beam_ is reset when the CRTC geometry changes or
 * the miscellaneous output is written. The monitor half only reads this state, turning planes and
 * registers into text rows, glyphs and a cursor.
 */
#include "machine/video/ega_vga_adapter.h"

#include <algorithm>

#include "machine/video/beam.h"
#include "machine/video/video_rom.h"

namespace machine {

namespace {

constexpr std::array<uint8_t, 5> kVgaSequencerMasks = {0x03, 0x3D, 0x0F, 0x3F, 0x0E};
constexpr std::array<uint8_t, 5> kEgaSequencerMasks = {0x03, 0x0F, 0x0F, 0x0F, 0x07};
constexpr std::array<uint8_t, 9> kVgaGraphicsMasks = {0x0F, 0x0F, 0x0F, 0x1F, 0x03,
                                                      0x7B, 0x0F, 0x0F, 0xFF};
constexpr std::array<uint8_t, 9> kEgaGraphicsMasks = {0x0F, 0x0F, 0x0F, 0x1F, 0x07,
                                                      0x3F, 0x0F, 0x0F, 0xFF};

// Rows a text view may have at most (a one-line cell on a 480-line screen).
constexpr int kMaxRows = 512;

}  // namespace

// Members are initialised in declaration order, whatever the order here. plane_access() reads
// sequencer_ and graphics_, and frame_rate() reads misc_output_, so those must be declared before
// access_ and frames_per_second_.
EgaVgaAdapter::EgaVgaAdapter(AdapterKind kind, const uint64_t& clock)
    : VideoAdapter(kind),
      clock_(clock),
      crtc_(kind == AdapterKind::kVga ? CrtcChip::kVga : CrtcChip::kEga),
      sequencer_(0x07, kind == AdapterKind::kVga ? kVgaSequencerMasks : kEgaSequencerMasks),
      graphics_(0x0F, kind == AdapterKind::kVga ? kVgaGraphicsMasks : kEgaGraphicsMasks),
      attributes_(kind == AdapterKind::kVga),
      access_(plane_access()),
      beam_(BeamSignals::kDisplayAndVertical),
      frames_per_second_(frame_rate()) {}

void EgaVgaAdapter::attach(Memory& memory, IoBus& io) {
  video_rom::place(memory, kind());
  for (uint16_t port :
       {0x3B4, 0x3B5, 0x3BA, 0x3C0, 0x3C2, 0x3C4, 0x3C5, 0x3CE, 0x3CF, 0x3D4, 0x3D5, 0x3DA}) {
    io.map(port, port, this);
  }
  // Only a VGA claims these ports. port_peek leans on that: its DAC, feature control and
  // miscellaneous output cases do not check the adapter kind.
  if (is_vga()) {
    io.map(0x3C1, 0x3C1, this);
    io.map(0x3C6, 0x3CA, this);
    io.map(0x3CC, 0x3CC, this);
  }
}

// --- memory ---

PlaneAccess EgaVgaAdapter::plane_access() const {
  PlaneAccess a;
  a.map_mask = sequencer_[0x02];
  a.memory_mode = sequencer_[0x04];
  a.set_reset = graphics_[0x00];
  a.enable_set_reset = graphics_[0x01];
  a.color_compare = graphics_[0x02];
  a.data_rotate = graphics_[0x03];
  a.read_map = graphics_[0x04];
  a.mode = graphics_[0x05];
  a.miscellaneous = graphics_[0x06];
  a.color_dont_care = graphics_[0x07];
  a.bit_mask = graphics_[0x08];
  a.vga = is_vga();
  return a;
}

uint8_t EgaVgaAdapter::memory_read(uint32_t address) {
  return memory_enabled() ? planes_.read(address, access_) : 0xFF;
}

void EgaVgaAdapter::memory_write(uint32_t address, uint8_t value) {
  note_change();
  if (memory_enabled()) planes_.write(address, value, access_);
}

uint8_t EgaVgaAdapter::memory_peek(uint32_t address) const {
  return memory_enabled() ? planes_.peek(address, access_) : 0xFF;
}

void EgaVgaAdapter::memory_read_block(uint32_t address, std::span<uint8_t> out) {
  if (!memory_enabled()) {
    std::fill(out.begin(), out.end(), uint8_t{0xFF});
    return;
  }
  planes_.read_block(address, out, access_);
}

void EgaVgaAdapter::memory_write_block(uint32_t address, std::span<const uint8_t> in) {
  note_change();
  if (memory_enabled()) planes_.write_block(address, in, access_);
}

void EgaVgaAdapter::memory_move(uint32_t from, uint32_t to, uint32_t count) {
  note_change();
  // With the memory off every read gives FFh and every write is lost.
  if (memory_enabled()) planes_.move(from, to, count, access_);
}

// --- ports ---

int EgaVgaAdapter::frame_rate() const {
  // Both top bits must be set for 60 Hz: E3h gives 60, while 63h gives 70.
  if (is_vga()) return (misc_output_ & 0xC0) == 0xC0 ? 60 : 70;  // 480 lines: 60 Hz
  return is_monochrome() ? 50 : 60;
}

uint8_t EgaVgaAdapter::port_peek(uint16_t port) const {
  const bool vga = is_vga();
  switch (port) {
    case 0x3B4:
    case 0x3D4:
      // Only a VGA reads the index back. The data port below needs no such check, because
      // Crtc::read applies the read-back rules of its own chip.
      return answers(port) && vga ? crtc_.index() : 0xFF;
    case 0x3B5:
    case 0x3D5:
      return answers(port) ? crtc_.read() : 0xFF;
    case 0x3BA:
    case 0x3DA:
      return answers(port) ? input_status() : 0xFF;
    case 0x3C0:
      return vga ? attributes_.index_byte() : 0xFF;
    case 0x3C1:
      return vga ? attributes_.read_data() : 0xFF;
    case 0x3C2:
      return 0x10;  // input status 0: the switch sense line sees a monitor
    case 0x3C4:
      return vga ? sequencer_.index() : 0xFF;
    case 0x3C5:
      return vga ? sequencer_.read() : 0xFF;
    case 0x3C6:
      return dac_.pixel_mask();
    case 0x3C7:
      return dac_.state();
    case 0x3C8:
      return dac_.write_index();
    case 0x3C9:
      return dac_.peek_data();
    case 0x3CA:
      return feature_control_;
    case 0x3CC:
      return misc_output_;
    case 0x3CE:
      return vga ? graphics_.index() : 0xFF;
    case 0x3CF:
      return vga ? graphics_.read() : 0xFF;
    default:
      return 0xFF;
  }
}

uint8_t EgaVgaAdapter::port_in(uint16_t port) {
  // The status port first: a program waiting for a retrace reads nothing else.
  if (is_status_port(port)) return read_input_status();
  const uint8_t value = port_peek(port);
  // Called only to step the DAC to its next component. The peek has to come first, or the program
  // would get the byte after the one it asked for.
  if (port == 0x3C9) dac_.read_data();
  return value;
}

// The status port answers from the beam's stretch, and a second read resets the
// attribute flip-flop the first one has reset already.
HeldAnswer EgaVgaAdapter::port_in_held(uint16_t port) {
  if (!is_status_port(port)) return {port_in(port), 0};
  const uint8_t value = read_input_status();
  return {value, beam_.stretch_end()};
}

void EgaVgaAdapter::port_out(uint16_t port, uint8_t value) {
  note_change();
  // The CRTC of the current addresses first: every printed character moves the cursor
  // with four OUTs. Its status port lies six above its index port.
  const auto crtc_index_port = static_cast<uint16_t>(status_port_ - 6);
  // With the status port at 3DAh this is 3D4h, with its data port at 3D5h; at 3BAh the pair is
  // 3B4h and 3B5h.
  if (port == crtc_index_port) {
    crtc_.select(value);
    return;
  }
  if (port == crtc_index_port + 1) {
    // write() returns true only when a stored beam register really changed, so cursor moves and
    // repeated values keep the cached beam signals.
    if (crtc_.write(value)) beam_.reset();
    return;
  }
  switch (port) {
    case 0x3B4:
    case 0x3D4:
      if (answers(port)) crtc_.select(value);
      break;
    case 0x3B5:
    case 0x3D5:
      if (answers(port) && crtc_.write(value)) beam_.reset();
      break;
    case 0x3BA:
    case 0x3DA:
      // The write shares its address with the status port, which is why the value is read back at
      // 3CAh instead.
      if (answers(port)) feature_control_ = value;
      break;
    case 0x3C0:
      attributes_.write_port(value);
      break;
    case 0x3C2:
      misc_output_ = value;  // the clock select sets the frame rate
      // Must follow the store above, since frame_rate() works from misc_output_.
      frames_per_second_ = frame_rate();
      status_port_ = colour_addresses() ? 0x3DA : 0x3BA;
      beam_.reset();
      break;
    case 0x3C4:
      sequencer_.select(value);
      break;
    case 0x3C5:
      sequencer_.write(value);
      access_ = plane_access();
      break;
    case 0x3C6:
      dac_.set_pixel_mask(value);
      break;
    case 0x3C7:
      dac_.set_read_index(value);
      break;
    case 0x3C8:
      dac_.set_write_index(value);
      break;
    case 0x3C9:
      dac_.write_data(value);
      break;
    case 0x3CE:
      graphics_.select(value);
      break;
    case 0x3CF:
      graphics_.write(value);
      access_ = plane_access();
      break;
    default:
      break;
  }
}

// --- the monitor ---

bool EgaVgaAdapter::video_enabled() const {
  // Both low bits of the reset register must be 1; clearing either one stops the sequencer and
  // blanks the picture.
  const bool sequencer_running = (sequencer_[0x00] & 0x03) == 0x03;
  const bool screen_on = !is_vga() || (sequencer_[0x01] & 0x20) == 0;
  return sequencer_running && screen_on && attributes_.palette_source();
}

std::vector<TextRow> EgaVgaAdapter::displayed_text() const {
  std::vector<TextRow> rows;
  if (shows_graphics()) return rows;
  const int row_count = std::min(crtc_.text_rows(), kMaxRows);
  const int columns = crtc_.columns();
  const int pitch = crtc_.row_pitch();
  int lines_per_row = crtc_.character_height();
  // Scan doubling makes each row twice as tall on the screen. Crtc::text_rows() applies the same
  // doubling, and the two must agree or the split would fall on the wrong row.
  if (is_vga() && (crtc_.value(0x09) & 0x80) != 0) lines_per_row *= 2;
  const int split = crtc_.line_compare();
  rows.reserve(static_cast<std::size_t>(row_count));
  for (int r = 0; r < row_count; ++r) {
    // Rows below the line compare start again at address 0 (the split screen).
    const int first_line = r * lines_per_row;
    const uint32_t base =
        first_line > split ? static_cast<uint32_t>((first_line - split - 1) / lines_per_row * pitch)
                           : static_cast<uint32_t>(crtc_.start_address() + r * pitch);
    TextRow row(static_cast<std::size_t>(columns));
    for (int c = 0; c < columns; ++c) {
      // The counter wraps at 16 bits before the CRTC's address mode turns it into an offset; in
      // word mode counter 5 becomes offset 10. Plane 0 holds the character and plane 1 its
      // attribute.
      const uint32_t offset = crtc_.memory_offset((base + static_cast<uint32_t>(c)) & 0xFFFF);
      row[static_cast<std::size_t>(c)] = {planes_.at(0, offset), planes_.at(1, offset)};
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

uint32_t EgaVgaAdapter::font_block_offset(int block) const {
  // The EGA has four font blocks, 16 KB apart. The VGA fits blocks 4 to 7 into the 8 KB gaps
  // between them, so block 5 lies at 4000h + 2000h = 6000h.
  if (!is_vga()) return static_cast<uint32_t>(block & 3) * 0x4000;
  block &= 7;
  return static_cast<uint32_t>(block & 3) * 0x4000 + (block >= 4 ? 0x2000 : 0);
}

Glyph EgaVgaAdapter::glyph(uint8_t character, uint8_t attribute) const {
  const uint8_t select = sequencer_[0x03];
  int block_a = (select >> 2) & 3;  // attribute bit 3 set
  int block_b = select & 3;         // attribute bit 3 clear
  if (is_vga()) {
    // The third bit of each VGA block number sits apart from the lower two: bit 5 for block A, bit
    // 4 for block B. A select value of 24h gives block A 1 | 4 = 5 and block B 0.
    block_a |= (select >> 3) & 4;
    block_b |= (select >> 2) & 4;
  }
  // Each character owns 32 bytes whatever the cell height, so 41h starts 820h into its block.
  const uint32_t base = font_block_offset((attribute & 0x08) != 0 ? block_a : block_b) +
                        static_cast<uint32_t>(character) * 32;
  Glyph g;
  g.width = (sequencer_[0x01] & 0x01) != 0 ? 8 : 9;
  g.height = std::min(crtc_.character_height(), static_cast<int>(g.rows.size()));
  // In nine-dot cells the last column is normally blank. For C0h to DFh it can repeat the eighth
  // dot so that horizontal lines join up: 0Fh becomes 1Fh instead of 1Eh.
  const bool repeat_ninth = attributes_.line_graphics() && character >= 0xC0 && character <= 0xDF;
  for (int y = 0; y < g.height; ++y) {
    const uint8_t bits = planes_.at(2, base + static_cast<uint32_t>(y));
    uint16_t row = bits;
    if (g.width == 9) row = static_cast<uint16_t>((bits << 1) | (repeat_ninth ? (bits & 1) : 0));
    g.rows[static_cast<std::size_t>(y)] = row;
  }
  return g;
}

CursorView EgaVgaAdapter::cursor() const {
  CursorView v;
  v.first_line = crtc_.cursor_start();
  v.last_line = crtc_.cursor_end();
  // A zero pitch register would otherwise divide by zero below.
  const int pitch = std::max(crtc_.row_pitch(), 1);
  // The 16-bit mask keeps the distance right when the display wraps past FFFFh: start FFF0h and
  // cursor 0010h give 32, which is row 0, column 32 at a pitch of 80.
  const int relative = (crtc_.cursor_address() - crtc_.start_address()) & 0xFFFF;
  v.row = relative / pitch;
  v.column = relative % pitch;
  // A start line below the cell hides the cursor on both adapters, but a start after the end hides
  // it only on the VGA.
  const bool shaped = crtc_.cursor_enabled() && v.first_line < crtc_.character_height() &&
                      (!is_vga() || v.first_line <= v.last_line);
  // The column check matters when the pitch exceeds the visible columns: the cursor may then stand
  // in the undisplayed part of a row.
  v.visible =
      shaped && !shows_graphics() && v.row < crtc_.text_rows() && v.column < crtc_.columns();
  return v;
}

}  // namespace machine
