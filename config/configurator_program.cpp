#include "config/configurator_program.h"

#include <array>

#include "config/program_layout.h"
#include "config/save_guard.h"
#include "config/tvkcfg.h"

namespace config {

namespace {
constexpr std::array<platform::NativeRoutine, 2> kRoutines = {tvkcfg, critical_error_guard};
static_assert(kRoutines[kCriticalGuardRoutine] == critical_error_guard);
constexpr platform::NativeProgram kConfiguratorProgram{platform::kConfiguratorProgramId, "TVKCFG",
                                                       kRoutines};
}  // namespace

const platform::NativeProgram& configurator_program() {
  return kConfiguratorProgram;
}

}  // namespace config
