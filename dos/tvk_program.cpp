// TVK.EXE built for DOS: the driver's routines, each ending as its hooked vector needs.
#include <array>
#include <cstddef>
#include <cstdint>

#include "driver/core/driver_program.h"
#include "driver/core/driver_routines.h"
#include "driver/core/resident_layout.h"
#include "platform/real/real_program.h"

namespace platform::real {

namespace {
constexpr std::array<StubReturn, driver::kDriverRoutineCount> kReturns = [] {
  std::array<StubReturn, driver::kDriverRoutineCount> r{};
  r.fill(StubReturn::kIret);
  for (const driver::HookStub& h : driver::kHookStubs) r[h.routine] = h.stub_return;
  return r;
}();

// Each hook slot is a JMP FAR to its routine's thunk: the segment word follows the
// opcode and the offset.
constexpr std::array<uint16_t, driver::kHookStubs.size()> kCodeSegmentWords = [] {
  std::array<uint16_t, driver::kHookStubs.size()> w{};
  for (std::size_t i = 0; i < w.size(); ++i) {
    w[i] = static_cast<uint16_t>(driver::kHookStubs[i].stub_offset + 3);
  }
  return w;
}();
}  // namespace

RealProgram this_program() {
  return {driver::driver_program().routines, kReturns, kCodeSegmentWords};
}

}  // namespace platform::real
