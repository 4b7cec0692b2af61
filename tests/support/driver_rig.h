// A virtual PC booted with DOS and the real BIOS of one adapter, with TVK.EXE on drive C:.
// Tests start the driver through DOS's loader, read what it printed, talk to it through
// its private video calls and read its resident block.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/data_block_view.h"
#include "machine/machine.h"
#include "support/test_program.h"
#include "tools/image_builder.h"

namespace testing_support {

// A segment of the virtual PC's memory as a test inspects it: reads take no virtual time
// and change no device.
class InspectedStore {
 public:
  InspectedStore(machine::Memory& memory, uint16_t segment) : memory_(&memory), segment_(segment) {}
  uint8_t read8(uint16_t off) { return memory_->peek(machine::linear(segment_, off)); }
  uint16_t read16(uint16_t off) {
    return static_cast<uint16_t>(read8(off) | (read8(static_cast<uint16_t>(off + 1)) << 8));
  }
  void write8(uint16_t off, uint8_t v) { memory_->write(machine::linear(segment_, off), v); }
  void write16(uint16_t off, uint16_t v) {
    write8(off, static_cast<uint8_t>(v));
    write8(static_cast<uint16_t>(off + 1), static_cast<uint8_t>(v >> 8));
  }
  uint8_t or8(uint16_t off, uint8_t m) {
    uint8_t b = read8(off);
    write8(off, static_cast<uint8_t>(b | m));
    return b;
  }
  uint8_t and8(uint16_t off, uint8_t m) {
    uint8_t b = read8(off);
    write8(off, static_cast<uint8_t>(b & m));
    return b;
  }

 private:
  machine::Memory* memory_;
  uint16_t segment_;
};
using InspectedBlock = common::DataBlockView<InspectedStore>;

// The delivered forms of TVK.EXE, with the fonts of data/.
std::vector<uint8_t> delivered_driver(tools::DriverBuild build);
// The data block of a TVK.EXE file, for a test to change before it is started.
common::ImageBlock file_block(std::vector<uint8_t>& exe);

// Routine indices the rig takes; a test may use the others.
inline constexpr int kConsoleTapRoutine = 15;
// Where the rig puts the signature and strings for its calls.
inline constexpr uint16_t kRigDataSegment = 0x9800;

class DriverRig {
 public:
  explicit DriverRig(machine::AdapterKind adapter);
  ~DriverRig();
  DriverRig(const DriverRig&) = delete;
  DriverRig& operator=(const DriverRig&) = delete;

  machine::Machine& machine() { return *machine_; }
  TestProgram& program() { return program_; }

  // Puts C:\TVK.EXE and runs it with a command tail; returns the exit status (DOS 4Dh:
  // AH 3 when it stayed resident, AL the code).
  uint16_t run(const std::vector<uint8_t>& exe, const std::string& tail = "");
  // Everything printed through the BIOS teletype since the last call.
  std::string take_output();
  // AX of every INT 10h call that reached the BIOS since the last call.
  std::vector<uint16_t> take_bios_calls() { return std::exchange(bios_calls_, {}); }
  // INT 10h straight to the BIOS, past any hook.
  platform::Registers bios_video(platform::Registers in);

  // A private video call (AH) with DS:SI at a signature; `last_byte_xor` damages it.
  platform::Registers private_call(uint8_t function, uint8_t last_byte_xor = 0,
                                   platform::Registers in = {});
  platform::Registers video(platform::Registers in) { return machine_->run_interrupt(0x10, in); }

  // The resident copy found through the locate call.
  std::optional<uint16_t> resident_segment();
  InspectedBlock block_at(uint16_t segment) {
    return InspectedBlock(InspectedStore(machine_->memory(), segment));
  }

  // The memory blocks owned by a PSP, as (segment, paragraphs).
  std::vector<std::pair<uint16_t, uint16_t>> blocks_owned_by(uint16_t psp);
  // The memory control block chain, to compare before and after.
  std::vector<std::array<uint16_t, 3>> chain();

 private:
  std::filesystem::path root_;
  TestProgram program_;
  std::vector<platform::NativeProgram> programs_;
  std::unique_ptr<machine::Machine> machine_;
  platform::FarPtr bios_video_;
  std::string output_;
  std::vector<uint16_t> bios_calls_;
};

}  // namespace testing_support
