// Keeps every register of the interrupted program across work a hook does on its behalf
// (calls into the BIOS included): restored when the scope ends.
#pragma once

#include <cstring>
#include <type_traits>

#include "platform/cpu.h"

namespace driver {

class SavedRegisters {
 public:
  // Copied as bytes: the timer tick keeps them on every tick, and a copy field by field
  // costs several times as many host instructions.
  explicit SavedRegisters(platform::Cpu& cpu) : cpu_(cpu) {
    std::memcpy(&saved_, static_cast<platform::Registers*>(&cpu_), sizeof saved_);
  }
  ~SavedRegisters() {
    std::memcpy(static_cast<platform::Registers*>(&cpu_), &saved_, sizeof saved_);
  }
  SavedRegisters(const SavedRegisters&) = delete;
  SavedRegisters& operator=(const SavedRegisters&) = delete;

 private:
  platform::Cpu& cpu_;
  platform::Registers saved_;
};
static_assert(std::is_trivially_copyable_v<platform::Registers>);

}  // namespace driver
