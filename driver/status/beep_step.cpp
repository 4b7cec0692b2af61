#include "driver/status/beep_step.h"

#include <array>

#include "common/data_block_fields.h"
#include "driver/core/driver_block.h"

namespace driver {

namespace f = common::field;

namespace {
constexpr uint16_t kTimerChannel2 = 0x42;
constexpr uint16_t kTimerControl = 0x43;
constexpr uint16_t kSpeakerPort = 0x61;
// Channel 2, low byte then high byte, mode 3 square wave, binary count.
constexpr uint8_t kChannel2SquareWave = 0xB6;
constexpr uint8_t kSpeakerGates = 0x03;  // timer gate and speaker data

using BeepAction = void (*)(platform::Cpu&);

void nothing(platform::Cpu&) {}

void tone_on(platform::Cpu& cpu) {
  const uint16_t divisor = driver_block(cpu).get(f::beep_divisor);
  cpu.out8(kTimerControl, kChannel2SquareWave);
  cpu.out8(kTimerChannel2, static_cast<uint8_t>(divisor));
  cpu.out8(kTimerChannel2, static_cast<uint8_t>(divisor >> 8));
  cpu.out8(kSpeakerPort, static_cast<uint8_t>(cpu.in8(kSpeakerPort) | kSpeakerGates));
}

void silence(platform::Cpu& cpu) {
  cpu.out8(kSpeakerPort, static_cast<uint8_t>(cpu.in8(kSpeakerPort) & ~kSpeakerGates));
}

void pattern_end(platform::Cpu& cpu) {
  cpu.out8(kSpeakerPort, driver_block(cpu).get(f::speaker_saved));
}

// By n (the new bit 7), z (the pattern is now 0) and o (the bit shifted out of bit 7).
constexpr std::size_t action_index(bool n, bool z, bool o) {
  return n << 2 | z << 1 | o;
}
constexpr std::array<BeepAction, 8> kBeepActions = [] {
  std::array<BeepAction, 8> a{};
  a.fill(nothing);  // n set with z set cannot happen
  a[action_index(true, false, false)] = tone_on;
  a[action_index(true, false, true)] = nothing;  // the tone goes on
  a[action_index(false, false, false)] = silence;
  a[action_index(false, false, true)] = silence;
  a[action_index(false, true, true)] = pattern_end;
  a[action_index(false, true, false)] = nothing;  // idle
  return a;
}();
}  // namespace

void beep_step(platform::Cpu& cpu) {
  common::ResidentBlock block = driver_block(cpu);
  const uint8_t before = block.get(f::beep_count);
  const auto after = static_cast<uint8_t>(before << 1);
  block.set(f::beep_count, after);
  if (before == 0) return;  // idle, as on nearly every tick
  kBeepActions[action_index((after & 0x80) != 0, after == 0, (before & 0x80) != 0)](cpu);
}

}  // namespace driver
