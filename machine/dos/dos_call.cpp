#include "machine/dos/dos_call.h"

#include "machine/machine_cpu.h"

namespace machine {

void DosCall::unsupported() {
  if (cpu.ah() >= 0x3C) {
    fail(kErrorInvalidFunction);
  } else {
    cpu.set_al(0);
  }
}

std::string read_asciz(platform::Cpu& cpu, platform::FarPtr at, std::size_t limit) {
  std::string text;
  for (std::size_t i = 0; i < limit; ++i) {
    char c = static_cast<char>(cpu.read8(at.segment, static_cast<uint16_t>(at.offset + i)));
    if (c == '\0') break;
    text += c;
  }
  return text;
}

ResolvedPath resolve_caller_path(DosCall& call, platform::FarPtr at, bool wildcards) {
  std::string text = read_asciz(call.cpu, at, kMaxDosPathLength + 1);
  if (text.size() > kMaxDosPathLength) {
    ResolvedPath refused;
    refused.error = kErrorPathNotFound;
    return refused;
  }
  return call.dos.drive().resolve(text, call.dos.current_directory(), wildcards);
}

platform::Registers call_interrupt(platform::Cpu& cpu, uint8_t vector, platform::Registers in) {
  MachineCpu call(static_cast<MachineCpu&>(cpu));
  call.continuation() = {};
  call.ax = in.ax;
  call.bx = in.bx;
  call.cx = in.cx;
  call.dx = in.dx;
  call.si = in.si;
  call.di = in.di;
  call.bp = in.bp;
  call.ds = in.ds;
  call.es = in.es;
  call.interrupt(vector);
  return call;
}

}  // namespace machine
