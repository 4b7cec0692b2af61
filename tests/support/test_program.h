// A native program for tests: its routines are set per test and reached through stubs
// that the test places in memory, exactly as a driver places its own.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "machine/machine.h"
#include "machine/machine_cpu.h"
#include "platform/native.h"

namespace testing_support {

inline constexpr uint8_t kTestProgramId = 200;
inline constexpr uint16_t kTestCodeSegment = 0x9000;  // top of conventional memory

// Routines of the test program, one std::function per index.
class TestProgram {
 public:
  static constexpr int kRoutineCount = 16;
  using Body = std::function<void(platform::Cpu&)>;

  TestProgram();
  ~TestProgram();
  // The test program and the shell DOS starts at boot.
  std::span<const platform::NativeProgram> programs() const { return programs_; }

  void set(int index, Body body) { bodies_[index] = std::move(body); }
  // Writes the stub of routine `index` at kTestCodeSegment:16*index and returns it.
  platform::FarPtr place_stub(machine::Machine& m, int index,
                              platform::StubReturn ret = platform::StubReturn::kIret);
  static void point_vector(machine::Machine& m, uint8_t vector, platform::FarPtr target);

 private:
  platform::NativeProgram program_;
  std::array<platform::NativeProgram, 2> programs_;
  friend struct TestProgramAccess;
  std::array<Body, kRoutineCount> bodies_;
};

}  // namespace testing_support
