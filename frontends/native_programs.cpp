/*
 * Gathers the shell, driver, configurator and editor programs in one static table, built on the
 * first call, so the returned span outlives the call.
 */
#include "frontends/native_programs.h"

#include <array>

#include "config/configurator_program.h"
#include "driver/core/driver_program.h"
#include "editor/edit_program.h"
#include "shell/shell.h"

namespace frontends {

std::span<const platform::NativeProgram> native_programs() {
  static const std::array<platform::NativeProgram, 4> kPrograms = {
      shell::shell_program(), driver::driver_program(), config::configurator_program(),
      editor::edit_program()};
  return kPrograms;
}

}  // namespace frontends
