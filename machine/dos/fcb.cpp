/*
 * Reads FCBs out of simulated memory, writes them back and interprets their fields. locate_fcb
 * settles where the standard part lies; read_fcb and write_fcb then work with a host copy, so
 * changes by bind_fcb or set_sequential_record reach the program only once that copy is written
 * back. bind_fcb leaves a signature and slot in the reserved bytes, which fcb_slot later checks
 * against the file table.
 */
#include "machine/dos/fcb.h"

#include <algorithm>

#include "machine/dos/dos.h"

namespace machine {

namespace {
constexpr uint8_t kOpenSignature[2] = {'T', 'F'};
constexpr uint8_t kDriveC = 3;
}  // namespace

FcbAt locate_fcb(platform::Cpu& cpu, platform::FarPtr at) {
  FcbAt where{at};
  if (cpu.read8(at.segment, at.offset) == kExtendedFcbFlag) {
    where.extended = true;
    where.attributes = cpu.read8(at.segment, static_cast<uint16_t>(at.offset + 6));
    where.fcb.offset = static_cast<uint16_t>(at.offset + kExtendedFcbHeader);
  }
  return where;
}

FileControlBlock read_fcb(platform::Cpu& cpu, const FcbAt& at) {
  return read_struct<FileControlBlock>(cpu, at.fcb.segment, at.fcb.offset);
}

void write_fcb(platform::Cpu& cpu, const FcbAt& at, const FileControlBlock& fcb) {
  write_struct(cpu, at.fcb.segment, at.fcb.offset, fcb);
}

FcbName fcb_name(const FileControlBlock& fcb) {
  FcbName name;
  std::copy(std::begin(fcb.name), std::end(fcb.name), name.begin());
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  expand_fcb_stars(name);
  return name;
}

void expand_fcb_stars(FcbName& name) {
  auto fill = [](auto begin, auto end) {
    auto star = std::find(begin, end, '*');
    std::fill(star, end, '?');
  };
  fill(name.begin(), name.begin() + 8);
  fill(name.begin() + 8, name.end());
}

bool names_a_path(const FcbName& name) {
  return std::any_of(name.begin(), name.end(),
                     [](char c) { return c == '\\' || c == '/' || c == ':' || c == '.'; });
}

bool fcb_on_drive_c(const FileControlBlock& fcb) {
  return fcb.drive == 0 || fcb.drive == kDriveC;
}

std::optional<int> fcb_slot(Dos& dos, const FileControlBlock& fcb) {
  if (!std::equal(std::begin(kOpenSignature), std::end(kOpenSignature), fcb.signature)) {
    return std::nullopt;
  }
  // The slot number comes from program memory, so it is range-checked before it indexes the table.
  if (fcb.slot >= FileTable::kSlots) return std::nullopt;
  const OpenFile& f = dos.files()[fcb.slot];
  // The slot may have been released and reused since, so it must still be in use, opened through
  // an FCB, and carry the same name.
  if (!f.in_use() || f.fcb_owner == 0 || f.name != fcb_name(fcb)) return std::nullopt;
  return fcb.slot;
}

void bind_fcb(FileControlBlock& fcb, int slot) {
  std::copy(std::begin(kOpenSignature), std::end(kOpenSignature), fcb.signature);
  fcb.slot = static_cast<uint16_t>(slot);
}

uint16_t record_size_of(const FileControlBlock& fcb) {
  return fcb.record_size == 0 ? kDefaultRecordSize : fcb.record_size;
}

uint32_t sequential_record(const FileControlBlock& fcb) {
  // Block 2, record 5 gives 2 * 128 + 5 = 261; the mask keeps the record within its block.
  return uint32_t{fcb.current_block} * kRecordsPerBlock + (fcb.current_record & 0x7F);
}

void set_sequential_record(FileControlBlock& fcb, uint32_t record) {
  fcb.current_block = static_cast<uint16_t>(record / kRecordsPerBlock);
  fcb.current_record = static_cast<uint8_t>(record % kRecordsPerBlock);
}

uint32_t random_record_of(const FileControlBlock& fcb) {
  // With large records the top byte is dropped: 12000005h gives record 5.
  return fcb.record_size >= 64 ? fcb.random_record & 0x00FFFFFF : fcb.random_record;
}

}  // namespace machine
