#include "driver/keyboard/beep_request.h"

#include "common/data_block_fields.h"
#include "driver/core/driver_block.h"

namespace driver {

namespace {
constexpr uint16_t kSpeakerPort = 0x61;
// One tick of tone, starting at the next tick: the 1 reaches bit 7 after one shift.
constexpr uint8_t kOneTickPattern = 0x40;
}  // namespace

void request_beep(platform::Cpu& cpu, uint16_t divisor) {
  namespace f = common::field;
  common::ResidentBlock block = driver_block(cpu);
  block.set(f::beep_divisor, divisor);
  if (block.get(f::beep_count) == 0) block.set(f::speaker_saved, cpu.in8(kSpeakerPort));
  block.set(f::beep_count, kOneTickPattern);
}

}  // namespace driver
