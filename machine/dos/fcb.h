// File control blocks, the file interface of DOS 1 that older programs still use: the
// layout, the extended form (FFh, reserved bytes, attribute, then the FCB), and how an
// opened FCB names the system file table slot that holds its file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "machine/dos/dos_layout.h"
#include "machine/dos/dos_names.h"
#include "platform/cpu.h"

namespace machine {

class Dos;

#pragma pack(push, 1)
struct FileControlBlock {
  uint8_t drive;  // 0 the default drive, 1 A:, ...; set to the real drive on open
  char name[11];
  uint16_t current_block;  // 128 records a block
  uint16_t record_size;
  uint32_t file_size;
  uint16_t date;
  uint16_t time;
  // DOS's own bytes: which open file this is, or where a search goes on.
  uint8_t signature[2];
  uint16_t slot;
  uint16_t search_directory;
  uint16_t search_next;
  uint8_t current_record;
  uint32_t random_record;  // only 3 bytes count with records of 64 bytes or more
};
#pragma pack(pop)
static_assert(sizeof(FileControlBlock) == 37);
static_assert(offsetof(FileControlBlock, current_block) == 0x0C);
static_assert(offsetof(FileControlBlock, file_size) == 0x10);
static_assert(offsetof(FileControlBlock, current_record) == 0x20);
static_assert(offsetof(FileControlBlock, random_record) == 0x21);

inline constexpr uint8_t kExtendedFcbFlag = 0xFF;
inline constexpr uint16_t kExtendedFcbHeader = 7;
inline constexpr uint16_t kDefaultRecordSize = 128;
inline constexpr uint8_t kRecordsPerBlock = 128;

// An FCB at a caller's address, standard or extended.
struct FcbAt {
  platform::FarPtr fcb;  // the standard part
  bool extended = false;
  uint8_t attributes = 0;  // of an extended FCB
};
FcbAt locate_fcb(platform::Cpu& cpu, platform::FarPtr at);

FileControlBlock read_fcb(platform::Cpu& cpu, const FcbAt& at);
void write_fcb(platform::Cpu& cpu, const FcbAt& at, const FileControlBlock& fcb);

// The name fields in upper case, a '*' filling the rest of its field with '?', as DOS
// reads them.
FcbName fcb_name(const FileControlBlock& fcb);
void expand_fcb_stars(FcbName& name);
// Whether a name field holds a character that would make a path of it ('\', '/', ':'
// or '.'): an FCB names a file of the current folder only.
bool names_a_path(const FcbName& name);
// Whether the drive byte names drive C: (the default drive or 3).
bool fcb_on_drive_c(const FileControlBlock& fcb);
// The open file an FCB names, if it is still open for it.
std::optional<int> fcb_slot(Dos& dos, const FileControlBlock& fcb);
// Records an open file in the FCB's reserved bytes.
void bind_fcb(FileControlBlock& fcb, int slot);
uint16_t record_size_of(const FileControlBlock& fcb);
// The record the sequential functions move: current block and record.
uint32_t sequential_record(const FileControlBlock& fcb);
void set_sequential_record(FileControlBlock& fcb, uint32_t record);
uint32_t random_record_of(const FileControlBlock& fcb);

}  // namespace machine
