// The critical-error answers a save can live with. While TVK.EXE is saved, tvkcfg stands
// in front of the INT 24h handler: DOS's own question still asks the user, but an Abort
// becomes a Fail, so that the save can remove its helper file before it ends with its
// message, and while the new copy is read back an Ignore becomes a Fail too, so that
// bytes DOS never read cannot pass for the ones written.
#pragma once

#include "platform/cpu.h"

namespace config {

enum class GuardPhase : uint8_t { kWriting = 0, kReadingBack = 1 };

void start_save_guard(platform::Cpu& cpu);
void set_save_guard_phase(platform::Cpu& cpu, GuardPhase phase);
void end_save_guard(platform::Cpu& cpu);

// The INT 24h routine itself (TVKCFG.EXE's routine 1).
void critical_error_guard(platform::Cpu& cpu);

}  // namespace config
