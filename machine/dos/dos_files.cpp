// INT 21h handle file functions on drive C:: create (3Ch, 5Ah, 5Bh), open, the extended
// open or create (6Ch), close, read, write, seek and duplicated handles.

#include <sys/stat.h>
#include <unistd.h>

#include "machine/dos/dos_call.h"
#include "machine/dos/file_io.h"
#include "machine/dos/psp.h"

namespace machine {

namespace {
constexpr uint8_t kNoInherit = 0x80;
constexpr uint8_t kNoCriticalErrors = 0x20;  // BH of 6Ch

ResolvedPath resolve_at(DosCall& c, uint16_t seg, uint16_t off) {
  return resolve_caller_path(c, {seg, off});
}

// A free handle of the current process and a free system file table slot, or error 4.
struct Reserved {
  uint16_t handle = 0;
  int slot = 0;
};
std::optional<Reserved> reserve_handle(DosCall& c) {
  auto handle = free_handle(c.dos, c.dos.current_psp());
  auto slot = c.dos.files().free_slot();
  if (!handle || !slot) return std::nullopt;
  return Reserved{*handle, *slot};
}

void bind(DosCall& c, const Reserved& r, OpenFile file) {
  file.references = 1;
  c.dos.files()[r.slot] = std::move(file);
  set_handle(c.dos, c.dos.current_psp(), r.handle, static_cast<uint8_t>(r.slot));
  c.cpu.ax = r.handle;
  c.succeed();
}

void open_device(DosCall& c, const ResolvedPath& p, AccessMode access) {
  auto r = reserve_handle(c);
  if (!r) return c.fail(kErrorTooManyOpenFiles);
  OpenFile f;
  f.device = p.device;
  f.name = p.name;
  f.access = access;
  bind(c, *r, std::move(f));
}

OpenFile file_entry(const ResolvedPath& p, HostFile file, AccessMode access, uint32_t size) {
  OpenFile f;
  f.host_file = std::move(file);
  f.host = p.host;
  f.name = p.name;
  f.access = access;
  f.size = size;
  f.attributes = dos_attributes(p.entry);
  return f;
}

// 3Ch empties an existing file; 5Bh and 5Ah (`only_new`) refuse one with "file exists".
void create_at(DosCall& c, ResolvedPath p, bool only_new) {
  const uint16_t attributes = c.cpu.cx;
  if (p.error || p.bad_name) return c.fail(kErrorPathNotFound);
  if (p.device != DeviceKind::kNone) {
    if (only_new) return c.fail(kErrorFileExists);
    return open_device(c, p, AccessMode::kReadWrite);
  }
  if (p.root || (attributes & (kAttributeVolume | kAttributeDirectory))) {
    return c.fail(kErrorAccessDenied);
  }
  if (p.exists && (p.entry.directory || p.entry.read_only || p.entry.inaccessible)) {
    return c.fail(kErrorAccessDenied);
  }
  if (p.exists && only_new) return c.fail(kErrorFileExists);
  // Every check that can fail comes before the host file is touched.
  auto r = reserve_handle(c);
  if (!r) return c.fail(kErrorTooManyOpenFiles);
  HostOpen opened = c.dos.drive().create_file(p);
  if (opened.error) return c.fail(opened.error);
  opened.file.set_created_attributes(attributes);
  if (attributes & kAttributeReadOnly) opened.file.make_read_only();
  p.entry = DriveEntry{p.name, p.host};
  OpenFile f = file_entry(p, std::move(opened.file), AccessMode::kReadWrite, 0);
  f.written = true;
  bind(c, *r, std::move(f));
}

void create_file(DosCall& c) {  // 3Ch
  create_at(c, resolve_at(c, c.cpu.ds, c.cpu.dx), false);
}

void create_new_file(DosCall& c) {  // 5Bh
  create_at(c, resolve_at(c, c.cpu.ds, c.cpu.dx), true);
}

// 5Ah: DS:DX names a directory (ending in a backslash, or empty for the current one);
// DOS appends the new file's name there.
void create_temporary_file(DosCall& c) {
  const platform::FarPtr at{c.cpu.ds, c.cpu.dx};
  std::string dir = read_asciz(c.cpu, at, kMaxDosPathLength + 1);
  if (dir.size() > kMaxDosPathLength) return c.fail(kErrorPathNotFound);
  if (!dir.empty() && dir.back() != '\\' && dir.back() != '/' && dir.back() != ':') dir += '\\';
  constexpr int kTries = 64;
  for (int i = 0; i < kTries; ++i) {
    std::string name = c.dos.unique_file_name();
    std::string path = dir + name;
    if (path.size() > kMaxDosPathLength) return c.fail(kErrorPathNotFound);
    ResolvedPath p = c.dos.drive().resolve(path, c.dos.current_directory());
    if (p.exists) continue;
    create_at(c, std::move(p), true);
    if (!c.cpu.carry()) {
      std::vector<uint8_t> bytes(path.begin(), path.end());
      bytes.push_back(0);
      c.cpu.write_block(at.segment, at.offset, bytes);
    }
    return;
  }
  c.fail(kErrorAccessDenied);
}

// `mode` as 3Dh takes it in AL: access in bits 0-2, 80h not inherited.
void open_at(DosCall& c, const ResolvedPath& p, uint8_t mode) {
  if ((mode & 0x07) > 2) return c.fail(kErrorInvalidAccess);
  auto access = static_cast<AccessMode>(mode & 0x07);
  if (p.error) return c.fail(p.error);
  if (p.bad_name) return c.fail(kErrorFileNotFound);
  if (p.device != DeviceKind::kNone) return open_device(c, p, access);
  if (p.root || (p.exists && (p.entry.directory || p.entry.inaccessible))) {
    return c.fail(kErrorAccessDenied);
  }
  if (!p.exists) return c.fail(kErrorFileNotFound);
  if (p.entry.read_only && access != AccessMode::kRead) return c.fail(kErrorAccessDenied);
  auto r = reserve_handle(c);
  if (!r) return c.fail(kErrorTooManyOpenFiles);
  HostOpen opened = c.dos.drive().open_file(p.entry, access != AccessMode::kRead);
  if (opened.error) return c.fail(opened.error);
  OpenFile f = file_entry(p, std::move(opened.file), access, p.entry.size);
  f.no_inherit = (mode & kNoInherit) != 0;
  bind(c, *r, std::move(f));
}

void open_file(DosCall& c) {  // 3Dh
  open_at(c, resolve_at(c, c.cpu.ds, c.cpu.dx), c.cpu.al());
}

// 6Ch: DS:SI the path, BL the open mode, BH 20h to have disk errors of the file returned
// rather than asked about through INT 24h (40h, commit every write, is how every file is
// written here), CX the attributes of a new file, DL what to do when the file is there
// (low nibble: 0 fail, 1 open, 2 empty it) and when it is not (high nibble: 0 fail, 1
// create). CX tells what was done: 1 opened, 2 created, 3 emptied.
void extended_open(DosCall& c) {
  if (c.cpu.al() != 0x00) return c.unsupported_subfunction();
  const bool no_critical_errors = (c.cpu.bh() & kNoCriticalErrors) != 0;
  const uint8_t if_there = c.cpu.dl() & 0x0F;
  const uint8_t if_missing = c.cpu.dl() >> 4;
  if (if_there > 2 || if_missing > 1 || (if_there == 0 && if_missing == 0)) {
    return c.fail(kErrorInvalidFunction);
  }
  ResolvedPath p = resolve_at(c, c.cpu.ds, c.cpu.si);
  if (p.error) return c.fail(p.error);
  const bool there = p.exists || p.device != DeviceKind::kNone;
  uint16_t action = 0;
  if (there && if_there == 0) return c.fail(kErrorFileExists);
  if (!there && if_missing == 0)
    return c.fail(p.bad_name ? kErrorPathNotFound : kErrorFileNotFound);
  if (there && if_there == 1) {
    open_at(c, p, c.cpu.bl());
    action = 1;
  } else {
    create_at(c, std::move(p), false);
    action = there ? 3 : 2;
  }
  if (c.cpu.carry()) return;
  c.cpu.cx = action;
  if (auto slot = handle_slot(c.dos, c.dos.current_psp(), c.cpu.ax)) {
    c.dos.files()[*slot].no_critical_errors = no_critical_errors;
  }
}

void close_file(DosCall& c) {  // 3Eh
  if (!close_handle(c.dos, c.dos.current_psp(), c.cpu.bx)) return c.fail(kErrorInvalidHandle);
  c.succeed();
}

std::optional<int> slot_of(DosCall& c, uint16_t handle) {
  return handle_slot(c.dos, c.dos.current_psp(), handle);
}

void read_file(DosCall& c) {  // 3Fh
  auto slot = slot_of(c, c.cpu.bx);
  if (!slot) return c.fail(kErrorInvalidHandle);
  TransferResult r = read_open_file(c.cpu, c.dos, *slot, {c.cpu.ds, c.cpu.dx}, c.cpu.cx);
  if (r.error) return c.fail_after_disk_error(r.error);
  c.cpu.ax = r.count;
  c.succeed();
}

void write_file(DosCall& c) {  // 40h
  auto slot = slot_of(c, c.cpu.bx);
  if (!slot) return c.fail(kErrorInvalidHandle);
  TransferResult r = write_open_file(c.cpu, c.dos, *slot, {c.cpu.ds, c.cpu.dx}, c.cpu.cx);
  if (r.error) return c.fail_after_disk_error(r.error);
  c.cpu.ax = r.count;
  c.succeed();
}

void seek_file(DosCall& c) {  // 42h
  if (c.cpu.al() > 2) return c.fail(kErrorInvalidFunction);
  auto slot = slot_of(c, c.cpu.bx);
  if (!slot) return c.fail(kErrorInvalidHandle);
  OpenFile& f = c.dos.files()[*slot];
  if (f.is_file()) {
    uint32_t base = c.cpu.al() == 0 ? 0 : c.cpu.al() == 1 ? f.position : f.size;
    // The offset is signed; DOS keeps whatever position the sum gives, modulo 2^32.
    f.position = base + (static_cast<uint32_t>(c.cpu.cx) << 16 | c.cpu.dx);
  }
  c.cpu.dx = static_cast<uint16_t>(f.position >> 16);
  c.cpu.ax = static_cast<uint16_t>(f.position);
  c.succeed();
}

void duplicate_handle(DosCall& c) {  // 45h
  auto slot = slot_of(c, c.cpu.bx);
  if (!slot) return c.fail(kErrorInvalidHandle);
  auto handle = free_handle(c.dos, c.dos.current_psp());
  if (!handle) return c.fail(kErrorTooManyOpenFiles);
  ++c.dos.files()[*slot].references;
  set_handle(c.dos, c.dos.current_psp(), *handle, static_cast<uint8_t>(*slot));
  c.cpu.ax = *handle;
  c.succeed();
}

void force_duplicate(DosCall& c) {  // 46h
  auto slot = slot_of(c, c.cpu.bx);
  if (!slot || c.cpu.cx >= kJftSize) return c.fail(kErrorInvalidHandle);
  if (c.cpu.cx == c.cpu.bx) return c.succeed();
  close_handle(c.dos, c.dos.current_psp(), c.cpu.cx);
  ++c.dos.files()[*slot].references;
  set_handle(c.dos, c.dos.current_psp(), c.cpu.cx, static_cast<uint8_t>(*slot));
  c.succeed();
}

}  // namespace

void add_file_functions(DosFunctionTable& t) {
  t[0x3C] = create_file;
  t[0x3D] = open_file;
  t[0x3E] = close_file;
  t[0x3F] = read_file;
  t[0x40] = write_file;
  t[0x42] = seek_file;
  t[0x45] = duplicate_handle;
  t[0x46] = force_duplicate;
  t[0x5A] = create_temporary_file;
  t[0x5B] = create_new_file;
  t[0x6C] = extended_open;
}

}  // namespace machine
