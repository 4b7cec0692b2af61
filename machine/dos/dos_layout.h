// The kernel's own data segment and where DOS keeps its records in simulated memory;
// the records themselves, as programs see them, are in common/dos_records.h.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "common/dos_records.h"
#include "machine/memory.h"
#include "platform/cpu.h"

namespace machine {

static_assert(std::endian::native == std::endian::little);

using common::DeviceHeader;
using common::ExecParameterBlock;
using common::FindData;
using common::kMcbLast;
using common::kMcbMiddle;
using common::kMcbOwnerDos;
using common::kMcbOwnerFree;
using common::ListOfLists;
using common::MemoryControlBlock;
using common::ProgramSegmentPrefix;
using common::read_struct;
using common::StoredFarPtr;
using common::write_struct;

// Where the kernel lives: its data segment at linear 0E00h, right above the BIOS data,
// the DOS communication area and the host's scratch stack, then the arena.
inline constexpr uint16_t kKernelDataSegment = 0x00E0;
inline constexpr uint16_t kKernelDataParagraphs = 0x10;
inline constexpr uint16_t kListOfListsOffset = 0x0010;  // first_mcb at 000Eh
// The critical error flag and, right behind it as DOS keeps them, the InDOS count that
// resident programs watch before they call DOS from an interrupt.
inline constexpr uint16_t kCriticalErrorFlagOffset = 0x0000;
inline constexpr uint16_t kInDosOffset = 0x0001;
// Device headers in the kernel's data segment, NUL first (list of lists + 22h).
enum class DosDevice : uint8_t { kNul, kConsole, kAux, kPrinter, kClock, kDisk };
inline constexpr uint16_t kDeviceHeadersOffset = kListOfListsOffset + 0x22;
inline constexpr uint8_t kDeviceCount = 6;
// Where DOS issues INT 23h from: a few instructions of x86 code that tell a handler's
// IRET (or RETF 2) from a RETF that left the flags on the stack, and hand back the
// handler's registers with its carry. Two words of scratch before it.
inline constexpr uint16_t kCtrlBreakScratchOffset = 0x00C0;
inline constexpr uint16_t kCtrlBreakCallOffset = 0x00C4;
// The fixed disk's media descriptor byte (F8h), where functions 1Bh and 1Ch point.
inline constexpr uint16_t kMediaDescriptorOffset = 0x00F0;
// The table of double-byte character lead ranges that 6300h points at: empty (a zero
// word), as for every single-byte code page.
inline constexpr uint16_t kDbcsTableOffset = 0x00F2;
// The byte a character function moves through a redirected standard handle.
inline constexpr uint16_t kConsoleByteOffset = 0x00F4;
inline constexpr platform::FarPtr device_header_address(DosDevice d) {
  return {kKernelDataSegment,
          static_cast<uint16_t>(kDeviceHeadersOffset + 18 * static_cast<uint16_t>(d))};
}
inline constexpr uint16_t kFirstMcbSegment = kKernelDataSegment + kKernelDataParagraphs;
inline constexpr uint16_t kMemoryEndSegment = 0xA000;  // 640 KiB
inline constexpr uint16_t kDosVersion = 0x0005;        // 5.00: AL major, AH minor
inline constexpr uint8_t kJftSize = 20;
inline constexpr uint8_t kUnusedHandle = 0xFF;

// Typed copies straight from and to memory, for the kernel's own structures (no virtual
// time, no interrupt point: safe while a termination unwinds).
template <typename T>
T load_struct(const Memory& memory, uint32_t address) {
  T value;
  auto* bytes = reinterpret_cast<uint8_t*>(&value);
  for (std::size_t i = 0; i < sizeof(T); ++i) bytes[i] = memory.peek(address + i);
  return value;
}

template <typename T>
void store_struct(Memory& memory, uint32_t address, const T& value) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
  for (std::size_t i = 0; i < sizeof(T); ++i) memory.write(address + i, bytes[i]);
}

}  // namespace machine
