/*
 * Maps DOS paths onto a host folder and carries out opens, creates, renames, removals and
 * attribute changes there. A path first goes through resolve, which walks the folders by DOS name
 * and returns a ResolvedPath; the operations take that result, check it against the faults set,
 * then open the parent folder through host_root_ and act on a bare name in it. Since the host may
 * change between the two steps, create and rename look at the entry again or let the kernel
 * refuse. Operations that change names call changed() first, so that kept name lists are read
 * again. The const methods still update shared state: the vacated names, the name generation and
 * the fault counters.
 */
#include "machine/dos/host_drive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>

#include "machine/dos/dos_errors.h"
#include "machine/dos/host_attributes.h"

namespace machine {

namespace fs = std::filesystem;

namespace {
bool is_separator(char c) {
  return c == '\\' || c == '/';
}

// Gives at least one part, even for an empty path, which lets resolve take back() unchecked.
// "A\B\" gives "A", "B" and an empty last part. The views point into `path` and must not outlive
// its text.
std::vector<std::string_view> split_path(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || is_separator(path[i])) {
      parts.push_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

}  // namespace

namespace {
// What the host cannot hold in a file's mode; a folder keeps read-only there too.
constexpr uint8_t kKeptFileBits = kAttributeHidden | kAttributeSystem | kAttributeArchive;
constexpr uint8_t kKeptFolderBits = kKeptFileBits | kAttributeReadOnly;
}  // namespace

// A folder's read-only bit comes from the kept byte, a file's from the host's write bits. A file
// with nothing kept shows archive, so a file without archive needs a kept byte that says so.
uint8_t dos_attributes(const DriveEntry& e) {
  if (e.directory) {
    return static_cast<uint8_t>(kAttributeDirectory |
                                (e.kept_attributes.value_or(0) & kKeptFolderBits));
  }
  const uint8_t kept = e.kept_attributes ? *e.kept_attributes & kKeptFileBits : kAttributeArchive;
  return static_cast<uint8_t>(kept | (e.read_only ? kAttributeReadOnly : 0));
}

std::string ResolvedPath::dos_path() const {
  std::string text = "C:\\";
  for (const FcbName& d : parent) text += fcb_to_text(d) + "\\";
  if (!root) text += fcb_to_text(name);
  return text;
}

HostDrive::HostDrive(fs::path root) {
  std::error_code ec;
  root_ = fs::canonical(root, ec);
  // is_directory resets `ec`, so the result of canonical has to be tested before it.
  valid_ = !ec && fs::is_directory(root_, ec);
  if (valid_) host_root_ = HostRoot(root_);
  // A file the host lets grow no further is a full disk to DOS: the write answers
  // EFBIG rather than the signal ending the process.
  std::signal(SIGXFSZ, SIG_IGN);
  valid_ = valid_ && host_root_.valid();
  // After a failed canonical root_ is empty; this lets root() still give the path asked for.
  if (!valid_) root_ = root;
}

namespace {
// A descriptor is kept only for a regular file: whatever the name led to is checked
// on the open file itself.
HostOpen regular_only(const HostDrive& drive, Descriptor fd) {
  // Whatever made the open fail, DOS is told "access denied".
  if (!fd) return {{}, kErrorAccessDenied};
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return {{}, kErrorAccessDenied};
  // O_NONBLOCK only kept a FIFO from blocking the open; a regular file ignores it.
  ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
  // The HostFile takes over the descriptor, along with the device and inode that identify the
  // file.
  return {HostFile(drive, fd.release(), {st.st_dev, st.st_ino}), 0};
}

HostOpen refused(uint16_t error) {
  return {{}, error};
}

// O_NONBLOCK lets the open of a FIFO return so that regular_only can refuse it, and O_NOCTTY keeps
// a terminal from becoming the controlling one.
constexpr int kOpenFlags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;

// The *at calls take this bare name relative to a folder descriptor, so the path above it is not
// walked again.
std::string name_in_folder(const fs::path& host) {
  return host.filename().string();
}
}  // namespace

HostOpen HostDrive::open_file(const DriveEntry& entry, bool write) const {
  if (!valid_ || entry.inaccessible || entry.directory) return refused(kErrorAccessDenied);
  return regular_only(*this, host_root_.open(entry.host, (write ? O_RDWR : O_RDONLY) | kOpenFlags));
}

HostOpen HostDrive::create_file(const ResolvedPath& p) const {
  if (p.exists && (p.entry.inaccessible || p.entry.directory || p.entry.link)) {
    return refused(kErrorAccessDenied);
  }
  if (faults_.write_protected) return refused(kErrorWriteProtect);
  if (!p.exists && faults_.refuse_new_entries) return refused(kErrorAccessDenied);
  Descriptor folder = host_root_.folder(p.parent_host);
  if (!folder) return refused(kErrorPathNotFound);
  // The name is looked at and opened in the folder the handle holds, never through a link.
  const std::string name = name_in_folder(p.host);
  struct stat st {};
  bool present = ::fstatat(folder.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  // The host no longer matches what resolve saw: the entry came, went or is no regular file now.
  if (present != p.exists || (present && !S_ISREG(st.st_mode))) {
    return refused(kErrorAccessDenied);
  }
  // O_EXCL makes the creation fail if the name is taken after the check above; an existing file is
  // emptied in place and keeps its mode.
  int flags = O_RDWR | O_CREAT | O_NOFOLLOW | kOpenFlags | (p.exists ? O_TRUNC : O_EXCL);
  changed();
  if (p.exists) {
    return regular_only(*this, Descriptor(::openat(folder.get(), name.c_str(), flags, 0644)));
  }
  auto [host_name, mode] = take_vacated(folder.get(), p.name, name);
  HostOpen opened = regular_only(
      *this, Descriptor(::openat(folder.get(), host_name.c_str(), flags, mode.value_or(0644))));
  // The mode given to openat is cut by the umask, so the inherited one is set again on the open
  // file.
  if (!opened.error && mode) opened.file.set_mode(*mode);
  return opened;
}

uint16_t HostDrive::rename(const ResolvedPath& from, const ResolvedPath& to) const {
  if (!from.exists || from.entry.inaccessible || to.exists) return kErrorAccessDenied;
  if (faults_.write_protected) return kErrorWriteProtect;
  if (faults_.refuse_new_entries) return kErrorAccessDenied;
  Descriptor from_folder = host_root_.folder(from.parent_host);
  Descriptor to_folder = host_root_.folder(to.parent_host);
  if (!from_folder || !to_folder) return kErrorPathNotFound;
  const std::string source = name_in_folder(from.entry.host);
  struct stat st {};
  if (::fstatat(from_folder.get(), source.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return kErrorFileNotFound;
  }
  struct stat from_st {};
  struct stat to_st {};
  // Compared by device and inode, so two paths to one folder count as the same.
  const bool same_folder = ::fstat(from_folder.get(), &from_st) == 0 &&
                           ::fstat(to_folder.get(), &to_st) == 0 &&
                           from_st.st_dev == to_st.st_dev && from_st.st_ino == to_st.st_ino;
  if ((S_ISLNK(st.st_mode) || S_ISDIR(st.st_mode)) && !same_folder) {
    // A relative link means something else from another folder (an absolute one is
    // refused too rather than judged); DOS renames a folder only where it stands.
    return kErrorAccessDenied;
  }
  const bool file = S_ISREG(st.st_mode);
  // Folders and links take the plain host name and leave any record of a vacated name in place.
  auto [target, mode] = file ? take_vacated(to_folder.get(), to.name, name_in_folder(to.host))
                             : std::pair{name_in_folder(to.host), std::optional<mode_t>{}};
  changed();
  // RENAME_NOREPLACE has the kernel refuse a target that appeared since resolve, where a plain
  // rename would overwrite it.
  if (::renameat2(from_folder.get(), source.c_str(), to_folder.get(), target.c_str(),
                  RENAME_NOREPLACE) != 0) {
    return kErrorAccessDenied;
  }
  // Recorded after the rename succeeded, since until then the name is not free.
  if (file) vacate(from_folder.get(), from.entry.name, source, st.st_mode & 07777);
  if (mode) {
    // fchmod does not work on an O_PATH descriptor, hence the chmod through its /proc path. With
    // O_NOFOLLOW a link swapped in is opened as itself and fails the S_ISREG test. The file has
    // already moved, so a failure here is not reported.
    Descriptor moved(::openat(to_folder.get(), target.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat now {};
    if (moved && ::fstat(moved.get(), &now) == 0 && S_ISREG(now.st_mode)) {
      ::chmod(moved.proc_path().c_str(), *mode);
    }
  }
  return 0;
}

// Keyed by the folder's device and inode with the DOS name; a later file leaving the same name
// replaces the record.
void HostDrive::vacate(int folder, const FcbName& name, const std::string& host_name,
                       mode_t mode) const {
  struct stat st {};
  if (::fstat(folder, &st) != 0) return;
  constexpr std::size_t kMostVacated = 64;  // a replace takes its name back at once
  // Forgetting the records costs later files an inherited host name and mode, nothing else.
  if (vacated_.size() >= kMostVacated) vacated_.clear();
  vacated_[{FolderKey{st.st_dev, st.st_ino}, name}] = VacatedName{host_name, mode};
}

std::pair<std::string, std::optional<mode_t>> HostDrive::take_vacated(
    int folder, const FcbName& name, const std::string& host_name) const {
  struct stat st {};
  if (::fstat(folder, &st) != 0) return {host_name, std::nullopt};
  auto it = vacated_.find({FolderKey{st.st_dev, st.st_ino}, name});
  if (it == vacated_.end()) return {host_name, std::nullopt};
  VacatedName left = std::move(it->second);
  // A record serves one new entry: it is used up even when its host name cannot be taken again or
  // the caller's create or rename then fails.
  vacated_.erase(it);
  // The old name only where it still gives this DOS name and nothing holds it now.
  auto text = host_name_to_dos(left.host_name);
  auto again = text ? parse_dos_name(*text, false) : std::nullopt;
  struct stat there {};
  // A host name seen through an alias does not translate back to that alias, so the new file gets
  // the plain name and inherits the mode alone.
  if (!again || *again != name ||
      ::fstatat(folder, left.host_name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0) {
    return {host_name, left.mode};
  }
  return {left.host_name, left.mode};
}

uint16_t HostDrive::remove_file(const ResolvedPath& p) const {
  if (!p.exists) return kErrorFileNotFound;
  if (p.entry.inaccessible || p.entry.directory || p.entry.read_only) return kErrorAccessDenied;
  if (faults_.write_protected) return kErrorWriteProtect;
  Descriptor folder = host_root_.folder(p.parent_host);
  if (!folder) return kErrorPathNotFound;
  // Removing a link removes the link, never what it points at; a folder is refused.
  const std::string name = name_in_folder(p.entry.host);
  struct stat st {};
  // The type and mode are read before the unlink, as they cannot be looked up by name afterwards.
  const bool file =
      ::fstatat(folder.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
  changed();
  if (::unlinkat(folder.get(), name.c_str(), 0) != 0) return kErrorAccessDenied;
  if (file) vacate(folder.get(), p.entry.name, name, st.st_mode & 07777);
  return 0;
}

uint16_t HostDrive::set_attributes(const DriveEntry& entry, uint8_t attributes) const {
  if (!valid_ || entry.inaccessible) return kErrorAccessDenied;
  if (faults_.write_protected) return kErrorWriteProtect;
  // O_PATH needs no read permission on the file, and the descriptor holds the same file for the
  // steps below.
  Descriptor file = host_root_.open(entry.host, O_PATH);
  struct stat st {};
  if (!file || ::fstat(file.get(), &st) != 0) return kErrorAccessDenied;
  const bool folder = S_ISDIR(st.st_mode);
  if (!folder && !S_ISREG(st.st_mode)) return kErrorAccessDenied;
  const std::string path = file.proc_path();
  // Attributes the host's own bits say already (a file with archive alone, a folder with
  // none) keep nothing; any other is kept beside the file, or the call fails.
  const uint8_t kept = attributes & (folder ? kKeptFolderBits : kKeptFileBits);
  // Archive with read-only leaves kept == kAttributeArchive, so nothing is stored and the write
  // bits say the rest. A file with no attributes gives 0, which is not plain and is stored as
  // "0x0"; without it dos_attributes would show archive.
  const bool plain = folder ? kept == 0 : kept == kAttributeArchive;
  KeepResult result = KeepResult::kKept;
  if (plain) {
    result = forget_attributes(path);
  } else if (faults_.no_extended_attributes) {
    result = KeepResult::kUnsupported;
  } else {
    // A file's read-only bit is stored as well, but dos_attributes masks it out and goes by the
    // write bits.
    result = keep_attributes(path, static_cast<uint8_t>((attributes & (kKeptFolderBits)) |
                                                        (folder ? kAttributeDirectory : 0)));
  }
  // Returns before the mode is touched, so a file system that can keep nothing leaves the write
  // bits as they were.
  if (result != KeepResult::kKept) return kErrorAccessDenied;
  if (folder) return 0;
  const bool read_only = (attributes & kAttributeReadOnly) != 0;
  mode_t mode = st.st_mode & 07777;
  // Read-only clears all three write bits, but clearing it gives back the owner's alone: 0664
  // becomes 0444 and then 0644.
  mode = read_only ? (mode & ~mode_t{S_IWUSR | S_IWGRP | S_IWOTH}) : (mode | S_IWUSR);
  if (::chmod(path.c_str(), mode) == 0) return 0;
  // Without /proc the file itself, opened, takes the mode (when it may be read).
  Descriptor opened = host_root_.open(entry.host, O_RDONLY | kOpenFlags);
  struct stat same {};
  // The path is opened a second time, so device and inode must show it is still the file examined
  // above.
  if (!opened || ::fstat(opened.get(), &same) != 0 || same.st_ino != st.st_ino ||
      same.st_dev != st.st_dev || ::fchmod(opened.get(), mode) != 0) {
    return kErrorAccessDenied;
  }
  return 0;
}

// Works in two stages: the text is first reduced to a list of DOS names without touching the host,
// then that list is looked up folder by folder. A missing last component is no error: `exists`
// stays false and `host` says where it would be created.
ResolvedPath HostDrive::resolve(std::string_view path, const std::vector<FcbName>& current,
                                bool wildcards) const {
  ResolvedPath r;
  if (path.size() >= 2 && path[1] == ':') {
    char drive = path[0];
    if (drive != 'C' && drive != 'c') {
      r.error = kErrorPathNotFound;
      return r;
    }
    path.remove_prefix(2);
  }
  if (!valid_) {
    r.error = kErrorPathNotFound;
    return r;
  }
  bool absolute = !path.empty() && is_separator(path.front());
  if (absolute) path.remove_prefix(1);
  std::vector<std::string_view> parts = split_path(path);
  std::string_view last = parts.back();
  parts.pop_back();

  // "C:NAME" and "NAME" start from the current directory, "\NAME" from the root.
  std::vector<FcbName> dirs = absolute ? std::vector<FcbName>{} : current;
  auto walk_into = [&](std::string_view part) -> bool {
    if (part == ".") return true;
    if (part == "..") {
      if (dirs.empty()) return false;  // nothing lies above the root
      dirs.pop_back();
      return true;
    }
    // Wildcards are refused in directory parts whatever the caller asked for.
    auto name = parse_dos_name(part, false);
    if (!name) return false;
    dirs.push_back(*name);
    return true;
  };
  for (std::string_view part : parts) {
    if (!walk_into(part)) {
      r.error = kErrorPathNotFound;
      return r;
    }
  }
  // "C:\", "." and ".." name a directory rather than an entry in one.
  if (last.empty() || last == "." || last == "..") {
    if (!last.empty() && !walk_into(last)) {
      r.error = kErrorPathNotFound;
      return r;
    }
    if (!dirs.empty()) {
      // The directory's own name becomes the last component. For "\A\B\.." the walk leaves A, so
      // the name is A with an empty parent; clearing `last` keeps ".." from being parsed as a name
      // below.
      last = {};
      FcbName leaf = dirs.back();
      dirs.pop_back();
      r.name = leaf;
    } else {
      r.root = true;
    }
  }

  // Walk the host folders, one listing per level, refusing links that leave the drive.
  fs::path host = root_;
  // Each level must exist as a reachable folder, and the next lookup uses its real host path,
  // which may differ from the DOS name in case or through an alias.
  for (const FcbName& d : dirs) {
    auto e = lookup(host, d);
    if (!e || e->inaccessible || !e->directory) {
      r.error = kErrorPathNotFound;
      return r;
    }
    host = e->host;
  }
  r.parent = dirs;
  r.parent_host = host;
  if (r.root) {
    r.exists = true;
    r.host = root_;
    r.entry.directory = true;
    r.entry.host = root_;
    return r;
  }
  if (!last.empty()) {
    auto name = parse_dos_name(last, wildcards);
    if (!name) {
      // A bad name leaves `error` at 0 with the parent filled in, so callers must test bad_name
      // separately.
      r.bad_name = true;
      return r;
    }
    r.name = *name;
  }
  // Set whether or not a host entry of that name exists.
  r.device = device_by_name(r.name);
  if (auto e = lookup(host, r.name)) {
    r.exists = true;
    r.entry = *e;
    r.host = e->host;
  } else {
    r.host = host / dos_text_to_host(fcb_to_text(r.name));
  }
  return r;
}

uint16_t HostDrive::make_directory(const ResolvedPath& p) const {
  if (p.exists) return kErrorAccessDenied;
  if (faults_.write_protected) return kErrorWriteProtect;
  if (faults_.refuse_new_entries) return kErrorAccessDenied;
  Descriptor folder = host_root_.folder(p.parent_host);
  if (!folder) return kErrorPathNotFound;
  changed();
  // mkdirat fails if anything has taken the name since resolve, so nothing there is replaced.
  if (::mkdirat(folder.get(), name_in_folder(p.host).c_str(), 0755) != 0) {
    return kErrorAccessDenied;
  }
  return 0;
}

uint16_t HostDrive::remove_directory(const ResolvedPath& p) const {
  if (!p.exists) return kErrorPathNotFound;
  // A link to a folder is refused here, since removing a directory works on a real one.
  if (p.root || p.entry.inaccessible || !p.entry.directory || p.entry.link) {
    return kErrorAccessDenied;
  }
  if (faults_.write_protected) return kErrorWriteProtect;
  Descriptor folder = host_root_.folder(p.parent_host);
  if (!folder) return kErrorPathNotFound;
  // rmdir itself refuses a folder that holds anything and never follows a link.
  changed();
  if (::unlinkat(folder.get(), name_in_folder(p.entry.host).c_str(), AT_REMOVEDIR) != 0) {
    return kErrorAccessDenied;
  }
  return 0;
}

// A link and its target give the same id, so two DOS names for one file can be recognised.
std::optional<HostFileId> HostDrive::identity(const DriveEntry& entry) const {
  if (!valid_ || entry.inaccessible) return std::nullopt;
  Descriptor file = host_root_.open(entry.host, O_PATH);
  struct stat st {};
  if (!file || ::fstat(file.get(), &st) != 0) return std::nullopt;
  return HostFileId{st.st_dev, st.st_ino};
}

// A reported size takes the place of the host's; if neither can be had, both figures stay 0.
DriveSpace HostDrive::space() const {
  DriveSpace s;
  struct statvfs fs_info {};
  if (reported_space_) {
    s = *reported_space_;
  } else if (valid_ && ::fstatvfs(host_root_.handle(), &fs_info) == 0) {
    s.total_bytes = uint64_t{fs_info.f_blocks} * fs_info.f_frsize;
    // f_bavail counts the blocks open to ordinary users, without those reserved for root; like
    // f_blocks it is in units of f_frsize.
    s.free_bytes = uint64_t{fs_info.f_bavail} * fs_info.f_frsize;
  }
  if (faults_.free_bytes) {
    s.free_bytes = *faults_.free_bytes;
    // Keeps the total from falling below the free space: a total of 100 with 300 set free reports
    // 300 for both.
    s.total_bytes = std::max(s.total_bytes, s.free_bytes);
  }
  return s;
}

// Asks without deducting; take_write does the counting. With 100 bytes free, a growth of 300 gets
// 100.
uint64_t HostDrive::room_for(uint64_t growth) const {
  return faults_.free_bytes ? std::min(growth, *faults_.free_bytes) : growth;
}

HostWrite HostDrive::take_write(uint64_t bytes, uint64_t growth) const {
  if (faults_.write_fault_after) {
    if (bytes > *faults_.write_fault_after) {
      // Dropping the limit to 0 makes the failure last. With 1000 set, a write of 600 leaves 400,
      // the next 600 fails, and after that even one byte fails.
      faults_.write_fault_after = 0;
      return HostWrite::kFailed;
    }
    *faults_.write_fault_after -= bytes;
  }
  if (faults_.free_bytes) {
    // A refused write leaves the room as it was, so a smaller one may still fit.
    if (growth > *faults_.free_bytes) return HostWrite::kNoRoom;
    *faults_.free_bytes -= growth;
  }
  return HostWrite::kWritten;
}

std::optional<HostWriteError> HostDrive::take_host_write_error(uint64_t bytes) const {
  auto& set = faults_.host_write_error;
  if (!set) return std::nullopt;
  // A write that exactly uses up the count still passes. With 100 set, a write of 60 leaves 40;
  // the next 60 gets the error with `after` at 40, and the fault is then gone.
  if (bytes <= set->after) {
    set->after -= bytes;
    return std::nullopt;
  }
  HostWriteError met = *set;
  set.reset();
  return met;
}

DiskFault HostDrive::take_access_fault(bool writing) const {
  // Ready accesses are used up first, then the not-ready ones. With 2 ready and 1 not ready, the
  // first two pass, the third is kNotReady and the fourth passes.
  if (faults_.not_ready_accesses > 0 && faults_.ready_accesses > 0) {
    --faults_.ready_accesses;
  } else if (faults_.not_ready_accesses > 0) {
    --faults_.not_ready_accesses;
    return DiskFault::kNotReady;
  }
  // Reached by accesses counted as ready too, so write protection still applies to them; a drive
  // that is not ready answers that first.
  if (writing && faults_.write_protected) return DiskFault::kWriteProtected;
  return DiskFault::kNone;
}

}  // namespace machine
