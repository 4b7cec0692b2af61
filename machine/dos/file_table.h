// The system file table: every open file or device, shared by the handles of all
// processes. It is also the fixed disk's sector store: each slot owns its own run of
// logical sectors whose bytes are that file's bytes on the host, so DOS moves file data
// with INT 13h and whoever hooks the disk sees it.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "machine/bios/fixed_disk.h"
#include "machine/dos/dos_names.h"
#include "machine/dos/host_file.h"

namespace machine {

enum class AccessMode : uint8_t { kRead = 0, kWrite = 1, kReadWrite = 2 };

struct OpenFile {
  int references = 0;  // handles pointing here, in all job file tables; 0 = free slot
  DeviceKind device = DeviceKind::kNone;
  HostFile host_file;  // for a file
  std::filesystem::path host;
  FcbName name{};
  AccessMode access = AccessMode::kRead;
  bool no_inherit = false;
  uint16_t fcb_owner = 0;  // PSP of the program that opened it through an FCB; 0 for a handle
  bool written = false;
  bool raw = false;  // a character device in binary mode (IOCTL): no editing, no Ctrl-C
  bool no_critical_errors = false;  // opened by 6Ch to get disk errors back, not INT 24h
  // A sector write found the host without room: the write that made it ends short there,
  // as on a full disk.
  bool out_of_room = false;
  std::optional<uint32_t> stamped;  // a date and time set through 57h, kept at close
  uint8_t attributes = 0;
  uint32_t position = 0;
  uint32_t size = 0;    // as DOS records it; the host file never grows beyond it
  uint32_t window = 0;  // the file offset where the slot's run of sectors starts
  bool in_use() const { return references > 0; }
  bool is_file() const { return device == DeviceKind::kNone; }
  bool can_read() const { return access != AccessMode::kWrite; }
  bool can_write() const { return access != AccessMode::kRead; }
};

class FileTable final : public SectorStore {
 public:
  static constexpr int kSlots = 40;
  // Sector 0 and the rest of the first track stay unused, as on a partitioned disk.
  static constexpr uint32_t kFirstFileSector = 63;
  // Each slot's run of sectors is a window of its file, moved to whatever part of the
  // file DOS reaches next: a file may be as long as the drive allows (2 GiB - 1).
  static constexpr uint32_t kSectorsPerFile = 16384;
  static constexpr uint32_t kWindowBytes = kSectorsPerFile * kSectorSize;
  static constexpr uint32_t kMaxFileBytes = 0x7FFFFFFF;

  FileTable() = default;
  ~FileTable() override = default;
  FileTable(const FileTable&) = delete;
  FileTable& operator=(const FileTable&) = delete;

  OpenFile& operator[](int slot) { return slots_[slot]; }
  const OpenFile& operator[](int slot) const { return slots_[slot]; }
  std::optional<int> free_slot() const;
  // Drops one reference; the last one closes the host file and frees the slot.
  void release(int slot);
  // Whether any slot has this host file open.
  bool holds(const HostFileId& id) const;

  static uint32_t first_sector_of(int slot) {
    return kFirstFileSector + static_cast<uint32_t>(slot) * kSectorsPerFile;
  }
  // The sector that holds the byte at `position` of the file in `slot`, its window
  // moved there first.
  uint32_t sector_for(int slot, uint32_t position);

  uint8_t read_sector(uint32_t lba, std::span<uint8_t, kSectorSize> out) override;
  uint8_t write_sector(uint32_t lba, std::span<const uint8_t, kSectorSize> in) override;

 private:
  // The open file and byte offset behind a sector, if any.
  OpenFile* file_at(uint32_t lba, uint64_t& offset);

  std::array<OpenFile, kSlots> slots_{};
};

}  // namespace machine
