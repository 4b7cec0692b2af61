/*
 * Wraps INT 21h services as functions that take and return ordinary values. call_dos supplies AH
 * and raises the interrupt, so a wrapper loads its other input registers first. Where a wrapper
 * makes a SavedRegisters, it does so before those loads, and the destructor undoes them along with
 * whatever DOS changed.
 */
#include "driver/core/dos_services.h"

#include "driver/core/saved_registers.h"

namespace driver {

namespace {
constexpr uint8_t kDos = 0x21;

void call_dos(platform::Cpu& cpu, uint8_t function) {
  cpu.set_ah(function);
  cpu.interrupt(kDos);
}
}  // namespace

void dos_display_string(platform::Cpu& cpu, platform::FarPtr text) {
  SavedRegisters keep(cpu);
  cpu.ds = text.segment;
  cpu.dx = text.offset;
  call_dos(cpu, 0x09);
}

void dos_set_vector(platform::Cpu& cpu, uint8_t vector, platform::FarPtr handler) {
  SavedRegisters keep(cpu);
  cpu.set_al(vector);
  cpu.ds = handler.segment;
  cpu.dx = handler.offset;
  call_dos(cpu, 0x25);
}

DosDate dos_get_date(platform::Cpu& cpu) {
  SavedRegisters keep(cpu);
  call_dos(cpu, 0x2A);
  return common::dos_date_of(cpu);
}

platform::FarPtr dos_get_vector(platform::Cpu& cpu, uint8_t vector) {
  SavedRegisters keep(cpu);
  cpu.set_al(vector);
  call_dos(cpu, 0x35);
  // The result is built from ES:BX before keep's destructor puts the caller's registers back.
  return {cpu.es, cpu.bx};
}

void dos_close_handle(platform::Cpu& cpu, uint16_t handle) {
  SavedRegisters keep(cpu);
  cpu.bx = handle;
  call_dos(cpu, 0x3E);
}

void dos_free_memory(platform::Cpu& cpu, uint16_t segment) {
  SavedRegisters keep(cpu);
  cpu.es = segment;
  call_dos(cpu, 0x49);
}

uint16_t dos_get_psp(platform::Cpu& cpu) {
  SavedRegisters keep(cpu);
  call_dos(cpu, 0x51);
  return cpu.bx;
}

// Saves no registers, since DOS does not resume the caller.
void dos_terminate(platform::Cpu& cpu, uint8_t exit_code) {
  cpu.set_al(exit_code);
  call_dos(cpu, 0x4C);
}

}  // namespace driver
