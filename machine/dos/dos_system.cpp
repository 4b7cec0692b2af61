// INT 21h functions about the system: drives, the disk transfer address, vectors, the
// DOS version, Ctrl-Break checking, free space from the host, the list of lists.
#include <algorithm>

#include "machine/bios/fixed_disk.h"
#include "machine/dos/dos_call.h"
#include "machine/machine.h"

namespace machine {

namespace {
constexpr uint8_t kDriveC = 2;         // 0 = A:
constexpr uint8_t kLogicalDrives = 3;  // A: to C:

// Drive numbers in DL where 0 is the default drive and 1 is A:.
bool is_drive_c(uint8_t dl) {
  return dl == 0 || dl == kDriveC + 1;
}

void select_disk(DosCall& c) {
  c.cpu.set_al(kLogicalDrives);
}  // 0Eh: C: stays current

void current_disk(DosCall& c) {
  c.cpu.set_al(kDriveC);
}  // 19h

void set_dta(DosCall& c) {
  c.dos.set_dta({c.cpu.ds, c.cpu.dx});
}  // 1Ah

void get_dta(DosCall& c) {  // 2Fh
  c.cpu.es = c.dos.dta().segment;
  c.cpu.bx = c.dos.dta().offset;
}

void set_vector(DosCall& c) {  // 25h
  uint16_t at = static_cast<uint16_t>(c.cpu.al() * 4u);
  uint16_t saved = c.cpu.save_flags();
  c.cpu.cli();  // no interrupt may see half a vector
  c.cpu.write16(0, at, c.cpu.dx);
  c.cpu.write16(0, static_cast<uint16_t>(at + 2), c.cpu.ds);
  c.cpu.restore_interrupt_flag(saved);
}

void get_vector(DosCall& c) {  // 35h
  uint16_t at = static_cast<uint16_t>(c.cpu.al() * 4u);
  c.cpu.bx = c.cpu.read16(0, at);
  c.cpu.es = c.cpu.read16(0, static_cast<uint16_t>(at + 2));
}

void dos_version(DosCall& c) {  // 30h
  c.cpu.ax = kDosVersion;
  c.cpu.bx = 0xFF00;  // OEM FFh, no serial number
  c.cpu.cx = 0;
}

void break_flag(DosCall& c) {  // 33h
  switch (c.cpu.al()) {
    case 0x00:
      c.cpu.set_dl(c.dos.break_checking() ? 1 : 0);
      break;
    case 0x01:
      c.dos.set_break_checking(c.cpu.dl() != 0);
      break;
    case 0x02: {  // exchange
      uint8_t old = c.dos.break_checking() ? 1 : 0;
      c.dos.set_break_checking(c.cpu.dl() != 0);
      c.cpu.set_dl(old);
      break;
    }
    case 0x05:
      c.cpu.set_dl(kDriveC + 1);  // boot drive
      break;
    case 0x06:
      c.cpu.bx = kDosVersion;  // true version, DOS not in the HMA
      c.cpu.dx = 0;
      break;
    default:
      c.cpu.set_al(0xFF);
  }
}

struct ClusterCounts {
  uint16_t sectors_per_cluster = 0;
  uint16_t free = 0;
  uint16_t total = 0;
};

ClusterCounts drive_clusters(DosCall& c) {
  // The smallest cluster that lets DOS's 16-bit cluster counts hold the host's total;
  // beyond what 64-sector clusters can count, the drive reports that much.
  constexpr uint64_t kMaxClusters = 0xFFFF;
  constexpr uint64_t kMaxSectorsPerCluster = 64;
  const DriveSpace space = c.dos.drive().space();
  uint64_t per_cluster = 1;
  while (per_cluster < kMaxSectorsPerCluster &&
         space.total_bytes / (per_cluster * kSectorSize) > kMaxClusters) {
    per_cluster *= 2;
  }
  const uint64_t cluster_bytes = per_cluster * kSectorSize;
  const uint64_t total = std::min(space.total_bytes / cluster_bytes, kMaxClusters);
  const uint64_t free = std::min(space.free_bytes / cluster_bytes, total);
  return {static_cast<uint16_t>(per_cluster), static_cast<uint16_t>(free),
          static_cast<uint16_t>(total)};
}

void free_space(DosCall& c) {  // 36h
  if (!is_drive_c(c.cpu.dl())) {
    c.cpu.ax = 0xFFFF;
    return;
  }
  ClusterCounts counts = drive_clusters(c);
  c.cpu.ax = counts.sectors_per_cluster;
  c.cpu.bx = counts.free;
  c.cpu.cx = static_cast<uint16_t>(kSectorSize);
  c.cpu.dx = counts.total;
}

// 1Bh (default drive) and 1Ch (drive in DL): the drive's geometry as DOS 1 gave it, with
// DS:BX at its media descriptor byte.
void drive_information(DosCall& c) {
  if (c.cpu.ah() == 0x1C && !is_drive_c(c.cpu.dl())) return c.cpu.set_al(0xFF);
  ClusterCounts counts = drive_clusters(c);
  c.cpu.set_al(static_cast<uint8_t>(counts.sectors_per_cluster));
  c.cpu.cx = static_cast<uint16_t>(kSectorSize);
  c.cpu.dx = counts.total;
  c.cpu.ds = kKernelDataSegment;
  c.cpu.bx = kMediaDescriptorOffset;
}

void in_dos_address(DosCall& c) {  // 34h
  c.cpu.es = kKernelDataSegment;
  c.cpu.bx = kInDosOffset;
}

void switch_character(DosCall& c) {  // 37h
  switch (c.cpu.al()) {
    case 0x00:
      c.cpu.set_al(0);
      c.cpu.set_dl('/');
      break;
    case 0x01:  // DOS 5 keeps '/' whatever is asked
      c.cpu.set_al(0);
      break;
    default:
      c.cpu.set_al(0xFF);
  }
}

void extended_error(DosCall& c) {  // 59h
  const ExtendedError& e = c.dos.last_error();
  c.cpu.ax = e.code;
  c.cpu.set_bh(e.error_class);
  c.cpu.set_bl(e.action);
  c.cpu.set_ch(e.locus);
  c.succeed();
}

void list_of_lists(DosCall& c) {  // 52h
  c.cpu.es = kKernelDataSegment;
  c.cpu.bx = kListOfListsOffset;
}

// 18h, 1Dh, 1Eh, 20h: numbers kept from CP/M that DOS answers with AL=00h and nothing else.
void null_function(DosCall& c) {
  c.cpu.set_al(0);
}
}  // namespace

void add_system_functions(DosFunctionTable& t) {
  for (uint8_t f : {0x18, 0x1D, 0x1E, 0x20}) t[f] = null_function;
  t[0x0E] = select_disk;
  t[0x19] = current_disk;
  t[0x1B] = drive_information;
  t[0x1C] = drive_information;
  t[0x1A] = set_dta;
  t[0x25] = set_vector;
  t[0x2F] = get_dta;
  t[0x30] = dos_version;
  t[0x33] = break_flag;
  t[0x35] = get_vector;
  t[0x34] = in_dos_address;
  t[0x36] = free_space;
  t[0x37] = switch_character;
  t[0x52] = list_of_lists;
  t[0x59] = extended_error;
}

}  // namespace machine
