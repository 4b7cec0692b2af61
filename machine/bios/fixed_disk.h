// The fixed disk behind INT 13h: drive 80h, with sectors provided by whoever backs
// drive C: (the DOS layer maps host files onto them).
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace machine {

inline constexpr std::size_t kSectorSize = 512;

// The status INT 13h returns in AH, as a fixed disk's BIOS reports it.
enum DiskStatus : uint8_t {
  kDiskOk = 0x00,
  kDiskBadCommand = 0x01,
  kDiskWriteProtected = 0x03,
  kDiskSectorNotFound = 0x04,
  kDiskDataError = 0x10,  // uncorrectable: the data could not be read
  kDiskControllerFailure = 0x20,
  kDiskSeekFailure = 0x40,
  kDiskTimeout = 0x80,
  kDiskNotReady = 0xAA,
  kDiskWriteFault = 0xCC,
};

class SectorStore {
 public:
  virtual ~SectorStore() = default;
  // A DiskStatus: kDiskOk, or why the sector could not be read or written.
  virtual uint8_t read_sector(uint32_t lba, std::span<uint8_t, kSectorSize> out) = 0;
  virtual uint8_t write_sector(uint32_t lba, std::span<const uint8_t, kSectorSize> in) = 0;
};

struct DiskGeometry {
  uint16_t cylinders = 1024;
  uint8_t heads = 16;
  uint8_t sectors = 63;
  uint32_t total() const { return uint32_t{cylinders} * heads * sectors; }
};

class FixedDisk {
 public:
  void attach(SectorStore* store) { store_ = store; }
  SectorStore* store() const { return store_; }
  const DiskGeometry& geometry() const { return geometry_; }
  uint8_t last_status() const { return last_status_; }
  void set_last_status(uint8_t s) { last_status_ = s; }
  // Sectors moved through INT 13h since power-on.
  uint64_t reads() const { return reads_; }
  uint64_t writes() const { return writes_; }
  void count_read() { ++reads_; }
  void count_write() { ++writes_; }

 private:
  SectorStore* store_ = nullptr;
  DiskGeometry geometry_;
  uint8_t last_status_ = 0;
  uint64_t reads_ = 0;
  uint64_t writes_ = 0;
};

}  // namespace machine
