// Power-on self test, as far as software can see it: the vector table, the BIOS data
// area, the interrupt controller and timer, then the video and keyboard set-up.
#include <array>
#include <cstring>

#include "common/bios_data_area.h"
#include "machine/bios/bios.h"
#include "machine/fault.h"
#include "machine/machine.h"
#include "machine/machine_cpu.h"
#include "machine/machine_routines.h"

namespace machine {

namespace {

void set_vector(Machine& m, uint8_t vector, platform::FarPtr target) {
  m.memory().poke16(vector * 4u, target.offset);
  m.memory().poke16(vector * 4u + 2, target.segment);
}

void fill_vector_table(Machine& m) {
  for (int v = 0; v < 256; ++v) {
    set_vector(m, static_cast<uint8_t>(v), m.machine_stub(kRoutineUnusedInterrupt));
  }
  const std::array<std::pair<uint8_t, uint8_t>, 11> services = {{
      {0x06, kRoutineInvalidOpcode},
      {0x08, kRoutineTimer},
      {0x09, kRoutineKeyboardIrq},
      {0x10, kRoutineVideo},
      {0x11, kRoutineEquipment},
      {0x12, kRoutineMemorySize},
      {0x13, kRoutineDisk},
      {0x15, kRoutineSystem},
      {0x16, kRoutineKeyboard},
      {0x17, kRoutinePrinter},
      {0x1A, kRoutineTimeOfDay},
  }};
  for (uint8_t irq = 0x0A; irq <= 0x0F; ++irq)
    set_vector(m, irq, m.machine_stub(kRoutineSpuriousIrq));
  for (auto [vector, routine] : services) set_vector(m, vector, m.machine_stub(routine));
  // Tables rather than code: the video parameter, diskette and graphics-character vectors.
  set_vector(m, 0x1D, {0, 0});
  set_vector(m, 0x1E, {0, 0});
  set_vector(m, 0x1F, {0, 0});
}

void fill_data_area(Machine& m) {
  common::BiosDataArea bda{};
  bda.lpt_ports[0] = 0x0378;
  bda.equipment = m.video().is_monochrome() ? 0xD436 : 0xD426;
  bda.memory_kib = 640;
  bda.keyboard_buffer_start = BDA_OFFSET(keyboard_buffer);
  bda.keyboard_buffer_end = static_cast<uint16_t>(BDA_OFFSET(keyboard_buffer) + 32);
  bda.keyboard_head = bda.keyboard_buffer_start;
  bda.keyboard_tail = bda.keyboard_buffer_start;
  bda.keyboard_mode = 0x10;
  bda.keyboard_leds = 0x10;
  bda.fixed_disk_count = 1;
  const DateTime& t = m.config().start;
  uint64_t seconds = static_cast<uint64_t>(t.hour) * 3600 + t.minute * 60 + t.second;
  bda.timer_ticks = static_cast<uint32_t>(seconds * kPitHz / kClocksPerTick);
  std::array<uint8_t, sizeof bda> bytes{};
  std::memcpy(bytes.data(), &bda, sizeof bda);
  m.memory().load(common::kBdaLinear, bytes);
}

void fill_rom_identity(Machine& m) {
  static constexpr char kDate[] = "12/22/26";
  m.memory().load(linear(kBiosSegment, 0xFFF5),
                  std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(kDate), 8));
  const uint8_t model[] = {0xFC};  // PC/AT class
  m.memory().load(linear(kBiosSegment, 0xFFFE), model);
}

}  // namespace

void bios_power_on(Machine& m) {
  fill_vector_table(m);
  fill_data_area(m);
  fill_rom_identity(m);
  video_power_on(m);
  keyboard_power_on(m);
}

void unused_interrupt(platform::Cpu& /*cpu*/) {}

// The frame's return address is the instruction the processor could not run.
void invalid_opcode(platform::Cpu& cpu) {
  const uint16_t ip = cpu.read16(cpu.ss, cpu.sp);
  const uint16_t cs = cpu.read16(cpu.ss, static_cast<uint16_t>(cpu.sp + 2));
  throw MachineFault("invalid opcode at " + far_text(cs, ip));
}

void spurious_irq(platform::Cpu& cpu) {
  cpu.out8(0x20, 0x20);
}

void scratch_return(platform::Cpu& cpu) {
  (void)cpu;
  throw MachineFault("control reached the host's scratch return point");
}

void equipment_service(platform::Cpu& cpu) {
  cpu.ax = cpu.read16(common::kBdaSegment, BDA_OFFSET(equipment));
}

void memory_size_service(platform::Cpu& cpu) {
  cpu.ax = cpu.read16(common::kBdaSegment, BDA_OFFSET(memory_kib));
}

void system_service(platform::Cpu& cpu) {
  switch (cpu.ah()) {
    case 0x4F:  // keyboard intercept: keep the scan code
      cpu.set_carry(true);
      break;
    case 0x86: {  // wait CX:DX microseconds
      Machine& m = machine_of(cpu);
      uint64_t micros = (static_cast<uint64_t>(cpu.cx) << 16) | cpu.dx;
      uint64_t until = m.clock() + micros * kPitHz / 1000000;
      uint16_t saved = cpu.save_flags();
      cpu.sti();
      while (m.clock() < until) m.wait_for_event(static_cast<MachineCpu&>(cpu));
      cpu.restore_interrupt_flag(saved);
      cpu.set_carry(false);
      break;
    }
    case 0x88:  // extended memory: none
      cpu.ax = 0;
      cpu.set_carry(false);
      break;
    case 0x90:  // device busy and interrupt complete: nothing to wait for here
    case 0x91:
      cpu.set_ah(0);
      cpu.set_carry(false);
      break;
    default:
      note_unsupported(cpu, "INT 15h");
      cpu.set_ah(0x86);  // function not supported
      cpu.set_carry(true);
  }
  return_status_flags(cpu);
}

void printer_service(platform::Cpu& cpu) {
  if (cpu.dx != 0) {   // only LPT1 exists
    cpu.set_ah(0x01);  // time-out
    return;
  }
  uint16_t base = cpu.read16(common::kBdaSegment, BDA_OFFSET(lpt_ports));
  switch (cpu.ah()) {
    case 0x00:
      cpu.out8(base, cpu.al());
      cpu.out8(static_cast<uint16_t>(base + 2), 0x0D);  // strobe
      cpu.out8(static_cast<uint16_t>(base + 2), 0x0C);
      break;
    case 0x01:
      cpu.out8(static_cast<uint16_t>(base + 2), 0x08);  // pulse INIT
      cpu.out8(static_cast<uint16_t>(base + 2), 0x0C);
      break;
    default:
      break;
  }
  // Status: busy and acknowledge are inverted on the port; the low three bits are unused.
  uint8_t status = static_cast<uint8_t>((cpu.in8(static_cast<uint16_t>(base + 1)) & 0xF8) ^ 0x48);
  cpu.set_ah(status);
}

}  // namespace machine
