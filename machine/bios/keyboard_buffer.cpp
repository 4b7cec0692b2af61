// The keyboard buffer of the BIOS data area, the full-buffer beep and the keyboard's
// rest state at power-on.
#include "machine/bios/bios.h"
#include "machine/bios/keyboard_bios.h"
#include "machine/machine.h"
#include "machine/machine_cpu.h"

namespace machine {

namespace keyboard_bios {

namespace {

constexpr uint16_t kHead = BDA_OFFSET(keyboard_head);
constexpr uint16_t kTail = BDA_OFFSET(keyboard_tail);
constexpr uint16_t kStart = BDA_OFFSET(keyboard_buffer_start);
constexpr uint16_t kEnd = BDA_OFFSET(keyboard_buffer_end);

// Through the machine's context, so the access is inlined: the keyboard wait reads the
// head and tail on every tick it waits.
uint16_t bda_word(platform::Cpu& cpu, uint16_t field) {
  return machine_cpu(cpu).read16(common::kBdaSegment, field);
}

// The slot after `at`, wrapping from the end bound back to the start bound.
uint16_t next_slot(platform::Cpu& cpu, uint16_t at) {
  auto next = static_cast<uint16_t>(at + 2);
  return next == bda_word(cpu, kEnd) ? bda_word(cpu, kStart) : next;
}

// The tone: about 900 Hz for about 1/16 s.
constexpr uint16_t kBeepDivisor = 1331;
// Port 61h bit 4 follows memory refresh and toggles every 15 us or so: the PC's way of
// timing a short delay without the timer interrupt.
constexpr int kBeepRefreshToggles = 4100;
constexpr uint8_t kRefreshBit = 0x10;
constexpr uint8_t kSpeakerGateAndData = 0x03;
constexpr uint8_t kPort61Writable = 0x0F;

void wait_refresh_toggles(platform::Cpu& cpu, int toggles) {
  uint8_t last = cpu.in8(0x61) & kRefreshBit;
  while (toggles > 0) {
    uint8_t now = cpu.in8(0x61) & kRefreshBit;
    if (now != last) --toggles;
    last = now;
  }
}

}  // namespace

bool store_key(platform::Cpu& cpu, uint16_t key) {
  uint16_t tail = bda_word(cpu, kTail);
  uint16_t next = next_slot(cpu, tail);
  if (next == bda_word(cpu, kHead)) return false;
  cpu.write16(common::kBdaSegment, tail, key);
  cpu.write16(common::kBdaSegment, kTail, next);
  return true;
}

std::optional<uint16_t> read_first_key(platform::Cpu& cpu) {
  uint16_t head = bda_word(cpu, kHead);
  if (head == bda_word(cpu, kTail)) return std::nullopt;
  return bda_word(cpu, head);
}

void remove_first_key(platform::Cpu& cpu) {
  cpu.write16(common::kBdaSegment, kHead, next_slot(cpu, bda_word(cpu, kHead)));
}

void flush_keys(platform::Cpu& cpu) {
  uint16_t start = bda_word(cpu, kStart);
  cpu.write16(common::kBdaSegment, kHead, start);
  cpu.write16(common::kBdaSegment, kTail, start);
}

void sound_buffer_full_beep(platform::Cpu& cpu) {
  cpu.out8(0x43, 0xB6);  // channel 2: low then high byte, square wave
  cpu.out8(0x42, static_cast<uint8_t>(kBeepDivisor));
  cpu.out8(0x42, static_cast<uint8_t>(kBeepDivisor >> 8));
  uint8_t port61 = cpu.in8(0x61) & kPort61Writable;
  cpu.out8(0x61, port61 | kSpeakerGateAndData);
  // The timer keeps ticking while the tone sounds; the keyboard interrupt itself stays
  // in service, so no other key can nest here.
  uint16_t saved = cpu.save_flags();
  cpu.sti();
  wait_refresh_toggles(cpu, kBeepRefreshToggles);
  cpu.restore_interrupt_flag(saved);
  cpu.out8(0x61, port61);
}

}  // namespace keyboard_bios

void keyboard_power_on(Machine& machine) {
  // At rest: no shift key down, NumLock off (as a PC boots it here), nothing held, no
  // Alt-keypad number begun, no break seen, LEDs dark. Power-on has set the buffer
  // bounds, the enhanced-keyboard bit and the rest of 0040:0097.
  Memory& memory = machine.memory();
  memory.ram(common::kBdaLinear + keyboard_bios::kShiftFlags) = 0x00;
  memory.ram(common::kBdaLinear + keyboard_bios::kHeldFlags) = 0x00;
  memory.ram(common::kBdaLinear + keyboard_bios::kAltKeypad) = 0x00;
  memory.ram(common::kBdaLinear + keyboard_bios::kBreakFlag) = 0x00;
  memory.ram(common::kBdaLinear + keyboard_bios::kModeFlags) |=
      keyboard_bios::mode::kEnhancedKeyboard;
  memory.ram(common::kBdaLinear + keyboard_bios::kLedFlags) &=
      static_cast<uint8_t>(~keyboard_bios::led::kMask);
}

}  // namespace machine
