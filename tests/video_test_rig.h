// A powered-on machine with a chosen display adapter, for the video tests: INT 10h from
// the host, BIOS data area reads, the adapter's own views, and test routines that run
// port and memory accesses in virtual time.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/bios_data_area.h"
#include "machine/machine.h"
#include "machine/video/cga_mda_adapter.h"
#include "machine/video/ega_vga_adapter.h"
#include "support/test_program.h"

namespace video_testing {

inline constexpr uint8_t kRoutineVector = 0x60;

inline machine::MachineConfig config_with(machine::AdapterKind kind) {
  machine::MachineConfig c;
  c.adapter = kind;
  c.drive = std::filesystem::temp_directory_path();
  return c;
}

class VideoRig {
 public:
  explicit VideoRig(machine::AdapterKind kind) : machine_(config_with(kind), program_.programs()) {
    machine_.power_on();
  }

  machine::Machine& machine() { return machine_; }
  machine::VideoAdapter& video() { return machine_.video(); }
  machine::EgaVgaAdapter& ega() { return dynamic_cast<machine::EgaVgaAdapter&>(video()); }
  machine::Memory& memory() { return machine_.memory(); }

  platform::Registers int10(const platform::Registers& in) {
    return machine_.run_interrupt(0x10, in);
  }
  platform::Registers int10(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    platform::Registers r;
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    return int10(r);
  }

  uint8_t bda8(uint16_t offset) const {
    return machine_.memory().peek(common::kBdaLinear + offset);
  }
  uint16_t bda16(uint16_t offset) const {
    return machine_.memory().peek16(common::kBdaLinear + offset);
  }

  // Runs `body` as a native routine (INT 60h), so that its accesses take virtual time.
  template <typename Body>
  void run(Body body) {
    program_.set(0, body);
    testing_support::TestProgram::point_vector(machine_, kRoutineVector,
                                               program_.place_stub(machine_, 0));
    machine_.run_interrupt(kRoutineVector, {});
  }

  // The characters of a displayed row, as text (code page bytes taken as Latin-1).
  std::string row_text(std::size_t row) {
    std::vector<machine::TextRow> rows = video().displayed_text();
    std::string s;
    if (row < rows.size()) {
      for (const machine::TextCell& c : rows[row]) s += static_cast<char>(c.character);
    }
    return s;
  }

 private:
  testing_support::TestProgram program_;
  machine::Machine machine_;
};

}  // namespace video_testing
