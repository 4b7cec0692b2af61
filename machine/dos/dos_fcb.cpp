// INT 21h FCB file functions: open, close, create, sequential and random records,
// random blocks, file size and the random record field (0Fh, 10h, 14h-16h, 21h-24h,
// 27h, 28h). Old-style answers: AL=00h success, FFh (or a record code) on failure, with
// the reason kept for function 59h.
#include <algorithm>
#include <vector>

#include "machine/dos/dos_call.h"
#include "machine/dos/dos_clock.h"
#include "machine/dos/fcb.h"
#include "machine/dos/file_io.h"

namespace machine {

namespace {
constexpr uint8_t kDriveC = 3;
constexpr uint8_t kRecordOk = 0x00;
constexpr uint8_t kRecordEnd = 0x01;   // end of file (read), disk full (write)
constexpr uint8_t kRecordWrap = 0x02;  // the transfer would pass the end of the DTA's segment
constexpr uint8_t kRecordPartial = 0x03;

FcbAt fcb_of(DosCall& c) {
  return locate_fcb(c.cpu, {c.cpu.ds, c.cpu.dx});
}

ResolvedPath resolve_fcb(DosCall& c, const FileControlBlock& fcb) {
  const FcbName name = fcb_name(fcb);
  if (names_a_path(name)) {
    ResolvedPath refused;
    refused.bad_name = true;
    return refused;
  }
  return c.dos.drive().resolve(fcb_to_text(name), c.dos.current_directory());
}

// Fills the fields an open or create sets, and ties the FCB to its slot.
void opened(DosCall& c, const FcbAt& at, FileControlBlock& fcb, int slot) {
  OpenFile& f = c.dos.files()[slot];
  f.references = 1;
  f.fcb_owner = c.dos.current_psp();
  fcb.drive = kDriveC;
  fcb.current_block = 0;
  fcb.record_size = kDefaultRecordSize;
  fcb.file_size = f.size;
  uint32_t when = c.dos.packed_now();
  if (f.is_file()) {
    if (auto modified = f.host_file.modified()) when = packed_host_time(*modified);
  }
  fcb.time = static_cast<uint16_t>(when);
  fcb.date = static_cast<uint16_t>(when >> 16);
  bind_fcb(fcb, slot);
  write_fcb(c.cpu, at, fcb);
  c.cpu.set_al(0x00);
}

OpenFile open_entry(const ResolvedPath& p) {
  OpenFile f;
  f.device = p.device;
  f.name = p.name;
  f.host = p.host;
  return f;
}

void open_fcb(DosCall& c) {  // 0Fh
  FcbAt at = fcb_of(c);
  FileControlBlock fcb = read_fcb(c.cpu, at);
  if (!fcb_on_drive_c(fcb)) return c.fail_old_style(kErrorInvalidDrive);
  ResolvedPath p = resolve_fcb(c, fcb);
  if (p.error || p.bad_name || (!p.exists && p.device == DeviceKind::kNone)) {
    return c.fail_old_style(kErrorFileNotFound);
  }
  if (p.device == DeviceKind::kNone && (p.root || p.entry.directory || p.entry.inaccessible)) {
    return c.fail_old_style(kErrorAccessDenied);
  }
  auto slot = c.dos.files().free_slot();
  if (!slot) return c.fail_old_style(kErrorTooManyOpenFiles);
  OpenFile f = open_entry(p);
  f.access = AccessMode::kReadWrite;
  if (p.device == DeviceKind::kNone) {
    // A read-only file opens for reading only; its writes then fail as DOS's do.
    if (p.entry.read_only) f.access = AccessMode::kRead;
    HostOpen host = c.dos.drive().open_file(p.entry, !p.entry.read_only);
    if (host.error) return c.fail_old_style(host.error);
    f.host_file = std::move(host.file);
    f.size = p.entry.size;
  }
  c.dos.files()[*slot] = std::move(f);
  opened(c, at, fcb, *slot);
}

void create_fcb(DosCall& c) {  // 16h
  FcbAt at = fcb_of(c);
  FileControlBlock fcb = read_fcb(c.cpu, at);
  if (!fcb_on_drive_c(fcb)) return c.fail_old_style(kErrorInvalidDrive);
  ResolvedPath p = resolve_fcb(c, fcb);
  if (p.error || p.bad_name || p.root) return c.fail_old_style(kErrorPathNotFound);
  if (p.device == DeviceKind::kNone && p.exists &&
      (p.entry.directory || p.entry.read_only || p.entry.inaccessible)) {
    return c.fail_old_style(kErrorAccessDenied);
  }
  auto slot = c.dos.files().free_slot();
  if (!slot) return c.fail_old_style(kErrorTooManyOpenFiles);
  OpenFile f = open_entry(p);
  f.access = AccessMode::kReadWrite;
  if (p.device == DeviceKind::kNone) {
    if (p.exists) {  // DOS empties a file that is there; one open elsewhere stays
      auto id = c.dos.drive().identity(p.entry);
      if (id && c.dos.files().holds(*id)) return c.fail_old_style(kErrorAccessDenied);
    }
    HostOpen host = c.dos.drive().create_file(p);
    if (host.error) return c.fail_old_style(host.error);
    host.file.set_created_attributes(at.extended ? at.attributes : 0);
    if (at.extended && (at.attributes & 0x01)) host.file.make_read_only();
    f.host_file = std::move(host.file);
    f.written = true;
  }
  c.dos.files()[*slot] = std::move(f);
  opened(c, at, fcb, *slot);
}

void close_fcb(DosCall& c) {  // 10h
  FcbAt at = fcb_of(c);
  FileControlBlock fcb = read_fcb(c.cpu, at);
  auto slot = fcb_slot(c.dos, fcb);
  if (!slot) return c.fail_old_style(kErrorInvalidHandle);
  OpenFile& f = c.dos.files()[*slot];
  // The size a program set in the FCB is what DOS writes to the directory.
  if (f.is_file() && f.written && fcb.file_size < f.size && f.host_file.resize(fcb.file_size)) {
    f.size = fcb.file_size;
  }
  c.dos.release_file(*slot);
  std::fill(std::begin(fcb.signature), std::end(fcb.signature), 0);
  write_fcb(c.cpu, at, fcb);
  c.cpu.set_al(0x00);
}

struct RecordResult {
  uint8_t code = kRecordOk;
  uint32_t records = 0;
};

// How many of `count` records fit in the DTA's segment from its offset.
uint32_t records_that_fit(DosCall& c, uint16_t size, uint32_t count) {
  uint32_t room = 0x10000u - c.dos.dta().offset;
  return std::min(count, room / size);
}

RecordResult read_records(DosCall& c, int slot, const FileControlBlock& fcb, uint32_t record,
                          uint32_t count) {
  const uint16_t size = record_size_of(fcb);
  uint32_t fit = records_that_fit(c, size, count);
  if (fit == 0) return {kRecordWrap, 0};
  OpenFile& f = c.dos.files()[slot];
  f.position = record * size;
  const uint32_t wanted = fit * size;
  TransferResult r = read_open_file(c.cpu, c.dos, slot, c.dos.dta(), static_cast<uint16_t>(wanted));
  if (r.error) {
    c.dos.set_last_error(describe_error(r.error));
    return {kRecordEnd, 0};
  }
  if (r.count == 0) return {kRecordEnd, 0};
  if (r.count < wanted) {  // the last record is partial: the rest of it reads as zeros
    uint32_t records = (r.count + size - 1) / size;
    std::vector<uint8_t> zeros(records * size - r.count, 0);
    c.cpu.write_block(c.dos.dta().segment, static_cast<uint16_t>(c.dos.dta().offset + r.count),
                      zeros);
    return {kRecordPartial, records};
  }
  return {fit < count ? kRecordWrap : kRecordOk, fit};
}

RecordResult write_records(DosCall& c, int slot, FileControlBlock& fcb, uint32_t record,
                           uint32_t count) {
  const uint16_t size = record_size_of(fcb);
  uint32_t fit = records_that_fit(c, size, count);
  if (fit == 0 && count != 0) return {kRecordWrap, 0};
  OpenFile& f = c.dos.files()[slot];
  f.position = record * size;
  const uint32_t wanted = fit * size;
  TransferResult r =
      write_open_file(c.cpu, c.dos, slot, c.dos.dta(), static_cast<uint16_t>(wanted));
  fcb.file_size = f.size;
  if (r.error) {
    c.dos.set_last_error(describe_error(r.error));
    return {kRecordEnd, uint32_t{r.count} / size};
  }
  if (r.count < wanted) return {kRecordEnd, uint32_t{r.count} / size};
  return {fit < count ? kRecordWrap : kRecordOk, fit};
}

// Runs a record transfer on the FCB at DS:DX and stores the FCB back.
template <typename Transfer>
void with_open_fcb(DosCall& c, Transfer transfer) {
  FcbAt at = fcb_of(c);
  FileControlBlock fcb = read_fcb(c.cpu, at);
  auto slot = fcb_slot(c.dos, fcb);
  if (!slot) {
    c.dos.set_last_error(describe_error(kErrorInvalidHandle));
    c.cpu.set_al(kRecordEnd);
    return;
  }
  c.cpu.set_al(transfer(fcb, *slot));
  write_fcb(c.cpu, at, fcb);
}

void sequential_read(DosCall& c) {  // 14h
  with_open_fcb(c, [&](FileControlBlock& fcb, int slot) {
    uint32_t record = sequential_record(fcb);
    RecordResult r = read_records(c, slot, fcb, record, 1);
    set_sequential_record(fcb, record + r.records);
    return r.code;
  });
}

void sequential_write(DosCall& c) {  // 15h
  with_open_fcb(c, [&](FileControlBlock& fcb, int slot) {
    uint32_t record = sequential_record(fcb);
    RecordResult r = write_records(c, slot, fcb, record, 1);
    set_sequential_record(fcb, record + r.records);
    return r.code;
  });
}

void random_read(DosCall& c) {  // 21h: the record is read, the random field stays
  with_open_fcb(c, [&](FileControlBlock& fcb, int slot) {
    uint32_t record = random_record_of(fcb);
    set_sequential_record(fcb, record);
    return read_records(c, slot, fcb, record, 1).code;
  });
}

void random_write(DosCall& c) {  // 22h
  with_open_fcb(c, [&](FileControlBlock& fcb, int slot) {
    uint32_t record = random_record_of(fcb);
    set_sequential_record(fcb, record);
    return write_records(c, slot, fcb, record, 1).code;
  });
}

void random_block_read(DosCall& c) {  // 27h: CX records, CX = those read
  with_open_fcb(c, [&](FileControlBlock& fcb, int slot) {
    uint32_t record = random_record_of(fcb);
    RecordResult r = read_records(c, slot, fcb, record, c.cpu.cx);
    fcb.random_record = record + r.records;
    set_sequential_record(fcb, record + r.records);
    c.cpu.cx = static_cast<uint16_t>(r.records);
    return r.code;
  });
}

void random_block_write(DosCall& c) {  // 28h: CX=0 sets the size to the random record
  with_open_fcb(c, [&](FileControlBlock& fcb, int slot) {
    uint32_t record = random_record_of(fcb);
    RecordResult r = write_records(c, slot, fcb, record, c.cpu.cx);
    if (c.cpu.cx != 0) {
      fcb.random_record = record + r.records;
      set_sequential_record(fcb, record + r.records);
    }
    c.cpu.cx = static_cast<uint16_t>(r.records);
    return r.code;
  });
}

void file_size(DosCall& c) {  // 23h: the size in records, into the random record field
  FcbAt at = fcb_of(c);
  FileControlBlock fcb = read_fcb(c.cpu, at);
  ResolvedPath p = resolve_fcb(c, fcb);
  if (!fcb_on_drive_c(fcb) || p.error || p.bad_name || !p.exists || p.entry.directory) {
    return c.fail_old_style(kErrorFileNotFound);
  }
  uint16_t size = fcb.record_size == 0 ? 1 : fcb.record_size;  // DOS divides by the field
  fcb.random_record = (p.entry.size + size - 1) / size;
  write_fcb(c.cpu, at, fcb);
  c.cpu.set_al(0x00);
}

void set_random_record(DosCall& c) {  // 24h
  FcbAt at = fcb_of(c);
  FileControlBlock fcb = read_fcb(c.cpu, at);
  fcb.random_record = sequential_record(fcb);
  write_fcb(c.cpu, at, fcb);
}
}  // namespace

void add_fcb_functions(DosFunctionTable& t) {
  t[0x0F] = open_fcb;
  t[0x10] = close_fcb;
  t[0x14] = sequential_read;
  t[0x15] = sequential_write;
  t[0x16] = create_fcb;
  t[0x21] = random_read;
  t[0x22] = random_write;
  t[0x23] = file_size;
  t[0x24] = set_random_record;
  t[0x27] = random_block_read;
  t[0x28] = random_block_write;
}

}  // namespace machine
