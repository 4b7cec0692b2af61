// The MDA and the CGA: a 6845 CRTC, a mode control register, linear display memory
// mirrored through its window, a character ROM of its own, the status port, and port
// 3DDh, where a Cyrillic character generator takes its font select byte.
#pragma once

#include <optional>
#include <vector>

#include "machine/video/beam.h"
#include "machine/video/crtc.h"
#include "machine/video/video_adapter.h"

namespace machine {

class CgaMdaAdapter final : public VideoAdapter {
 public:
  static constexpr uint16_t kFontSelectPort = 0x3DD;

  CgaMdaAdapter(AdapterKind kind, const uint64_t& clock);

  void attach(Memory& memory, IoBus& io) override;

  uint8_t memory_read(uint32_t address) override { return memory_peek(address); }
  void memory_write(uint32_t address, uint8_t value) override;
  uint8_t memory_peek(uint32_t address) const override;
  void memory_read_block(uint32_t address, std::span<uint8_t> out) override;
  void memory_write_block(uint32_t address, std::span<const uint8_t> in) override;
  void memory_move(uint32_t from, uint32_t to, uint32_t count) override;

  uint8_t port_in(uint16_t port) override { return port_peek(port); }
  void port_out(uint16_t port, uint8_t value) override;
  uint8_t port_peek(uint16_t port) const override;
  HeldAnswer port_in_held(uint16_t port) override;

  std::vector<TextRow> displayed_text() const override;
  Glyph glyph(uint8_t character, uint8_t attribute) const override;
  CursorView cursor() const override;
  bool video_enabled() const override { return (mode_control_ & 0x08) != 0; }
  bool shows_graphics() const override { return !is_mda() && (mode_control_ & 0x02) != 0; }

  uint8_t crtc_register(uint8_t index) const override { return crtc_.value(index); }
  uint64_t snow_count() const override { return snow_; }
  std::optional<uint8_t> font_select_latch() const override { return font_select_; }
  uint8_t mode_control() const { return mode_control_; }
  uint8_t colour_select() const { return colour_select_; }

 private:
  bool is_mda() const { return kind() == AdapterKind::kMda; }
  uint16_t base_port() const { return is_mda() ? 0x3B0 : 0x3D0; }
  uint32_t window_begin() const { return is_mda() ? 0xB0000 : 0xB8000; }
  uint32_t memory_mask() const { return static_cast<uint32_t>(ram_.size() - 1); }
  bool in_window(uint32_t address) const {
    return address >= window_begin() && address < window_begin() + 0x8000;
  }
  // The memory offset of a block lying whole in the window and in one run of the
  // memory (not wrapping round its mirror), if it does.
  std::optional<uint32_t> ram_run(uint32_t address, uint32_t count) const;
  const BeamPosition& beam() const;
  // Whether a CPU write now lands while the beam draws the picture (snow).
  bool write_snows() const;
  uint8_t status() const;

  const uint64_t& clock_;  // the machine's virtual time
  Crtc crtc_{CrtcChip::kMc6845};
  mutable BeamTracker beam_;  // a cache of the beam's signals, reset by CRTC writes
  std::vector<uint8_t> ram_;
  uint8_t mode_control_ = 0;
  uint8_t colour_select_ = 0;
  std::optional<uint8_t> font_select_;
  uint64_t snow_ = 0;
};

}  // namespace machine
