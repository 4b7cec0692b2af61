// 8253/8254 interval timer: channel 0 drives IRQ0, channel 2 with the gate bits of port
// 61h drives the speaker, whose tones are recorded on a timeline.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "machine/io_bus.h"
#include "machine/unmodelled_log.h"

namespace machine {

inline constexpr uint64_t kPitHz = 1193182;
inline constexpr uint64_t kClocksPerTick = 65536;

// The BIOS tick count nearest to a time of day, so that a time set reads back as set.
inline constexpr uint32_t ticks_for_centiseconds(uint64_t centiseconds) {
  constexpr uint64_t kPerTick = kClocksPerTick * 100;
  return static_cast<uint32_t>((centiseconds * kPitHz + kPerTick / 2) / kPerTick);
}

struct Tone {
  uint64_t start_clock = 0;
  uint64_t end_clock = 0;
  uint32_t divisor = 65536;
  double frequency_hz() const { return static_cast<double>(kPitHz) / divisor; }
};

class Pit : public PortDevice {
 public:
  using Clock = std::function<uint64_t()>;
  // `channel0_reloaded` is told when a new channel 0 count takes effect.
  Pit(Clock now, std::function<void()> channel0_reloaded);
  // Where commands the timer ignores are recorded.
  void report_unmodelled_to(UnmodelledLog* log) { unmodelled_ = log; }

  uint32_t channel0_period() const { return channels_[0].period(); }
  uint32_t channel2_divisor() const { return channels_[2].period(); }
  bool speaker_on() const { return (port61_ & 0x03) == 0x03; }

  // Tones that ended since the last call; a tone still sounding is left for later.
  std::vector<Tone> take_finished_tones();
  std::optional<Tone> sounding_tone() const;

  uint8_t port_in(uint16_t port) override;
  void port_out(uint16_t port, uint8_t value) override;
  uint8_t port_peek(uint16_t port) const override;

 private:
  struct Channel {
    uint16_t reload = 0;  // 0 counts as 65536
    uint8_t access = 3;   // 1 low byte, 2 high byte, 3 low then high
    uint8_t mode = 3;
    bool expect_high = false;
    uint8_t pending_low = 0;
    uint64_t loaded_at = 0;
    std::optional<uint16_t> latched;
    bool latch_high_next = false;
    uint32_t period() const { return reload == 0 ? 65536u : reload; }
  };

  uint16_t current_count(const Channel& c) const;
  void loaded(int index);
  void speaker_changed();

  Clock now_;
  std::function<void()> channel0_reloaded_;
  std::array<Channel, 3> channels_{};
  uint8_t port61_ = 0;
  std::optional<Tone> sounding_;
  std::vector<Tone> finished_;
  UnmodelledLog* unmodelled_ = nullptr;
};

}  // namespace machine
