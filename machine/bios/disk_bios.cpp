// INT 13h: the fixed disk 80h, addressed by cylinder, head and sector, one routine per
// function. Status in AH (also kept at BDA 74h for AH=01h), carry set on an error.
#include <array>

#include "common/bios_data_area.h"
#include "machine/bios/bios.h"
#include "machine/bios/fixed_disk.h"
#include "machine/machine.h"
#include "machine/machine_cpu.h"

namespace machine {

namespace {
// Answers the disk calls from the caller's registers: disk_service handles the status and
// disk-type functions itself and sends the rest through a table indexed by AH. Each table routine
// returns a status byte, which finish spreads to AH, carry, the BIOS data area and the disk
// object. Transfers must pass check_transfer before they touch the sector store, as it also proves
// that a store is attached.
constexpr uint8_t kFixedDisk = 0x80;
constexpr uint8_t kStatusOk = kDiskOk;
constexpr uint8_t kStatusBadCommand = kDiskBadCommand;
constexpr uint8_t kStatusSectorNotFound = kDiskSectorNotFound;
constexpr uint8_t kStatusTimeout = kDiskTimeout;
constexpr uint8_t kStatusNotReady = kDiskNotReady;
constexpr uint8_t kTypeFixedDisk = 0x03;
// 128 sectors of 512 bytes fill exactly 64 KB, so a transfer whose offset wraps never overwrites
// its own earlier sectors.
constexpr uint8_t kMaxTransferSectors = 128;

struct Chs {
  uint32_t cylinder, head, sector;
};

// CL holds the sector in bits 0-5 and cylinder bits 8-9 in bits 6-7: CH=34h with CL=C1h gives
// cylinder 334h, sector 1.
Chs chs_of(const platform::Cpu& cpu) {
  return {static_cast<uint32_t>(cpu.ch() | (cpu.cl() & 0xC0) << 2), cpu.dh(),
          static_cast<uint32_t>(cpu.cl() & 0x3F)};
}

bool valid(const DiskGeometry& g, const Chs& a) {
  return a.sector >= 1 && a.sector <= g.sectors && a.head < g.heads && a.cylinder < g.cylinders;
}

// Needs a valid address, since sector 0 would underflow. With 16 heads and 63 sectors, cylinder 1,
// head 2, sector 3 is (16 + 2) * 63 + 2 = 1136.
uint32_t lba_of(const DiskGeometry& g, const Chs& a) {
  return (a.cylinder * g.heads + a.head) * g.sectors + (a.sector - 1);
}

// Checks a transfer's address and count; the first sector's LBA on success.
uint8_t check_transfer(const platform::Cpu& cpu, const FixedDisk& disk, uint32_t& lba) {
  uint8_t count = cpu.al();
  if (count == 0 || count > kMaxTransferSectors) return kStatusBadCommand;
  Chs a = chs_of(cpu);
  if (!valid(disk.geometry(), a)) return kStatusSectorNotFound;
  lba = lba_of(disk.geometry(), a);
  // The address check covers only the first sector; a run may cross heads and cylinders but not
  // the end of the disk.
  if (lba + count > disk.geometry().total()) return kStatusSectorNotFound;
  if (!disk.store()) return kStatusNotReady;
  return kStatusOk;
}

uint8_t reset(platform::Cpu&, FixedDisk&) {
  return kStatusOk;
}

uint8_t read_sectors(platform::Cpu& cpu, FixedDisk& disk) {
  uint32_t lba = 0;
  if (uint8_t s = check_transfer(cpu, disk, lba)) return s;
  const uint8_t count = cpu.al();
  std::array<uint8_t, kSectorSize> sector{};
  for (uint8_t i = 0; i < count; ++i) {
    if (uint8_t status = disk.store()->read_sector(lba + i, sector)) {
      // AL reports the sectors already moved: if the third fails, AL is 2 and the first two are in
      // the caller's memory.
      cpu.set_al(i);
      return status;
    }
    disk.count_read();
    // The cast wraps the offset within ES: from BX=FE00h the second sector lands at 0000h.
    cpu.write_block(cpu.es, static_cast<uint16_t>(cpu.bx + i * kSectorSize), sector);
  }
  return kStatusOk;  // AL keeps the count: all were transferred
}

uint8_t write_sectors(platform::Cpu& cpu, FixedDisk& disk) {
  uint32_t lba = 0;
  if (uint8_t s = check_transfer(cpu, disk, lba)) return s;
  const uint8_t count = cpu.al();
  std::array<uint8_t, kSectorSize> sector{};
  for (uint8_t i = 0; i < count; ++i) {
    cpu.read_block(cpu.es, static_cast<uint16_t>(cpu.bx + i * kSectorSize), sector);
    if (uint8_t status = disk.store()->write_sector(lba + i, sector)) {
      cpu.set_al(i);
      return status;
    }
    disk.count_write();
  }
  return kStatusOk;
}

uint8_t verify_sectors(platform::Cpu& cpu, FixedDisk& disk) {
  uint32_t lba = 0;
  return check_transfer(cpu, disk, lba);
}

uint8_t parameters(platform::Cpu& cpu, FixedDisk& disk) {
  const DiskGeometry& g = disk.geometry();
  uint32_t last_cylinder = g.cylinders - 1u;
  cpu.set_ch(static_cast<uint8_t>(last_cylinder));
  // Packs as chs_of unpacks: last cylinder 1023 (3FFh) with 63 sectors gives CH=FFh and CL=FFh.
  cpu.set_cl(static_cast<uint8_t>(g.sectors | ((last_cylinder >> 2) & 0xC0)));
  cpu.set_dh(static_cast<uint8_t>(g.heads - 1));
  cpu.set_dl(1);  // fixed disks attached
  cpu.set_al(0);
  return kStatusOk;
}

uint8_t seek(platform::Cpu& cpu, FixedDisk& disk) {
  Chs a = chs_of(cpu);
  // The caller's sector bits are ignored, so only cylinder and head decide the result.
  a.sector = 1;
  return valid(disk.geometry(), a) ? kStatusOk : kStatusSectorNotFound;
}

uint8_t test_ready(platform::Cpu&, FixedDisk& disk) {
  return disk.store() ? kStatusOk : kStatusNotReady;
}

using DiskFunction = uint8_t (*)(platform::Cpu&, FixedDisk&);

// Entries left unset are null, which disk_service reports as a bad command.
constexpr std::array<DiskFunction, 0x12> kFunctions = [] {
  std::array<DiskFunction, 0x12> t{};
  t[0x00] = reset;
  t[0x02] = read_sectors;
  t[0x03] = write_sectors;
  t[0x04] = verify_sectors;
  t[0x08] = parameters;
  t[0x0C] = seek;
  t[0x0D] = reset;
  t[0x10] = test_ready;
  t[0x11] = reset;  // recalibrate
  return t;
}();

void finish(platform::Cpu& cpu, FixedDisk& disk, uint8_t status) {
  cpu.set_ah(status);
  cpu.set_carry(status != kStatusOk);
  disk.set_last_status(status);
  cpu.write8(common::kBdaSegment, BDA_OFFSET(disk_status), status);
  // Must follow set_carry, because it copies the flags as they stand now.
  return_status_flags(cpu);
}
}  // namespace

void disk_service(platform::Cpu& cpu) {
  FixedDisk& disk = machine_of(cpu).disk();
  cpu.sti();  // the fixed disk BIOS waits for its controller with interrupts enabled
  const uint8_t function = cpu.ah();
  if (function == 0x01) {  // status of the last operation, which stays as it was
    uint8_t last = cpu.read8(common::kBdaSegment, BDA_OFFSET(disk_status));
    cpu.set_ah(last);
    cpu.set_carry(last != kStatusOk);
    return return_status_flags(cpu);
  }
  if (function == 0x15) {  // disk type: no such drive unless it is ours
    bool ours = cpu.dl() == kFixedDisk;
    uint32_t total = disk.geometry().total();
    cpu.set_ah(ours ? kTypeFixedDisk : 0x00);
    // CX:DX is the sector count, high word first: 1032192 (FC000h) gives CX=000Fh, DX=C000h.
    cpu.cx = ours ? static_cast<uint16_t>(total >> 16) : 0;
    cpu.dx = ours ? static_cast<uint16_t>(total) : 0;
    cpu.set_carry(false);
    return return_status_flags(cpu);
  }
  if (cpu.dl() != kFixedDisk) {
    // No diskette drive answers (a time-out); no second fixed disk exists.
    return finish(cpu, disk, cpu.dl() < kFixedDisk ? kStatusTimeout : kStatusBadCommand);
  }
  // The size test comes first, so an AH of 12h or more never indexes past the table.
  DiskFunction f = function < kFunctions.size() ? kFunctions[function] : nullptr;
  finish(cpu, disk, f ? f(cpu, disk) : kStatusBadCommand);
}

}  // namespace machine
