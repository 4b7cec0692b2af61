/*
 * Answers the private video calls. private_call checks the function number and the signature, then
 * dispatches through a table indexed from the first private function; whatever fails either check
 * goes to the previous video handler. Answers travel back in the caller's registers, so only the
 * status line work is wrapped in SavedRegisters. The handlers find their data through CS, which
 * must be the resident segment.
 */
#include "driver/core/private_calls.h"

#include <array>

#include "common/data_block_fields.h"
#include "common/install_signature.h"
#include "driver/core/bios_data.h"
#include "driver/core/driver_block.h"
#include "driver/core/hook_chain.h"
#include "driver/core/resident_layout.h"
#include "driver/core/saved_registers.h"
#include "driver/status/status_line.h"

namespace driver {

namespace {
using PrivateFunction = void (*)(platform::Cpu&);

// Compares DS:SI with this copy's own signature byte by byte; the offset wraps at 64 KB as SI
// would.
bool caller_holds_signature(platform::Cpu& cpu) {
  for (uint16_t i = 0; i < common::kInstallSignatureLength; ++i) {
    uint8_t theirs = cpu.read8(cpu.ds, static_cast<uint16_t>(cpu.si + i));
    uint8_t ours = cpu.read8(cpu.cs, static_cast<uint16_t>(kInstallSignatureOffset + i));
    if (theirs != ours) return false;
  }
  return true;
}

void install_check(platform::Cpu& cpu) {
  cpu.set_ah(common::kInstallAnswer);
}

// In window mode there is no line to show.
void show(platform::Cpu& cpu) {
  common::ResidentBlock block = driver_block(cpu);
  if (!block.has_mode(common::kLine26Mode)) return;
  block.set_mode_bits(common::kStatusOnScreen | common::kLine26Wanted);
  SavedRegisters keep(cpu);
  show_status_line(cpu);
}

// The inner scope puts the registers back before the mode bits are cleared, which happens only
// once the line has been hidden.
void hide(platform::Cpu& cpu) {
  {
    SavedRegisters keep(cpu);
    hide_status_line(cpu);
  }
  driver_block(cpu).clear_mode_bits(common::kStatusOnScreen | common::kLine26Wanted);
}

void locate(platform::Cpu& cpu) {
  cpu.es = cpu.cs;
  cpu.bx = common::kLayoutTable1;
}

// The order is the function numbering: AH=EBh gives index 2, hide.
constexpr std::array<PrivateFunction,
                     common::kLastPrivateFunction - common::kFirstPrivateFunction + 1>
    kPrivateFunctions = {install_check, show, hide, locate, uninstall};
}  // namespace

// Only the upper bound is tested, so AH must already be E9h or above; a lower value would index
// before the table.
void private_call(platform::Cpu& cpu) {
  uint8_t function = cpu.ah();
  if (function > common::kLastPrivateFunction || !caller_holds_signature(cpu)) {
    pass_on(cpu, common::Hook::kVideo);
    return;
  }
  kPrivateFunctions[function - common::kFirstPrivateFunction](cpu);
}

// Two passes: every vector is compared before the first is written, so a refusal leaves all hooks
// in place. ES returns psp_seg on success and 0 on refusal.
void uninstall(platform::Cpu& cpu) {
  common::ResidentBlock block = driver_block(cpu);
  const uint16_t caller_flags = cpu.save_flags();
  cpu.cli();  // no interrupt may see a half-restored vector table
  for (int i = 0; i < common::kHookedVectors; ++i) {
    uint8_t vector = static_cast<uint8_t>(block.get(common::field::vector_interrupt(i)));
    platform::FarPtr now =
        cpu.read_far(bios_data::kVectorSegment, bios_data::vector_offset(vector));
    // The table keeps handler offsets only; the segment is the running copy's CS.
    platform::FarPtr ours{cpu.cs, block.get(common::field::vector_handler(i))};
    if (now != ours) {
      cpu.restore_interrupt_flag(caller_flags);
      cpu.ax = common::kUninstallRefused;
      cpu.es = 0;
      return;
    }
  }
  for (int i = 0; i < common::kHookedVectors; ++i) {
    uint8_t vector = static_cast<uint8_t>(block.get(common::field::vector_interrupt(i)));
    cpu.write_far(bios_data::kVectorSegment, bios_data::vector_offset(vector),
                  block.get(common::field::vector_previous(i)));
  }
  cpu.sti();
  cpu.ax = common::kUninstallDone;
  cpu.es = block.get(common::field::psp_seg);
}

}  // namespace driver
