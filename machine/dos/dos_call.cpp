#include "machine/dos/dos_call.h"

#include "machine/machine_cpu.h"

namespace machine {

namespace {
constexpr uint8_t kFirstHandleEraFunction = 0x3C;
constexpr uint8_t kLastFunction = 0x6C;

std::string hex(uint32_t value, int digits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text(static_cast<std::size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i, value >>= 4)
    text[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
  return text;
}

// The one place where what DOS does not model is recorded.
void record_unmodelled(DosCall& c, const std::string& kind) {
  c.dos.note_unmodelled(kind);
}
}  // namespace

void DosCall::unsupported() {
  record_unmodelled(*this, "INT 21h AH=" + hex(cpu.ah(), 2) + "h");
  // Functions from the handle era answer with error 1; the older ones, and numbers past
  // the last function, return AL=00h, as DOS's dispatcher does.
  if (cpu.ah() >= kFirstHandleEraFunction && cpu.ah() <= kLastFunction) {
    fail(kErrorInvalidFunction);
  } else {
    cpu.set_al(0);
  }
}

void DosCall::unsupported_subfunction() {
  record_unmodelled(*this, "INT 21h AX=" + hex(cpu.ax, 4) + "h");
  fail(kErrorInvalidFunction);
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

}  // namespace machine
