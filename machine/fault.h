// The two ways control leaves a chain of native routines abnormally.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace machine {

// Something a real PC would execute as garbage: the machine stops with this message.
class MachineFault : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Raised when the front-end asks the machine to stop (end of script, window closed).
struct MachineStop {};

// Raised by the keyboard BIOS on Ctrl+Alt+Del: whatever runs is abandoned and the
// machine starts again from power-on, on the same drive.
struct WarmBoot {};

std::string hex4(uint32_t value);
std::string far_text(uint16_t seg, uint16_t off);

}  // namespace machine
