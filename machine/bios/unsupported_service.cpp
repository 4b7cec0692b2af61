/*
 * Formats an unsupported BIOS call as text and notes it on the machine.
 */
#include <cstdio>

#include "machine/bios/bios.h"
#include "machine/machine.h"
#include "machine/machine_cpu.h"

namespace machine {

void note_unsupported(platform::Cpu& cpu, const char* service) {
  char text[64];
  // Longer text is cut to 63 characters plus the terminator.
  std::snprintf(text, sizeof text, "%s AH=%02Xh: function not supported", service, cpu.ah());
  machine_of(cpu).unmodelled().note(text);
}

}  // namespace machine
