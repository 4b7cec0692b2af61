/*
 * Makes INT 10h calls for code that must not lose its registers. Each call sets up its inputs in
 * the live registers, runs the service and builds its result there; SavedRegisters puts the
 * caller's values back only when the scope ends, after the result has been made.
 */
#include "driver/core/video_services.h"

#include "driver/core/hook_chain.h"
#include "driver/core/resident_layout.h"
#include "driver/core/saved_registers.h"

namespace driver {

namespace {
constexpr uint8_t kVideo = 0x10;

// Sets up AX=1130h with ES:BP = 0:0, so that a BIOS without the font is seen to leave it.
void prepare_font_call(platform::Cpu& cpu, uint8_t selector) {
  cpu.ax = 0x1130;
  cpu.set_bh(selector);
  cpu.es = 0;
  cpu.bp = 0;
}

FontInformation answer(const platform::Cpu& cpu) {
  return {{cpu.es, cpu.bp}, cpu.cl(), cpu.dl()};
}
}  // namespace

FontInformation font_information(platform::Cpu& cpu, uint8_t selector) {
  SavedRegisters keep(cpu);
  prepare_font_call(cpu, selector);
  cpu.interrupt(kVideo);
  return answer(cpu);
}

FontInformation previous_font_information(platform::Cpu& cpu, uint8_t selector) {
  SavedRegisters keep(cpu);
  platform::FarPtr bios = previous_handler(cpu, common::Hook::kVideo);
  prepare_font_call(cpu, selector);
  cpu.call_interrupt_handler(bios);
  return answer(cpu);
}

platform::Registers private_video_call(platform::Cpu& cpu, common::PrivateVideoFunction f) {
  SavedRegisters keep(cpu);
  cpu.set_ah(f);
  cpu.ds = cpu.cs;
  cpu.si = kInstallSignatureOffset;
  cpu.interrupt(kVideo);
  // Copies just the register part of the Cpu, taken before the destructor of keep overwrites it.
  return cpu;
}

}  // namespace driver
