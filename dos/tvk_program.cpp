// TVK.EXE built for DOS: the driver's routines, each ending as its hooked vector needs.
#include <array>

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
}  // namespace

RealProgram this_program() {
  return {driver::driver_program().routines, kReturns};
}

}  // namespace platform::real
