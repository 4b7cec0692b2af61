#include "machine/dos/file_io.h"

#include <algorithm>
#include <array>
#include <vector>

#include "common/bios_data_area.h"
#include "machine/bios/fixed_disk.h"
#include "machine/calendar.h"
#include "machine/dos/console_device.h"
#include "machine/dos/dos.h"
#include "machine/dos/dos_break.h"
#include "machine/dos/dos_call.h"
#include "machine/dos/dos_clock.h"
#include "machine/dos/dos_critical.h"
#include "machine/dos/dos_errors.h"
#include "machine/dos/printer_device.h"
#include "machine/machine.h"

namespace machine {

namespace {
constexpr uint8_t kDiskRead = 0x02;
constexpr uint8_t kDiskWrite = 0x03;
constexpr uint8_t kFixedDisk = 0x80;
constexpr std::array<uint8_t, kSectorSize> kZeroSector{};

// One sector between the disk and DOS's sector buffer, by INT 13h with its CHS address;
// the INT 13h status.
uint8_t transfer_sector_once(platform::Cpu& cpu, Dos& dos, uint8_t function, uint32_t lba) {
  const DiskGeometry& g = dos.machine().disk().geometry();
  uint32_t per_cylinder = uint32_t{g.heads} * g.sectors;
  uint32_t cylinder = lba / per_cylinder;
  uint32_t head = lba / g.sectors % g.heads;
  uint32_t sector = lba % g.sectors + 1;
  platform::Registers r;
  r.ax = static_cast<uint16_t>(function << 8 | 1);
  r.cx = static_cast<uint16_t>((cylinder & 0xFF) << 8 | ((cylinder >> 2) & 0xC0) | sector);
  r.dx = static_cast<uint16_t>(head << 8 | kFixedDisk);
  r.es = dos.sector_buffer_segment();
  r.bx = 0;
  platform::Registers out = call_interrupt(cpu, 0x13, r);
  return out.carry() ? std::max<uint8_t>(out.ah(), 1) : uint8_t{kDiskOk};
}

// A sector of the file in `slot` moved, or the disk's failure taken to the critical
// error handler: 0 when it moved (or its failure was ignored), kErrorFailOnCritical when
// the handler failed it. A file opened to have such failures returned (6Ch) gets the
// device's error (13h write protect, 15h not ready, ...) at once.
uint16_t transfer_sector(platform::Cpu& cpu, Dos& dos, int slot, uint8_t function, uint32_t lba) {
  const bool ask = !dos.files()[slot].no_critical_errors;
  return attempt_with_critical_errors(cpu, dos, [&]() -> std::optional<CriticalError> {
    uint8_t status = transfer_sector_once(cpu, dos, function, lba);
    if (status == kDiskOk) return std::nullopt;
    return CriticalError{function == kDiskWrite, DosDevice::kDisk,
                         critical_code_of_disk_status(status), DiskArea::kData, ask};
  });
}

uint32_t sector_of(Dos& dos, int slot, uint32_t position) {
  return dos.files().sector_for(slot, position);
}

platform::FarPtr advance(platform::FarPtr p, uint32_t by) {
  return {p.segment, static_cast<uint16_t>(p.offset + by)};
}

// Bytes readable from `position` with `wanted` asked for.
uint32_t readable(const OpenFile& f, uint32_t position, uint32_t wanted) {
  uint32_t end = std::min(f.size, FileTable::kMaxFileBytes);
  return position >= end ? 0 : std::min(wanted, end - position);
}

// What a read of CLOCK$ gives: days since 1 January 1980, minutes, hours, hundredths,
// seconds.
std::array<uint8_t, 6> clock_record(Dos& dos) {
  const CalendarDate today = dos.machine().rtc_date();
  int days = 0;
  for (CalendarDate d; d.year < today.year; ++d.year) days += is_leap_year(d.year) ? 366 : 365;
  for (int m = 1; m < today.month; ++m) days += days_in_month(today.year, m);
  days += today.day - 1;
  const Memory& memory = dos.machine().memory();
  const uint32_t ticks = memory.peek16(common::kBdaLinear + BDA_OFFSET(timer_ticks)) |
                         uint32_t{memory.peek16(common::kBdaLinear + BDA_OFFSET(timer_ticks) + 2)}
                             << 16;
  const TimeOfDay t = time_from_ticks(ticks);
  return {static_cast<uint8_t>(days),         static_cast<uint8_t>(days >> 8),
          static_cast<uint8_t>(t.minute),     static_cast<uint8_t>(t.hour),
          static_cast<uint8_t>(t.hundredths), static_cast<uint8_t>(t.second)};
}

TransferResult read_device(platform::Cpu& cpu, Dos& dos, const OpenFile& f, platform::FarPtr to,
                           uint16_t count) {
  if (f.device == DeviceKind::kClock) {
    const std::array<uint8_t, 6> record = clock_record(dos);
    const auto n = std::min<uint16_t>(count, record.size());
    cpu.write_block(to.segment, to.offset, std::span<const uint8_t>(record).first(n));
    return {kDosOk, n};
  }
  if (f.device != DeviceKind::kConsole) return {kDosOk, 0};  // AUX, PRN and NUL give nothing
  std::vector<uint8_t> bytes(count);
  std::size_t n = 0;
  if (f.raw) {  // binary mode: each key as it comes, nothing echoed or edited
    while (n < bytes.size()) bytes[n++] = console_read(cpu, dos);
  } else {
    n = console_read_cooked(cpu, dos, bytes.data(), bytes.size());
  }
  bytes.resize(n);
  cpu.write_block(to.segment, to.offset, bytes);
  return {kDosOk, static_cast<uint16_t>(n)};
}

TransferResult write_device(platform::Cpu& cpu, Dos& dos, const OpenFile& f, platform::FarPtr from,
                            uint16_t count) {
  if (f.device == DeviceKind::kConsole && !f.raw && count > 0) poll_ctrl_c(cpu, dos);
  if (f.device == DeviceKind::kClock && count > 0) {
    // Setting the date and time by writing the clock device is not modelled; 2Bh and 2Dh
    // set them.
    dos.note_unmodelled("CLOCK$ write: setting the clock");
    return {kDosOk, count};
  }
  for (uint32_t i = 0; i < count; ++i) {
    platform::FarPtr at = advance(from, i);
    uint8_t ch = cpu.read8(at.segment, at.offset);
    if (f.device == DeviceKind::kConsole) {
      f.raw ? console_put(cpu, ch) : console_write(cpu, dos, ch);
    } else if (f.device == DeviceKind::kPrinter) {
      if (uint16_t error = print_character(cpu, dos, ch, printer_number(f.name))) {
        return {error, static_cast<uint16_t>(i)};
      }
    }
  }
  return {kDosOk, count};
}
}  // namespace

TransferResult read_open_file(platform::Cpu& cpu, Dos& dos, int slot, platform::FarPtr to,
                              uint16_t count) {
  OpenFile& f = dos.files()[slot];
  if (!f.can_read()) return {kErrorAccessDenied, 0};
  if (!f.is_file()) return read_device(cpu, dos, f, to, count);
  const uint16_t buffer = dos.sector_buffer_segment();
  uint32_t total = readable(f, f.position, count);
  uint32_t done = 0;
  while (done < total) {
    uint32_t position = f.position + done;
    uint32_t within = position % kSectorSize;
    uint32_t chunk = std::min<uint32_t>(kSectorSize - within, total - done);
    if (uint16_t error =
            transfer_sector(cpu, dos, slot, kDiskRead, sector_of(dos, slot, position))) {
      f.position += done;
      return {error, static_cast<uint16_t>(done)};
    }
    cpu.move_block({buffer, static_cast<uint16_t>(within)}, advance(to, done),
                   static_cast<uint16_t>(chunk));
    done += chunk;
  }
  f.position += done;
  return {kDosOk, static_cast<uint16_t>(done)};
}

TransferResult write_open_file(platform::Cpu& cpu, Dos& dos, int slot, platform::FarPtr from,
                               uint16_t count) {
  OpenFile& f = dos.files()[slot];
  if (!f.can_write()) return {kErrorAccessDenied, 0};
  if (!f.is_file()) return write_device(cpu, dos, f, from, count);
  f.written = true;
  if (count == 0) {  // the size becomes the position: truncate or extend
    if (f.position > FileTable::kMaxFileBytes) return {kDosOk, 0};
    if (!f.host_file.resize(f.position)) return {kErrorWriteFault, 0};
    f.size = f.position;
    return {kDosOk, 0};
  }
  uint32_t room =
      f.position >= FileTable::kMaxFileBytes ? 0 : FileTable::kMaxFileBytes - f.position;
  uint32_t total = std::min<uint32_t>(count, room);  // past the reachable end the disk is full
  if (f.position + total > f.size) {  // growing the file takes room the drive may not have
    uint32_t growth = f.position + total - std::max(f.size, f.position);
    total -= growth - static_cast<uint32_t>(dos.drive().room_for(growth));
  }
  const uint32_t size_before = f.size;
  f.size = std::max(f.size, f.position + total);  // recorded first: sector writes may fill it
  const uint16_t buffer = dos.sector_buffer_segment();
  uint32_t done = 0;
  while (done < total) {
    uint32_t position = f.position + done;
    uint32_t within = position % kSectorSize;
    uint32_t chunk = std::min<uint32_t>(kSectorSize - within, total - done);
    uint32_t lba = sector_of(dos, slot, position);
    bool whole = within == 0 && chunk == kSectorSize;
    // A sector that starts at or past the old end holds nothing to keep: it is not read.
    bool fresh = position - within >= size_before;
    if (!whole && fresh) cpu.write_block(buffer, 0, kZeroSector);
    uint16_t error =
        whole || fresh ? uint16_t{kDosOk} : transfer_sector(cpu, dos, slot, kDiskRead, lba);
    if (!error) {
      cpu.move_block(advance(from, done), {buffer, static_cast<uint16_t>(within)},
                     static_cast<uint16_t>(chunk));
      f.out_of_room = false;
      error = transfer_sector(cpu, dos, slot, kDiskWrite, lba);
    }
    if (!error && f.out_of_room) {  // the host is full: a short write, as on a full disk
      f.out_of_room = false;
      f.position += done;
      f.size = std::max(size_before, f.position);
      f.host_file.resize(f.size);  // what the host took of this sector is not the file's
      return {kDosOk, static_cast<uint16_t>(done)};
    }
    if (error) {  // the file holds what was written before the failure
      f.position += done;
      f.size = std::max(size_before, f.position);
      return {error, static_cast<uint16_t>(done)};
    }
    done += chunk;
  }
  f.position += done;
  return {kDosOk, static_cast<uint16_t>(done)};
}

bool read_file_bytes(platform::Cpu& cpu, Dos& dos, int slot, uint32_t position,
                     std::span<uint8_t> out) {
  const OpenFile& f = dos.files()[slot];
  if (readable(f, position, static_cast<uint32_t>(out.size())) != out.size()) return false;
  const uint16_t buffer = dos.sector_buffer_segment();
  std::size_t done = 0;
  while (done < out.size()) {
    uint32_t at = position + static_cast<uint32_t>(done);
    uint32_t within = at % kSectorSize;
    std::size_t chunk = std::min<std::size_t>(kSectorSize - within, out.size() - done);
    if (transfer_sector(cpu, dos, slot, kDiskRead, sector_of(dos, slot, at)) != kDosOk)
      return false;
    cpu.read_block(buffer, static_cast<uint16_t>(within), out.subspan(done, chunk));
    done += chunk;
  }
  return true;
}

}  // namespace machine
