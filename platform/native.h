// How native routines are bound to addresses in simulated memory.
//
// A routine stub is the bytes FE 38 <program id> <routine index> followed by the x86
// return instruction that ends the routine (IRET, RETF or RETF n). FE 38 is no valid
// 8086 instruction, so a stub can never be mistaken for code.
//
// A program entry point carries a marker instead: a short jump over "TAVRIK" 00 and the
// program id, followed by a real-mode stub that prints why the program cannot run and
// exits with code 1. The same bytes therefore behave sensibly on a real DOS machine.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/cpu.h"

namespace platform {

using NativeRoutine = void (*)(Cpu&);

// A program made of native routines. Routine 0 is the program entry.
struct NativeProgram {
  uint8_t id = 0;
  std::string_view name;
  std::span<const NativeRoutine> routines;
};

// Program ids. 0 belongs to the virtual PC's own BIOS and DOS.
inline constexpr uint8_t kMachineProgramId = 0;
inline constexpr uint8_t kShellProgramId = 1;
inline constexpr uint8_t kDriverProgramId = 2;
inline constexpr uint8_t kConfiguratorProgramId = 3;
inline constexpr uint8_t kEditorProgramId = 4;

enum class StubReturn : uint8_t { kIret, kRetf, kRetf2 };

inline constexpr uint8_t kStubOpcode0 = 0xFE;
inline constexpr uint8_t kStubOpcode1 = 0x38;

inline constexpr std::size_t stub_size(StubReturn r) {
  return r == StubReturn::kRetf2 ? 7 : 5;
}
inline constexpr std::size_t kMaxStubSize = 7;

// Writes a routine stub; `out` must hold stub_size(r) bytes.
inline void write_routine_stub(std::span<uint8_t> out, uint8_t program, uint8_t routine,
                               StubReturn r) {
  out[0] = kStubOpcode0;
  out[1] = kStubOpcode1;
  out[2] = program;
  out[3] = routine;
  switch (r) {
    case StubReturn::kIret:
      out[4] = 0xCF;
      break;
    case StubReturn::kRetf:
      out[4] = 0xCB;
      break;
    case StubReturn::kRetf2:
      out[4] = 0xCA;
      out[5] = 0x02;
      out[6] = 0x00;
      break;
  }
}

struct DecodedStub {
  uint8_t program = 0;
  uint8_t routine = 0;
  StubReturn ret = StubReturn::kIret;
};

// Decodes the stub whose byte i is byte_at(i), reading only as far as it must; false
// when the bytes are no stub. For readers that look at the bytes where they lie.
template <typename ByteAt>
bool decode_routine_stub_in_place(ByteAt byte_at, DecodedStub& out) {
  if (byte_at(0) != kStubOpcode0 || byte_at(1) != kStubOpcode1) return false;
  const uint8_t ret = byte_at(4);
  if (ret == 0xCF) {
    out.ret = StubReturn::kIret;
  } else if (ret == 0xCB) {
    out.ret = StubReturn::kRetf;
  } else if (ret == 0xCA && byte_at(5) == 0x02 && byte_at(6) == 0x00) {
    out.ret = StubReturn::kRetf2;
  } else {
    return false;
  }
  out.program = byte_at(2);
  out.routine = byte_at(3);
  return true;
}

inline std::optional<DecodedStub> decode_routine_stub(std::span<const uint8_t, kMaxStubSize> b) {
  DecodedStub s;
  if (!decode_routine_stub_in_place([b](std::size_t i) { return b[i]; }, s)) return std::nullopt;
  return s;
}

// Entry marker: EB 08 'T' 'A' 'V' 'R' 'I' 'K' 00 <id>, then the real-mode stub.
inline constexpr std::size_t kEntryMarkerSize = 10;
inline constexpr std::array<uint8_t, 9> kEntryMarkerPrefix = {0xEB, 0x08, 'T', 'A', 'V',
                                                              'R',  'I',  'K', 0x00};

inline void write_entry_marker(std::span<uint8_t> out, uint8_t program) {
  for (std::size_t i = 0; i < kEntryMarkerPrefix.size(); ++i) out[i] = kEntryMarkerPrefix[i];
  out[kEntryMarkerPrefix.size()] = program;
}

inline std::optional<uint8_t> decode_entry_marker(std::span<const uint8_t, kEntryMarkerSize> b) {
  for (std::size_t i = 0; i < kEntryMarkerPrefix.size(); ++i) {
    if (b[i] != kEntryMarkerPrefix[i]) return std::nullopt;
  }
  return b[kEntryMarkerPrefix.size()];
}

}  // namespace platform
