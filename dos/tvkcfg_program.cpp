// TVKCFG.EXE built for DOS: the configurator's two routines and its fixed layout, the
// first bytes of its data segment (dos/tvkcfg.ld), as the native TVKCFG.EXE has them
// at the start of its image.
#include <algorithm>
#include <array>

#include "common/install_signature.h"
#include "config/program_layout.h"
#include "config/save_guard.h"
#include "config/tvkcfg.h"
#include "platform/real/real_program.h"
#include "platform/real/real_split_program.h"

namespace platform::real {

namespace {
constexpr uint8_t kJumpFar = 0xEA;

using Layout = std::array<uint8_t, config::kImageSize>;

// The signature copy; the guard's jump is written at the start, the names as they are used.
[[gnu::section(".tvkcfg_layout"), gnu::used]] constinit Layout fixed_layout = [] {
  Layout l{};
  l[config::kSignatureOffset] = common::kInstallSignatureLength;
  std::copy(common::kInstallSignature.begin(), common::kInstallSignature.end(),
            l.begin() + config::kSignatureOffset + 1);
  return l;
}();

// INT 24h points at the guard's place in the layout, as in the native program; there a
// far jump leads to the routine's thunk in the code segment.
void start(Cpu& cpu) {
  const FarPtr thunk = split_thunk(config::kCriticalGuardRoutine);
  cpu.write8(cpu.cs, config::kCriticalGuardStub, kJumpFar);
  cpu.write16(cpu.cs, config::kCriticalGuardStub + 1, thunk.offset);
  cpu.write16(cpu.cs, config::kCriticalGuardStub + 3, thunk.segment);
  config::tvkcfg(cpu);
}

static_assert(config::kCriticalGuardStub + 5 <= config::kPreviousCriticalHandler);
static_assert(config::kCriticalGuardRoutine == 1);
constexpr std::array<NativeRoutine, 2> kRoutines = {start, config::critical_error_guard};
constexpr std::array<StubReturn, 2> kReturns = {StubReturn::kIret, StubReturn::kIret};
}  // namespace

RealProgram this_program() {
  return {kRoutines, kReturns};
}

}  // namespace platform::real
