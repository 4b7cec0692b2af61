// Keeps every register of the interrupted program across work a hook does on its behalf
// (calls into the BIOS included): restored when the scope ends.
#pragma once

#include "platform/cpu.h"

namespace driver {

class SavedRegisters {
 public:
  explicit SavedRegisters(platform::Cpu& cpu) : cpu_(cpu), saved_(cpu) {}
  ~SavedRegisters() { static_cast<platform::Registers&>(cpu_) = saved_; }
  SavedRegisters(const SavedRegisters&) = delete;
  SavedRegisters& operator=(const SavedRegisters&) = delete;

 private:
  platform::Cpu& cpu_;
  platform::Registers saved_;
};

}  // namespace driver
