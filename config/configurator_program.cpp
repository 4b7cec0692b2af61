/*
 * Describes the configurator to the virtual PC as a native program with one routine, tvkcfg, and
 * hands out a reference to that constant description.
 */
#include "config/configurator_program.h"

#include <array>

#include "config/tvkcfg.h"

namespace config {

namespace {
constexpr std::array<platform::NativeRoutine, 1> kRoutines = {tvkcfg};
constexpr platform::NativeProgram kConfiguratorProgram{platform::kConfiguratorProgramId, "TVKCFG",
                                                       kRoutines};
}  // namespace

const platform::NativeProgram& configurator_program() {
  return kConfiguratorProgram;
}

}  // namespace config
