// A display adapter on the memory and I/O buses, and what its monitor shows.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "machine/config.h"
#include "machine/io_bus.h"
#include "machine/memory.h"

namespace machine {

// One character cell as the monitor fetches it.
struct TextCell {
  uint8_t character = 0;
  uint8_t attribute = 0;
  friend bool operator==(const TextCell&, const TextCell&) = default;
};
using TextRow = std::vector<TextCell>;

// A character as the monitor draws it: `width` dots (8 or 9) by `height` scan lines.
// Pixel x of scan line y is bit (width - 1 - x) of rows[y].
struct Glyph {
  int width = 8;
  int height = 0;
  std::array<uint16_t, 32> rows{};
  bool pixel(int x, int y) const { return ((rows[y] >> (width - 1 - x)) & 1) != 0; }
};

// The hardware cursor in display coordinates.
struct CursorView {
  bool visible = false;  // enabled, within the cell and on a displayed cell
  int row = 0;
  int column = 0;
  int first_line = 0;  // as the CRTC cursor start/end registers give them
  int last_line = 0;
};

class VideoAdapter : public MemoryMappedDevice, public PortDevice {
 public:
  AdapterKind kind() const { return kind_; }
  bool is_ega_class() const {
    return kind_ == AdapterKind::kEga || kind_ == AdapterKind::kEgaMono ||
           kind_ == AdapterKind::kVga;
  }
  bool is_vga() const { return kind_ == AdapterKind::kVga; }
  bool is_monochrome() const {
    return kind_ == AdapterKind::kMda || kind_ == AdapterKind::kEgaMono;
  }

  // Claims the adapter's ports on the bus and places its ROM (fonts, tables) in memory.
  virtual void attach(Memory& memory, IoBus& io) = 0;

  // --- The monitor: computed from the hardware state alone, without side effects ---

  // The rows the CRTC displays now, read from the display start address. Empty while
  // the adapter shows graphics.
  virtual std::vector<TextRow> displayed_text() const = 0;
  // The character generator's pattern for a code; on EGA/VGA the attribute picks the
  // font block (bit 3) and the 9th dot follows the line-graphics rule.
  virtual Glyph glyph(uint8_t character, uint8_t attribute) const = 0;
  virtual CursorView cursor() const = 0;
  // False while the adapter blanks its output (video disabled, palette being loaded).
  virtual bool video_enabled() const = 0;
  virtual bool shows_graphics() const = 0;

  // --- Inspection ---

  // The value a CRTC register holds (whether or not the chip lets a program read it).
  virtual uint8_t crtc_register(uint8_t index) const = 0;
  // CGA memory writes that landed while the beam drew the visible area.
  virtual uint64_t snow_count() const { return 0; }
  // The last byte written to port 3DDh (font select of adapters without EGA), if any.
  virtual std::optional<uint8_t> font_select_latch() const { return std::nullopt; }
  // Counts the writes to the adapter's memory and ports: while it stays, so does the
  // picture (but for blinking), and a front-end need not render it again.
  uint64_t change_count() const { return changes_; }

 protected:
  explicit VideoAdapter(AdapterKind kind) : kind_(kind) {}
  void note_change() { ++changes_; }

 private:
  AdapterKind kind_;
  uint64_t changes_ = 0;
};

// `clock` is the machine's virtual time, read on every status port poll.
std::unique_ptr<VideoAdapter> make_video_adapter(AdapterKind kind, const uint64_t& clock);

}  // namespace machine
