// A powered-on machine that types key scripts through its keyboard controller and
// reads what the BIOS made of them.
//
// A script is a list of words: "a" taps a key (make, then break), "+lshift" presses,
// "-lshift" releases, "$E0" sends one raw byte.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/bios_data_area.h"
#include "machine/keys.h"
#include "machine/machine.h"
#include "machine/machine_cpu.h"
#include "support/test_program.h"

namespace keyboard_testing {

inline std::vector<uint8_t> script_bytes(const std::string& script) {
  std::vector<uint8_t> bytes;
  std::istringstream words(script);
  for (std::string w; words >> w;) {
    if (w[0] == '$') {
      bytes.push_back(static_cast<uint8_t>(std::stoul(w.substr(1), nullptr, 16)));
      continue;
    }
    const bool press = w[0] == '+', release = w[0] == '-';
    const machine::Key* key = machine::find_key((press || release) ? w.substr(1) : w);
    if (!key) throw std::invalid_argument("no key named in: " + w);
    if (!release) {
      for (uint8_t b : machine::make_bytes(*key)) bytes.push_back(b);
    }
    if (!press) {
      for (uint8_t b : machine::break_bytes(*key)) bytes.push_back(b);
    }
  }
  return bytes;
}

class KeyboardRig {
 public:
  static constexpr uint8_t kDeliverVector = 0x60;
  static constexpr uint64_t kDeliveryLimitClocks = 10 * machine::kPitHz;

  KeyboardRig() : machine_(config(), program_.programs()) {
    machine_.power_on();
    // Lets time run with interrupts enabled until the controller has handed over every
    // queued byte; after ten virtual seconds it gives up, so that a byte nobody takes
    // fails the test instead of hanging it.
    program_.set(0, [this](platform::Cpu& cpu) {
      const uint64_t give_up = machine_.clock() + kDeliveryLimitClocks;
      cpu.sti();
      while (!machine_.keyboard().idle() && machine_.clock() < give_up) {
        machine_.wait_for_event(static_cast<machine::MachineCpu&>(cpu));
      }
    });
    testing_support::TestProgram::point_vector(machine_, kDeliverVector,
                                               program_.place_stub(machine_, 0));
  }

  machine::Machine& machine() { return machine_; }
  testing_support::TestProgram& program() { return program_; }

  void queue(const std::string& script) {
    for (uint8_t b : script_bytes(script)) machine_.keyboard().enqueue(b, machine_.clock());
  }
  // Types the script and lets the keyboard interrupt handle all of it.
  void type(const std::string& script) {
    queue(script);
    machine_.run_interrupt(kDeliverVector, {});
    EXPECT_TRUE(machine_.keyboard().idle()) << "bytes left undelivered after: " << script;
  }

  platform::Registers int16(uint16_t ax, uint16_t cx = 0) {
    platform::Registers in;
    in.ax = ax;
    in.cx = cx;
    in.flags = 0x0202;
    return machine_.run_interrupt(0x16, in);
  }
  // Every key the buffer holds, read with a check function and its read function.
  std::vector<uint16_t> read_all(uint8_t check, uint8_t read) {
    std::vector<uint16_t> keys;
    while (!int16(static_cast<uint16_t>(check << 8)).zero()) {
      keys.push_back(int16(static_cast<uint16_t>(read << 8)).ax);
    }
    return keys;
  }
  std::vector<uint16_t> read_enhanced() { return read_all(0x11, 0x10); }
  std::vector<uint16_t> read_standard() { return read_all(0x01, 0x00); }

  uint8_t bda(uint16_t offset) const { return machine_.memory().peek(common::kBdaLinear + offset); }
  uint16_t bda16(uint16_t offset) const {
    return machine_.memory().peek16(common::kBdaLinear + offset);
  }

 private:
  static machine::MachineConfig config() {
    machine::MachineConfig c;
    c.drive = std::filesystem::temp_directory_path();
    return c;
  }
  testing_support::TestProgram program_;
  machine::Machine machine_;
};

}  // namespace keyboard_testing
