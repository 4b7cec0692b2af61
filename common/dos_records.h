// The records DOS keeps in memory and hands to programs, in DOS's own layouts: memory
// control blocks, the program segment prefix, the find data in the disk transfer area,
// the exec parameter block, the list of lists and device headers. Code reaches a field
// through these structs only.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/cpu.h"

namespace common {

static_assert(std::endian::native == std::endian::little);

#pragma pack(push, 1)

// A far pointer as it lies in memory: offset first, then segment.
struct StoredFarPtr {
  uint16_t offset = 0;
  uint16_t segment = 0;
  StoredFarPtr() = default;
  StoredFarPtr(platform::FarPtr p) : offset(p.offset), segment(p.segment) {}  // NOLINT
  operator platform::FarPtr() const { return {segment, offset}; }             // NOLINT
};
static_assert(sizeof(StoredFarPtr) == 4);

// One arena header, the paragraph before the block it describes.
struct MemoryControlBlock {
  uint8_t type;    // 'M' another block follows, 'Z' the last block
  uint16_t owner;  // PSP segment of the owner, 0 free, 0008h DOS itself
  uint16_t size;   // paragraphs of the block, not counting this header
  uint8_t reserved[3];
  char name[8];  // program name, zero-padded (DOS 4+)
};
static_assert(sizeof(MemoryControlBlock) == 16);

struct ProgramSegmentPrefix {
  uint8_t int20[2];           // 00h CD 20
  uint16_t memory_top;        // 02h first segment past the program's block
  uint8_t reserved_04;        // 04h
  uint8_t cpm_call[5];        // 05h far call to the dispatcher (CP/M)
  StoredFarPtr terminate;     // 0Ah INT 22h at start
  StoredFarPtr ctrl_break;    // 0Eh INT 23h at start
  StoredFarPtr critical;      // 12h INT 24h at start
  uint16_t parent_psp;        // 16h
  uint8_t handles[20];        // 18h job file table: system file table indices, FFh free
  uint16_t environment;       // 2Ch
  StoredFarPtr saved_stack;   // 2Eh SS:SP at the last INT 21h
  uint16_t handle_count;      // 32h
  StoredFarPtr handle_table;  // 34h
  StoredFarPtr previous_psp;  // 38h
  uint8_t reserved_3c[4];     // 3Ch
  uint16_t dos_version;       // 40h
  uint8_t reserved_42[14];    // 42h
  uint8_t dispatcher[3];      // 50h CD 21 CB
  uint8_t reserved_53[9];     // 53h
  uint8_t fcb1[16];           // 5Ch
  uint8_t fcb2[20];           // 6Ch
  uint8_t tail_length;        // 80h characters before the CR
  uint8_t tail[127];          // 81h
};
static_assert(sizeof(ProgramSegmentPrefix) == 256);
static_assert(offsetof(ProgramSegmentPrefix, terminate) == 0x0A);
static_assert(offsetof(ProgramSegmentPrefix, parent_psp) == 0x16);
static_assert(offsetof(ProgramSegmentPrefix, handles) == 0x18);
static_assert(offsetof(ProgramSegmentPrefix, environment) == 0x2C);
static_assert(offsetof(ProgramSegmentPrefix, handle_count) == 0x32);
static_assert(offsetof(ProgramSegmentPrefix, handle_table) == 0x34);
static_assert(offsetof(ProgramSegmentPrefix, dos_version) == 0x40);
static_assert(offsetof(ProgramSegmentPrefix, dispatcher) == 0x50);
static_assert(offsetof(ProgramSegmentPrefix, fcb1) == 0x5C);
static_assert(offsetof(ProgramSegmentPrefix, fcb2) == 0x6C);
static_assert(offsetof(ProgramSegmentPrefix, tail_length) == 0x80);

// What find first/next leave in the disk transfer area. The 21 reserved bytes carry
// the search state, so several searches can run side by side with their own DTAs.
struct FindData {
  uint8_t drive;              // 00h 1-based drive of the search
  char pattern[11];           // 01h name and extension, blank-padded, '?' wildcards
  uint8_t search_attributes;  // 0Ch
  uint16_t next_entry;        // 0Dh index of the next directory entry to look at
  uint16_t directory;         // 0Fh the searched directory, a DOS-side number
  uint8_t signature[4];       // 11h marks a DTA that a search filled
  uint8_t attributes;         // 15h
  uint16_t time;              // 16h
  uint16_t date;              // 18h
  uint32_t size;              // 1Ah
  char name[13];              // 1Eh ASCIZ
};
static_assert(sizeof(FindData) == 43);
static_assert(offsetof(FindData, attributes) == 0x15);
static_assert(offsetof(FindData, size) == 0x1A);
static_assert(offsetof(FindData, name) == 0x1E);

// ES:BX of INT 21h AX=4B00h.
struct ExecParameterBlock {
  uint16_t environment;  // 0 = a copy of the parent's
  StoredFarPtr command_tail;
  StoredFarPtr fcb1;
  StoredFarPtr fcb2;
};
static_assert(sizeof(ExecParameterBlock) == 14);

// The start of the "list of lists" (INT 21h AH=52h), with the first memory control
// block's segment in the word before it, as DOS has it.
struct ListOfLists {
  uint16_t first_mcb;                // -02h
  StoredFarPtr first_dpb;            // 00h
  StoredFarPtr first_sft;            // 04h
  StoredFarPtr clock_device;         // 08h
  StoredFarPtr console_device;       // 0Ch
  uint16_t max_sector_size;          // 10h
  StoredFarPtr disk_buffers;         // 12h
  StoredFarPtr current_directories;  // 16h
  StoredFarPtr fcb_tables;           // 1Ah
  uint16_t protected_fcbs;           // 1Eh
  uint8_t block_devices;             // 20h
  uint8_t last_drive;                // 21h
};
static_assert(sizeof(ListOfLists) == 0x24);

// A device driver's header; DOS's devices are chained from the NUL device, whose header
// lies in the list of lists. Only the chain, the attributes and the names are used: DOS
// serves its devices itself.
struct DeviceHeader {
  StoredFarPtr next;  // FFFFh:FFFFh ends the chain
  uint16_t attributes;
  uint16_t strategy;
  uint16_t interrupt;
  char name[8];  // a character device's name, blank-padded; a block device's unit count
};
static_assert(sizeof(DeviceHeader) == 18);

#pragma pack(pop)

inline constexpr uint16_t kMcbOwnerFree = 0x0000;
inline constexpr uint16_t kMcbOwnerDos = 0x0008;
inline constexpr uint8_t kMcbMiddle = 'M';
inline constexpr uint8_t kMcbLast = 'Z';

// Typed copies through the CPU (each access costs virtual time like the program's own).
template <typename T>
T read_struct(platform::Cpu& cpu, uint16_t seg, uint16_t off) {
  T value;
  std::span<uint8_t> bytes(reinterpret_cast<uint8_t*>(&value), sizeof(T));
  cpu.read_block(seg, off, bytes);
  return value;
}

template <typename T>
void write_struct(platform::Cpu& cpu, uint16_t seg, uint16_t off, const T& value) {
  cpu.write_block(seg, off,
                  std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(&value), sizeof(T)));
}

// Field offsets for single-field accesses.
#define PSP_OFFSET(field) static_cast<uint16_t>(offsetof(::common::ProgramSegmentPrefix, field))
#define MCB_OFFSET(field) static_cast<uint16_t>(offsetof(::common::MemoryControlBlock, field))

}  // namespace common
