#include "frontends/native_programs.h"

#include <array>

#include "driver/core/driver_program.h"

namespace frontends {

std::span<const platform::NativeProgram> native_programs() {
  static const std::array<platform::NativeProgram, 1> kPrograms = {driver::driver_program()};
  return kPrograms;
}

}  // namespace frontends
