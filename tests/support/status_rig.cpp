/*
 * Installs the driver and then runs single routines of it through two interrupt vectors of its
 * own, one for calls and one for waiting. Both vectors point at stubs whose bodies are replaced
 * before each use, so a body matters just for the interrupt that follows it. Screen reads and
 * writes find video memory through the resident block's video_seg. TickAtStore sits between memory
 * and the video adapter to place a timer interrupt inside a drawing operation.
 */
#include "support/status_rig.h"

#include "common/data_block_fields.h"
#include "driver/status/status_line.h"
#include "machine/machine_cpu.h"

namespace testing_support {

namespace f = common::field;

namespace {
constexpr uint32_t kBda = 0x400;
}  // namespace

StatusRig::StatusRig(machine::AdapterKind adapter, tools::DriverBuild build) : rig_(adapter) {
  rig_.run(delivered_driver(build));
  segment_ = rig_.resident_segment().value();
  TestProgram::point_vector(machine(), kStatusCallVector,
                            rig_.program().place_stub(machine(), kStatusCallRoutine));
  TestProgram::point_vector(machine(), kStatusWaitVector,
                            rig_.program().place_stub(machine(), kStatusWaitRoutine));
}

platform::Registers StatusRig::call(const std::function<void(platform::Cpu&)>& body,
                                    bool interrupts, platform::Registers in) {
  const uint16_t segment = segment_;
  // The routine holds body by reference, which works because run_interrupt() runs it before call()
  // returns. The stub must not be entered again after that until another call() has set a new
  // routine.
  rig_.program().set(kStatusCallRoutine, [&body, segment, interrupts](platform::Cpu& cpu) {
    // The stub's return takes CS from the stack frame, so the routine may run in the
    // driver's segment as the driver's own hooks do.
    cpu.cs = segment;
    if (interrupts) cpu.sti();
    body(cpu);
  });
  return machine().run_interrupt(kStatusCallVector, in);
}

void StatusRig::let_ticks_pass(int ticks) {
  rig_.program().set(kStatusWaitRoutine, [ticks](platform::Cpu& cpu) {
    // The interrupt flag is off on entry through an INT, so without this no tick would be
    // delivered during the wait.
    cpu.sti();
    machine::Machine& m = machine::machine_of(cpu);
    const uint64_t until = m.clock() + static_cast<uint64_t>(ticks) * machine::kClocksPerTick;
    while (m.clock() < until) m.wait_for_event(static_cast<machine::MachineCpu&>(cpu));
  });
  machine().run_interrupt(kStatusWaitVector, {});
}

driver::Cell StatusRig::screen_cell(uint16_t offset) {
  const uint16_t video = block().get(f::video_seg);
  const machine::Memory& m = machine().memory();
  return {m.peek(machine::linear(video, offset)),
          m.peek(machine::linear(video, static_cast<uint16_t>(offset + 1)))};
}

driver::Cell StatusRig::status_cell(uint8_t n) {
  return screen_cell(static_cast<uint16_t>(block().get(f::status_base) + 2 * n));
}

std::string StatusRig::status_text(uint8_t first, uint8_t count) {
  std::string s;
  for (uint8_t n = first; n < first + count; ++n) s += static_cast<char>(status_cell(n).character);
  return s;
}

void StatusRig::poke_cell(uint16_t offset, driver::Cell c) {
  const uint16_t video = block().get(f::video_seg);
  machine::Memory& m = machine().memory();
  m.write(machine::linear(video, offset), c.character);
  m.write(machine::linear(video, static_cast<uint16_t>(offset + 1)), c.attribute);
}

uint32_t StatusRig::ticks() {
  const machine::Memory& m = machine().memory();
  // The BIOS tick count is two words, low one first: 0002h at 46Ch and 0001h at 46Eh give
  // 00010002h.
  return m.peek16(kBda + 0x6C) | (static_cast<uint32_t>(m.peek16(kBda + 0x6E)) << 16);
}

void StatusRig::set_ticks(uint32_t t) {
  machine().memory().poke16(kBda + 0x6C, static_cast<uint16_t>(t));
  machine().memory().poke16(kBda + 0x6E, static_cast<uint16_t>(t >> 16));
}

void StatusRig::show_line() {
  // The mode bits are set before the call, so show_status_line runs with both already in the
  // block.
  block().set_mode_bits(common::kStatusOnScreen | common::kLine26Wanted);
  call(driver::show_status_line);
}

// Takes the video adapter's place on the memory bus and forwards each access to it. The destructor
// attaches the adapter again, so the machine must outlive this object.
TickAtStore::TickAtStore(machine::Machine& m, int nth) : machine_(m), nth_(nth) {
  machine_.memory().attach_video(this);
}

TickAtStore::~TickAtStore() {
  machine_.memory().attach_video(&machine_.video());
}

uint8_t TickAtStore::memory_read(uint32_t address) {
  return machine_.video().memory_read(address);
}

void TickAtStore::memory_write(uint32_t address, uint8_t value) {
  // Stores below B8000h are passed on uncounted. With nth_ = 3, the third counted byte raises IRQ0
  // just before it is written, and later stores raise nothing because the comparison is for
  // equality.
  if (address >= 0xB8000 && ++stores == nth_) machine_.pic().raise(0);
  machine_.video().memory_write(address, value);
}

uint8_t TickAtStore::memory_peek(uint32_t address) const {
  return machine_.video().memory_peek(address);
}

std::vector<std::pair<uint16_t, uint8_t>> writes_of(const std::vector<machine::PortWrite>& log) {
  std::vector<std::pair<uint16_t, uint8_t>> out;
  for (const machine::PortWrite& w : log) out.emplace_back(w.port, w.value);
  return out;
}

}  // namespace testing_support
