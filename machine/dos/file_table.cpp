/*
 * Maps disk sector numbers onto open host files and counts the references to each slot. sector_for
 * moves a slot's window and returns a sector number; a transfer of that sector reaches read_sector
 * or write_sector, which use file_at to turn it back into a slot and a host offset. The window is
 * state shared between these steps, so sector_for has to run before the transfer that uses its
 * result.
 */
#include "machine/dos/file_table.h"

#include <algorithm>

#include "machine/dos/host_drive.h"

namespace machine {

std::optional<int> FileTable::free_slot() const {
  for (int i = 0; i < kSlots; ++i) {
    if (!slots_[i].in_use()) return i;
  }
  return std::nullopt;
}

void FileTable::release(int slot) {
  OpenFile& f = slots_[slot];
  if (!f.in_use()) return;
  if (--f.references > 0) return;
  f = OpenFile{};  // closes the host file
}

bool FileTable::holds(const HostFileId& id) const {
  return std::any_of(slots_.begin(), slots_.end(), [&](const OpenFile& f) {
    return f.in_use() && f.host_file.is_open() && f.host_file.id() == id;
  });
}

OpenFile* FileTable::file_at(uint32_t lba, uint64_t& offset) {
  if (lba < kFirstFileSector) return nullptr;
  uint32_t slot = (lba - kFirstFileSector) / kSectorsPerFile;
  if (slot >= static_cast<uint32_t>(kSlots)) return nullptr;
  OpenFile& f = slots_[slot];
  if (!f.in_use() || !f.is_file() || !f.host_file.is_open()) return nullptr;
  // Slot 1 starts at sector 63 + 16384 = 16447, so sector 16450 lies 3 sectors past the start of
  // that slot's window.
  offset =
      f.window + static_cast<uint64_t>((lba - kFirstFileSector) % kSectorsPerFile) * kSectorSize;
  return &f;
}

uint32_t FileTable::sector_for(int slot, uint32_t position) {
  OpenFile& f = slots_[slot];
  // Rounds down to a whole window. Position kWindowBytes + 10 gives window kWindowBytes and the
  // slot's first sector; sector numbers obtained for an earlier window now mean other file bytes.
  f.window = position / kWindowBytes * kWindowBytes;
  return first_sector_of(slot) + position % kWindowBytes / kSectorSize;
}

namespace {
uint8_t status_of(DiskFault fault) {
  switch (fault) {
    case DiskFault::kNotReady:
      return kDiskNotReady;
    case DiskFault::kWriteProtected:
      return kDiskWriteProtected;
    case DiskFault::kNone:
      break;
  }
  return kDiskOk;
}
}  // namespace

uint8_t FileTable::read_sector(uint32_t lba, std::span<uint8_t, kSectorSize> out) {
  // Cleared first, so a short read or an early error return leaves no stale bytes.
  std::fill(out.begin(), out.end(), 0);
  uint64_t offset = 0;
  OpenFile* f = file_at(lba, offset);
  if (!f) return kDiskSectorNotFound;
  if (uint8_t fault = status_of(f->host_file.drive()->take_access_fault(false))) return fault;
  // Bytes past the end stay zero; a host that cannot read the file gives a data error.
  return f->host_file.read_at(offset, out) ? kDiskOk : kDiskDataError;
}

uint8_t FileTable::write_sector(uint32_t lba, std::span<const uint8_t, kSectorSize> in) {
  uint64_t offset = 0;
  OpenFile* f = file_at(lba, offset);
  if (!f) return kDiskSectorNotFound;
  if (uint8_t fault = status_of(f->host_file.drive()->take_access_fault(true))) return fault;
  if (offset >= f->size) return kDiskOk;  // beyond the recorded size: nothing to keep
  // The last sector is cut at the recorded size, so its padding never lengthens the host file;
  // write_open_file therefore raises the size before it writes.
  std::size_t count = static_cast<std::size_t>(std::min<uint64_t>(kSectorSize, f->size - offset));
  switch (f->host_file.write_at(offset, in.first(count))) {
    case HostWrite::kWritten:
      return kDiskOk;
    case HostWrite::kNoRoom:
      // The disk itself took the sector; the room it stands for is what ran out.
      f->out_of_room = true;
      // Success here keeps the critical error handler out of it; write_open_file checks the flag
      // after each sector and ends the write short.
      return kDiskOk;
    case HostWrite::kFailed:
      break;
  }
  return kDiskWriteFault;
}

}  // namespace machine
