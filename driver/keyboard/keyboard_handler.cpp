#include "driver/keyboard/keyboard_handler.h"

#include "common/data_block_fields.h"
#include "driver/core/bios_data.h"
#include "driver/core/driver_block.h"
#include "driver/core/hook_chain.h"
#include "driver/core/saved_registers.h"
#include "driver/keyboard/hot_key_machine.h"
#include "driver/keyboard/key_translation.h"

namespace driver {

namespace {
constexpr uint16_t kKeyboardBufferTail = BDA_OFFSET(keyboard_tail);
}  // namespace

void keyboard_handler(platform::Cpu& cpu) {
  SavedRegisters saved(cpu);
  const uint16_t tail = cpu.read16(bios_data::kBdaSegment, kKeyboardBufferTail);
  call_previous(cpu, common::Hook::kKeyboard);
  // A moved tail means the BIOS stored a key where the tail was; a full buffer
  // stores nothing and leaves it.
  if (cpu.read16(bios_data::kBdaSegment, kKeyboardBufferTail) != tail) {
    driver_block(cpu).set(common::field::key_event, 1);
    translate_key(cpu, tail);
  }
  run_hot_key_machine(cpu);
}

}  // namespace driver
