#include "machine/video/cga_mda_adapter.h"

#include <algorithm>
#include <cstring>

#include "machine/video/video_rom.h"

namespace machine {

namespace {
constexpr uint8_t kHighResolutionText = 0x01;  // mode control: 80-column text
constexpr uint8_t kVideoEnable = 0x08;
constexpr int kMaxRows = 128;
}  // namespace

CgaMdaAdapter::CgaMdaAdapter(AdapterKind kind, const uint64_t& clock)
    : VideoAdapter(kind),
      clock_(clock),
      beam_(kind == AdapterKind::kMda ? BeamSignals::kAll : BeamSignals::kDisplayAndVertical),
      ram_(kind == AdapterKind::kMda ? 0x1000 : 0x4000, 0) {}

void CgaMdaAdapter::attach(Memory& memory, IoBus& io) {
  video_rom::place(memory, kind());
  const uint16_t base = base_port();
  io.map(base, static_cast<uint16_t>(base + 0x08), this);  // 6845 (mirrored), mode control
  io.map(static_cast<uint16_t>(base + 0x0A), static_cast<uint16_t>(base + 0x0A), this);
  if (!is_mda()) io.map(0x3D9, 0x3D9, this);
  io.map(kFontSelectPort, kFontSelectPort, this);
}

uint8_t CgaMdaAdapter::memory_peek(uint32_t address) const {
  return in_window(address) ? ram_[address & memory_mask()] : 0xFF;
}

bool CgaMdaAdapter::write_snows() const {
  // The CGA's 80-column text mode lets the CPU take the memory from the display:
  // a write while the beam draws the picture shows as snow.
  const bool snowy_mode = !is_mda() && (mode_control_ & (kHighResolutionText | kVideoEnable)) ==
                                           (kHighResolutionText | kVideoEnable);
  return snowy_mode && !shows_graphics() && beam().in_display;
}

void CgaMdaAdapter::memory_write(uint32_t address, uint8_t value) {
  note_change();
  if (!in_window(address)) return;
  if (write_snows()) ++snow_;
  ram_[address & memory_mask()] = value;
}

std::optional<uint32_t> CgaMdaAdapter::ram_run(uint32_t address, uint32_t count) const {
  if (count == 0 || !in_window(address) || count > window_begin() + 0x8000 - address) {
    return std::nullopt;
  }
  const uint32_t offset = address & memory_mask();
  if (count > ram_.size() - offset) return std::nullopt;  // wraps round the mirrored memory
  return offset;
}

// A block lands at one moment of virtual time: every byte in the window snows or none.
void CgaMdaAdapter::memory_write_block(uint32_t address, std::span<const uint8_t> in) {
  note_change();
  const bool snows = write_snows();
  const auto count = static_cast<uint32_t>(in.size());
  if (const std::optional<uint32_t> to = ram_run(address, count)) {
    std::memcpy(ram_.data() + *to, in.data(), count);
    if (snows) snow_ += count;
    return;
  }
  for (std::size_t i = 0; i < in.size(); ++i) {
    const uint32_t a = address + static_cast<uint32_t>(i);
    if (!in_window(a)) continue;
    if (snows) ++snow_;
    ram_[a & memory_mask()] = in[i];
  }
}

void CgaMdaAdapter::memory_read_block(uint32_t address, std::span<uint8_t> out) {
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] = memory_peek(address + static_cast<uint32_t>(i));
  }
}

void CgaMdaAdapter::memory_move(uint32_t from, uint32_t to, uint32_t count) {
  note_change();
  const bool snows = write_snows();
  const std::optional<uint32_t> source = ram_run(from, count);
  const std::optional<uint32_t> target = ram_run(to, count);
  // Both whole in the window and in one piece of the memory, the target below the
  // source or clear of it: no byte is read after a write reached it, a plain copy.
  if (source && target && (*target <= *source || *target >= *source + count)) {
    std::memmove(ram_.data() + *target, ram_.data() + *source, count);
    if (snows) snow_ += count;
    return;
  }
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t v = memory_peek(from + i);
    if (!in_window(to + i)) continue;
    if (snows) ++snow_;
    ram_[(to + i) & memory_mask()] = v;
  }
}

const BeamPosition& CgaMdaAdapter::beam() const {
  return beam_.signals_at(crtc_.beam_geometry(), is_mda() ? 50 : 60, clock_);
}

uint8_t CgaMdaAdapter::status() const {
  const BeamPosition& b = beam();
  if (is_mda()) {
    // Horizontal drive, the video dot stream, and vertical sync (active low).
    const bool dark = b.horizontal_retrace || b.vertical_retrace;
    return static_cast<uint8_t>((b.horizontal_retrace ? 0x01 : 0) | (dark ? 0 : 0x08) |
                                (b.vertical_retrace ? 0 : 0x80));
  }
  return static_cast<uint8_t>((b.display_inactive() ? 0x01 : 0) | (b.vertical_retrace ? 0x08 : 0));
}

uint8_t CgaMdaAdapter::port_peek(uint16_t port) const {
  if (port == kFontSelectPort) return 0xFF;  // a write-only latch
  const uint16_t reg = static_cast<uint16_t>(port - base_port());
  if (reg < 0x08) return (reg & 1) != 0 ? crtc_.read() : 0xFF;
  if (reg == 0x0A) return status();
  return 0xFF;  // mode control and colour select are write-only
}

// The status port answers from the beam's stretch; no read has side effects.
HeldAnswer CgaMdaAdapter::port_in_held(uint16_t port) {
  if (port != base_port() + 0x0A) return {port_peek(port), 0};
  const uint8_t value = status();
  return {value, beam_.stretch_end()};
}

void CgaMdaAdapter::port_out(uint16_t port, uint8_t value) {
  note_change();
  if (port == kFontSelectPort) {
    font_select_ = value;
    return;
  }
  const uint16_t reg = static_cast<uint16_t>(port - base_port());
  if (reg < 0x08) {
    if ((reg & 1) != 0) {
      if (crtc_.write(value)) beam_.reset();
    } else {
      crtc_.select(value);
    }
  } else if (reg == 0x08) {
    mode_control_ = value;
  } else if (reg == 0x09) {
    colour_select_ = value;
  }
}

std::vector<TextRow> CgaMdaAdapter::displayed_text() const {
  std::vector<TextRow> rows;
  if (shows_graphics()) return rows;
  const int row_count = std::min(crtc_.text_rows(), kMaxRows);
  const int columns = crtc_.columns();
  for (int r = 0; r < row_count; ++r) {
    TextRow row(static_cast<std::size_t>(columns));
    for (int c = 0; c < columns; ++c) {
      const uint32_t counter = static_cast<uint32_t>(crtc_.start_address() + r * columns + c);
      const uint32_t offset = crtc_.memory_offset(counter) & memory_mask();
      row[static_cast<std::size_t>(c)] = {ram_[offset], ram_[(offset + 1) & memory_mask()]};
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

Glyph CgaMdaAdapter::glyph(uint8_t character, uint8_t /*attribute*/) const {
  // The MDA's ROM holds 9x14 cells (the 9th dot repeats the 8th for the line-drawing
  // codes C0h-DFh); the CGA's holds 8x8 ones.
  const int rom_height = is_mda() ? 14 : 8;
  std::span<const uint8_t> rom = video_rom::font(rom_height);
  Glyph g;
  g.width = is_mda() ? 9 : 8;
  g.height = std::min(crtc_.character_height(), static_cast<int>(g.rows.size()));
  const bool repeat_ninth = character >= 0xC0 && character <= 0xDF;
  for (int y = 0; y < g.height && y < rom_height && !rom.empty(); ++y) {
    const uint8_t bits =
        rom[static_cast<std::size_t>(character) * static_cast<std::size_t>(rom_height) +
            static_cast<std::size_t>(y)];
    g.rows[static_cast<std::size_t>(y)] =
        is_mda() ? static_cast<uint16_t>((bits << 1) | (repeat_ninth ? (bits & 1) : 0)) : bits;
  }
  return g;
}

CursorView CgaMdaAdapter::cursor() const {
  CursorView v;
  v.first_line = crtc_.cursor_start();
  v.last_line = crtc_.cursor_end();
  const int columns = std::max(crtc_.columns(), 1);
  const int relative = (crtc_.cursor_address() - crtc_.start_address()) & 0x3FFF;
  v.row = relative / columns;
  v.column = relative % columns;
  v.visible = crtc_.cursor_enabled() && v.first_line < crtc_.character_height() &&
              !shows_graphics() && v.row < crtc_.text_rows() && v.column < crtc_.columns();
  return v;
}

}  // namespace machine
