// The EGA (with a colour or a monochrome monitor) and the VGA: CRTC, sequencer, graphics
// controller, attribute controller, (VGA) DAC, four planes of display memory, and the
// monitor's view of them.
#pragma once

#include "machine/video/attribute_controller.h"
#include "machine/video/beam.h"
#include "machine/video/crtc.h"
#include "machine/video/dac.h"
#include "machine/video/indexed_registers.h"
#include "machine/video/plane_memory.h"
#include "machine/video/video_adapter.h"

namespace machine {

class EgaVgaAdapter final : public VideoAdapter {
 public:
  EgaVgaAdapter(AdapterKind kind, const uint64_t& clock);

  void attach(Memory& memory, IoBus& io) override;

  uint8_t memory_read(uint32_t address) override;
  void memory_write(uint32_t address, uint8_t value) override;
  uint8_t memory_peek(uint32_t address) const override;
  void memory_read_block(uint32_t address, std::span<uint8_t> out) override;
  void memory_write_block(uint32_t address, std::span<const uint8_t> in) override;
  void memory_move(uint32_t from, uint32_t to, uint32_t count) override;

  uint8_t port_in(uint16_t port) override;
  void port_out(uint16_t port, uint8_t value) override;
  uint8_t port_peek(uint16_t port) const override;
  HeldAnswer port_in_held(uint16_t port) override;

  std::vector<TextRow> displayed_text() const override;
  Glyph glyph(uint8_t character, uint8_t attribute) const override;
  CursorView cursor() const override;
  bool video_enabled() const override;
  bool shows_graphics() const override { return attributes_.graphics_mode(); }

  uint8_t crtc_register(uint8_t index) const override { return crtc_.value(index); }
  uint8_t sequencer_register(uint8_t index) const { return sequencer_[index]; }
  uint8_t graphics_register(uint8_t index) const { return graphics_[index]; }
  uint8_t attribute_register(uint8_t index) const { return attributes_.value(index); }
  uint8_t misc_output() const { return misc_output_; }
  const PlaneMemory& planes() const { return planes_; }
  const Dac& dac() const { return dac_; }
  // Vertical frames a second of the monitor in the current mode.
  int frames_per_second() const { return frames_per_second_; }
  // Offset in plane 2 of a character generator block (0-7 on VGA, 0-3 on EGA).
  uint32_t font_block_offset(int block) const;

 private:
  PlaneAccess plane_access() const;
  bool memory_enabled() const { return (misc_output_ & 0x02) != 0; }
  bool colour_addresses() const { return (misc_output_ & 0x01) != 0; }
  // Whether a port of the 3Bxh or 3Dxh group answers under the current misc output.
  bool answers(uint16_t port) const { return ((port & 0x00F0) == 0x00D0) == colour_addresses(); }
  bool is_status_port(uint16_t port) const { return port == status_port_; }
  int frame_rate() const;  // from the kind and the misc output's clock select
  // Read on every poll of a retrace, so kept here where the port reads inline it.
  uint8_t input_status() const {
    const BeamPosition& beam = beam_.signals_at(crtc_.beam_geometry(), frames_per_second_, clock_);
    return static_cast<uint8_t>((beam.display_inactive() ? 0x01 : 0) |
                                (beam.vertical_retrace ? 0x08 : 0));
  }
  // A CPU's read of the status port: the answer, and the reset of the attribute flip-flop.
  uint8_t read_input_status() {
    attributes_.reset_flip_flop();
    return input_status();
  }

  const uint64_t& clock_;  // the machine's virtual time
  Crtc crtc_;
  IndexedRegisters<5> sequencer_;
  IndexedRegisters<9> graphics_;
  AttributeController attributes_;
  Dac dac_;
  PlaneMemory planes_;
  PlaneAccess access_;        // the sequencer's and graphics controller's steering, kept current
  mutable BeamTracker beam_;  // a cache of the beam's signals, reset by CRTC writes
  uint8_t misc_output_ = 0;
  uint8_t feature_control_ = 0;
  int frames_per_second_;         // frame_rate(), kept current with the misc output
  uint16_t status_port_ = 0x3BA;  // 3DAh with the colour addresses, kept so too
};

}  // namespace machine
