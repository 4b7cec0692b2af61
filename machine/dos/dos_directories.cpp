// INT 21h directory functions: make (39h), remove (3Ah), change (3Bh) and get (47h) the
// current directory, and the full name of a path (60h). Drive C: is the only drive, and
// its current directory is the one every path service starts from.
#include "machine/dos/dos_call.h"

namespace machine {

namespace {
constexpr uint8_t kDriveC = 3;  // 1-based, as DL gives it; 0 is the default drive
// 47h fills a 64-byte buffer: the directory text without its drive and first backslash.
constexpr std::size_t kMaxDirectoryText = 63;

std::string directory_text(const std::vector<FcbName>& dirs) {
  std::string text;
  for (const FcbName& d : dirs) {
    if (!text.empty()) text += '\\';
    text += fcb_to_text(d);
  }
  return text;
}

// The directory a path names, from the root.
std::vector<FcbName> named_directory(const ResolvedPath& p) {
  std::vector<FcbName> dir = p.parent;
  if (!p.root) dir.push_back(p.name);
  return dir;
}

void make_directory(DosCall& c) {  // 39h
  ResolvedPath p = resolve_caller_path(c, {c.cpu.ds, c.cpu.dx});
  if (p.error || p.bad_name) return c.fail(kErrorPathNotFound);
  if (p.root || p.exists || p.device != DeviceKind::kNone) return c.fail(kErrorAccessDenied);
  if (directory_text(named_directory(p)).size() > kMaxDirectoryText) {
    return c.fail(kErrorPathNotFound);
  }
  if (uint16_t error = c.dos.drive().make_directory(p)) return c.fail(error);
  c.succeed();
}

void remove_directory(DosCall& c) {  // 3Ah
  ResolvedPath p = resolve_caller_path(c, {c.cpu.ds, c.cpu.dx});
  if (p.error || p.bad_name) return c.fail(kErrorPathNotFound);
  if (p.device != DeviceKind::kNone) return c.fail(kErrorAccessDenied);
  if (p.exists && p.entry.inaccessible) return c.fail(kErrorAccessDenied);
  if (!p.exists || !p.entry.directory) return c.fail(kErrorPathNotFound);
  if (p.root || named_directory(p) == c.dos.current_directory()) {
    return c.fail(kErrorCurrentDirectory);
  }
  if (uint16_t error = c.dos.drive().remove_directory(p)) return c.fail(error);
  c.succeed();
}

void change_directory(DosCall& c) {  // 3Bh
  ResolvedPath p = resolve_caller_path(c, {c.cpu.ds, c.cpu.dx});
  if (p.error || p.bad_name || !p.exists || !p.entry.directory || p.entry.inaccessible) {
    return c.fail(kErrorPathNotFound);
  }
  std::vector<FcbName> dir = named_directory(p);
  if (directory_text(dir).size() > kMaxDirectoryText) return c.fail(kErrorPathNotFound);
  c.dos.current_directory() = std::move(dir);
  c.succeed();
}

void current_directory(DosCall& c) {  // 47h
  if (c.cpu.dl() != 0 && c.cpu.dl() != kDriveC) return c.fail(kErrorInvalidDrive);
  std::string text = directory_text(c.dos.current_directory());
  std::vector<uint8_t> bytes(text.begin(), text.end());
  bytes.push_back(0);
  c.cpu.write_block(c.cpu.ds, c.cpu.si, bytes);
  c.cpu.ax = 0x0100;
  c.succeed();
}

// 60h: DS:SI's path as its full name from the root ("C:\DIR\NAME.EXT", every component
// in its DOS form, a '*' spelled out as the '?'s it stands for; a device "C:/CON") into
// the 128 bytes at ES:DI.
void true_name(DosCall& c) {
  ResolvedPath p = resolve_caller_path(c, {c.cpu.ds, c.cpu.si}, true);
  if (p.error) return c.fail(p.error);
  if (p.bad_name) return c.fail(kErrorFileNotFound);
  std::string name = p.device != DeviceKind::kNone ? "C:/" + fcb_to_text(p.name) : p.dos_path();
  if (name.size() > kMaxDosPathLength) return c.fail(kErrorPathNotFound);
  std::vector<uint8_t> bytes(name.begin(), name.end());
  bytes.push_back(0);
  c.cpu.write_block(c.cpu.es, c.cpu.di, bytes);
  c.succeed();
}
}  // namespace

void add_directory_functions(DosFunctionTable& t) {
  t[0x39] = make_directory;
  t[0x3A] = remove_directory;
  t[0x60] = true_name;
  t[0x3B] = change_directory;
  t[0x47] = current_directory;
}

}  // namespace machine
