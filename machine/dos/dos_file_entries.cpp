// INT 21h functions on directory entries of files: delete (41h), attributes (43h),
// rename (56h) and a handle's date and time (57h). A file that is open is neither
// deleted nor renamed under its handles, as with file sharing loaded.
#include "machine/dos/dos_call.h"
#include "machine/dos/dos_clock.h"
#include "machine/dos/psp.h"

namespace machine {

namespace {
ResolvedPath resolve_at(DosCall& c, uint16_t seg, uint16_t off) {
  return resolve_caller_path(c, {seg, off});
}

// Goes by the drive's identity for the entry, not by its name. An entry the drive gives no
// identity for counts as not open.
bool is_open(DosCall& c, const DriveEntry& entry) {
  auto id = c.dos.drive().identity(entry);
  return id && c.dos.files().holds(*id);
}

void delete_file(DosCall& c) {  // 41h
  ResolvedPath p = resolve_at(c, c.cpu.ds, c.cpu.dx);
  if (p.error) return c.fail(p.error);
  if (p.bad_name) return c.fail(kErrorFileNotFound);
  if (p.device != DeviceKind::kNone || p.root) return c.fail(kErrorAccessDenied);
  // The entry is looked at only when the path exists. A missing file passes this line, and its
  // error comes from remove_file below.
  if (p.exists && !p.entry.directory && is_open(c, p.entry)) return c.fail(kErrorAccessDenied);
  if (uint16_t error = c.dos.drive().remove_file(p)) return c.fail(error);
  c.succeed();
}

void file_attributes(DosCall& c) {  // 43h
  if (c.cpu.al() > 1) return c.unsupported_subfunction();
  ResolvedPath p = resolve_at(c, c.cpu.ds, c.cpu.dx);
  if (p.error) return c.fail(p.error);
  if (p.root) return c.fail(kErrorPathNotFound);
  // Must come before the test of p.exists, so that a device name is answered as a device and not
  // as a missing file.
  if (p.device != DeviceKind::kNone) {  // a device is in every folder of a path that exists
    if (c.cpu.al() != 0) return c.fail(kErrorAccessDenied);
    c.cpu.cx = kAttributeDevice;
    return c.succeed();
  }
  if (p.bad_name || !p.exists) return c.fail(kErrorFileNotFound);
  if (p.entry.inaccessible) return c.fail(kErrorAccessDenied);
  if (c.cpu.al() == 0) {
    c.cpu.cx = dos_attributes(p.entry);
    return c.succeed();
  }
  // These bits are tested on CX before it is cut to its low byte: CX=0120h passes and sets 20h,
  // CX=0010h is refused.
  if (c.cpu.cx & (kAttributeVolume | kAttributeDirectory)) return c.fail(kErrorAccessDenied);
  if (uint16_t error = c.dos.drive().set_attributes(p.entry, static_cast<uint8_t>(c.cpu.cx))) {
    return c.fail(error);
  }
  c.succeed();
}

void rename_file(DosCall& c) {  // 56h
  ResolvedPath from = resolve_at(c, c.cpu.ds, c.cpu.dx);
  if (from.error) return c.fail(from.error);
  // A device gets past this test even without an entry, so that the next one answers it with
  // access denied.
  if (from.bad_name || (!from.exists && from.device == DeviceKind::kNone)) {
    return c.fail(kErrorFileNotFound);
  }
  if (from.root || from.device != DeviceKind::kNone || from.entry.read_only ||
      from.entry.inaccessible) {
    return c.fail(kErrorAccessDenied);
  }
  if (!from.entry.directory && is_open(c, from.entry)) return c.fail(kErrorAccessDenied);
  // The new name is resolved only after the old one has passed, so when both are bad the caller
  // sees the old name's error.
  ResolvedPath to = resolve_at(c, c.cpu.es, c.cpu.di);
  if (to.error || to.bad_name) return c.fail(kErrorPathNotFound);
  if (to.root || to.exists || to.device != DeviceKind::kNone) return c.fail(kErrorAccessDenied);
  if (uint16_t error = c.dos.drive().rename(from, to)) return c.fail(error);
  c.succeed();
}

// The stamp belongs to the open file's slot, not to the handle, so handles duplicated onto one
// slot share it.
void file_date_time(DosCall& c) {  // 57h
  const uint8_t sub = c.cpu.al();
  if (sub > 1) return c.unsupported_subfunction();
  auto slot = handle_slot(c.dos, c.dos.current_psp(), c.cpu.bx);
  if (!slot) return c.fail(kErrorInvalidHandle);
  OpenFile& f = c.dos.files()[*slot];
  if (sub == 1) {
    // DX is the high half: DX=5A21h and CX=6000h give 5A216000h. The cast keeps a DX of 8000h or
    // more from overflowing a signed int in the shift.
    const uint32_t packed = static_cast<uint32_t>(c.cpu.dx) << 16 | c.cpu.cx;
    if (f.is_file()) {
      f.stamped = packed;
      f.host_file.set_modified(host_time_from_packed(packed));
    }
    return c.succeed();
  }
  uint32_t packed = c.dos.packed_now();  // a device is always "now"
  // A stamp set through subfunction 1 comes first. Without one, a file that was written keeps the
  // current time from above, and an unwritten one reports its host time, or host time 0 if that
  // can't be had.
  if (f.is_file()) {
    if (f.stamped) {
      packed = *f.stamped;
    } else if (!f.written) {
      packed = packed_host_time(f.host_file.modified().value_or(0));
    }
  }
  c.cpu.cx = static_cast<uint16_t>(packed);
  c.cpu.dx = static_cast<uint16_t>(packed >> 16);
  c.succeed();
}
}  // namespace

void add_file_entry_functions(DosFunctionTable& t) {
  t[0x41] = delete_file;
  t[0x43] = file_attributes;
  t[0x56] = rename_file;
  t[0x57] = file_date_time;
}

}  // namespace machine
