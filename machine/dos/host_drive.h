// Drive C: as a host folder. DOS names resolve case-insensitively to host entries;
// a host name that is no valid 8.3 name in the code page, or whose DOS name an earlier
// case twin holds, is seen through a short alias (NAME~1.EXT) that stays the same for the
// life of the drive and is unique in its folder. '/' and '\' both separate, "C:" is
// optional. Nothing outside the folder can be reached: no ".." above its root and no
// symbolic link that leads out. Every host access goes through a held handle of the
// folder (HostRoot) and is resolved by the kernel in the call that uses it, so a link
// swapped in meanwhile is never followed out; creating never follows a link. A host entry
// the drive cannot represent (a link that leads out, nowhere or round in a loop, a
// device, a FIFO, a socket) still holds its name: it exists and is inaccessible, never
// free.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "machine/dos/dos_names.h"
#include "machine/dos/host_file.h"
#include "machine/dos/host_root.h"

namespace machine {

struct DriveEntry {
  FcbName name{};
  std::filesystem::path host;
  bool directory = false;
  bool read_only = false;     // the host file lacks the owner's write bit
  bool inaccessible = false;  // exists, but no DOS service may touch it; shown to nobody
  bool link = false;          // a symbolic link (to a file or folder inside the drive)
  // The attribute byte kept for DOS on the host, when there is one (hidden, system and
  // archive are taken from it).
  std::optional<uint8_t> kept_attributes{};
  uint32_t size = 0;
  std::time_t modified = 0;
};

// A folder as DOS sees it at one moment.
struct DirectoryListing {
  std::vector<DriveEntry> entries;  // sorted by name, then extension: one per DOS name
  std::time_t modified = 0;         // the folder's own time
};

// The DOS names of a folder's host entries, sorted by DOS name.
struct FolderNames {
  struct Name {
    FcbName name{};
    std::string host_name;
  };
  std::vector<Name> names;
  const Name* find(const FcbName& name) const;
};

// The attribute byte DOS shows for an entry.
uint8_t dos_attributes(const DriveEntry& entry);

struct ResolvedPath {
  uint16_t error = 0;           // kErrorPathNotFound for a directory part; 0 otherwise
  bool bad_name = false;        // the last component is no valid name
  bool root = false;            // the path names the root directory itself
  std::vector<FcbName> parent;  // the directories above the last component, from the root
  std::filesystem::path parent_host;
  FcbName name{};  // the last component (wildcards kept when asked for)
  DeviceKind device = DeviceKind::kNone;
  bool exists = false;
  DriveEntry entry;              // when it exists
  std::filesystem::path host;    // where the entry is or would be created
  std::string dos_path() const;  // "C:\DIR\NAME.EXT"
};

// An opened host file, or the DOS error of a failed open.
struct HostOpen {
  HostFile file;
  uint16_t error = 0;
};

// A host write error shown on purpose: the write that reaches it writes `after` bytes,
// then fails with the error number.
struct HostWriteError {
  uint64_t after = 0;
  int error = 0;
};

// Faults a drive shows on purpose, so tests can see what programs do when the disk
// fails them. None by default.
struct DriveFaults {
  // File data writes succeed for this many bytes in all; every later one fails, as a
  // write fault.
  std::optional<uint64_t> write_fault_after;
  // Room left for file data: a write that would grow files beyond it is cut short, as
  // on a full disk, and free space reports it.
  std::optional<uint64_t> free_bytes;
  // Files and folders are refused new names (create, create new, unique, make
  // directory, rename), as by a folder the user may not write to.
  bool refuse_new_entries = false;
  // The disk is write-protected: every write of file data and every change of a
  // directory (a new, renamed or deleted entry) is refused, as by a disk's write tab.
  bool write_protected = false;
  // The host's own answer to a write of file data once this many bytes went through:
  // the host file system's error number (ENOSPC, EIO, ...), once.
  std::optional<HostWriteError> host_write_error;
  // The host file system keeps no extended attributes, as some do not.
  bool no_extended_attributes = false;
  // The drive is not ready for `not_ready_accesses` disk accesses (sectors of file data
  // read or written) once `ready_accesses` more have gone through, then ready again: a
  // drive whose door is opened, and closed while DOS waits.
  uint32_t ready_accesses = 0;
  uint32_t not_ready_accesses = 0;
};

// What a drive that faults on purpose does to one disk access.
enum class DiskFault : uint8_t { kNone, kNotReady, kWriteProtected };

struct DriveSpace {
  uint64_t total_bytes = 0;
  uint64_t free_bytes = 0;
};

class HostDrive {
 public:
  explicit HostDrive(std::filesystem::path root);
  HostDrive(const HostDrive&) = delete;  // its open files point back at it
  HostDrive& operator=(const HostDrive&) = delete;

  const std::filesystem::path& root() const { return root_; }
  bool valid() const { return valid_; }

  // Resolves a program's path from `current` (the current directory, from the root).
  ResolvedPath resolve(std::string_view dos_path, const std::vector<FcbName>& current,
                       bool wildcards = false) const;
  // The entries of a drive directory as they are now (empty when there is none): one
  // stat per entry, names from the folder's kept names.
  DirectoryListing listing(const std::filesystem::path& host_dir) const;
  // One entry of a drive directory by its DOS name: a lookup in the kept names and a
  // stat of that entry alone.
  std::optional<DriveEntry> lookup(const std::filesystem::path& host_dir,
                                   const FcbName& name) const;
  // A folder's names, kept and read again only when the folder changed: a stat of the
  // folder tells a change from the host, and every change made through the drive
  // counts too.
  std::shared_ptr<const FolderNames> names(const std::filesystem::path& host_dir) const;
  // Marks every kept name list stale; each change of names made through the drive
  // calls it.
  void changed() const { ++generation_; }
  // The drive's folder, held open: every host access goes through it.
  const HostRoot& host_root() const { return host_root_; }

  // Opens an existing file that resolves to a regular file inside the drive.
  HostOpen open_file(const DriveEntry& entry, bool write) const;
  // Creates a new file (exclusively) or empties an existing one; never through a link.
  // A new file of a name another file just left takes that file's host name and mode.
  HostOpen create_file(const ResolvedPath& path) const;
  // Moves an entry to a new name, never replacing anything there; a file moved to a name
  // another file just left takes that file's host name and mode, as create_file does.
  uint16_t rename(const ResolvedPath& from, const ResolvedPath& to) const;
  uint16_t remove_file(const ResolvedPath& path) const;
  // Sets an entry's attributes (a file's or a folder's): read-only in the file's write
  // bits, hidden, system and archive kept in its extended attributes; "access denied"
  // where the host folder can keep none.
  uint16_t set_attributes(const DriveEntry& entry, uint8_t attributes) const;
  uint16_t make_directory(const ResolvedPath& path) const;
  // Removes an empty folder (a folder holding anything, even what DOS cannot see, is
  // "access denied").
  uint16_t remove_directory(const ResolvedPath& path) const;
  // The host file an entry is, through a link inside the drive too.
  std::optional<HostFileId> identity(const DriveEntry& entry) const;
  // The host's file system, or the size set by set_reported_space.
  DriveSpace space() const;
  // A fixed size and free space for the drive to report in place of the host's, so
  // that what programs are told does not depend on the machine they run on.
  void set_reported_space(std::optional<DriveSpace> space) { reported_space_ = space; }

  void set_faults(const DriveFaults& faults) { faults_ = faults; }
  const DriveFaults& faults() const { return faults_; }
  // Of `growth` new bytes of file data, how many fit.
  uint64_t room_for(uint64_t growth) const;
  // Accounts a data write of `bytes` growing files by `growth`: kNoRoom past the room
  // set, kFailed on a write fault set.
  HostWrite take_write(uint64_t bytes, uint64_t growth) const;
  // The host error set for a write of `bytes`, with the bytes let through before it,
  // when the write reaches it; counted off.
  std::optional<HostWriteError> take_host_write_error(uint64_t bytes) const;
  // The fault, if any, that meets the next sector read or write; a not-ready access is
  // counted off.
  DiskFault take_access_fault(bool writing) const;
  // Whether changes of directories are refused as on a write-protected disk.
  bool write_protected() const { return faults_.write_protected; }

 private:
  struct FolderKey {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator<(const FolderKey& other) const {
      return device != other.device ? device < other.device : inode < other.inode;
    }
  };
  struct KeptNames {
    struct timespec modified {};
    uint64_t generation = 0;
    // A folder changed within the host clock's granularity of the read may change
    // again with the same time: such names are read again next time.
    bool settled = false;
    std::shared_ptr<const FolderNames> names;
  };
  // The aliases a folder has given out: never taken back while the drive lives.
  struct FolderAliases {
    std::map<std::string, FcbName> by_host_name;
    std::set<FcbName> given;
    std::map<std::string, unsigned> next_number;  // per alias basis
  };
  std::shared_ptr<const FolderNames> names_in(int folder) const;
  FolderNames read_names(int folder, FolderKey key) const;
  void assign_aliases(std::vector<FolderNames::Name>& names,
                      const std::vector<std::size_t>& unnamed, std::set<FcbName>& claimed,
                      FolderKey key) const;

  // A file's host name and permission bits as it leaves a name (renamed away or
  // deleted), for the file that takes the name next: a replace by rename keeps them, as
  // a file DOS writes over does.
  struct VacatedName {
    std::string host_name;
    mode_t mode = 0;
  };
  using VacatedKey = std::pair<FolderKey, FcbName>;
  void vacate(int folder, const FcbName& name, const std::string& host_name, mode_t mode) const;
  // The host name a new entry of `name` takes in the folder, and the mode it gets from
  // the file that left the name, if one did.
  std::pair<std::string, std::optional<mode_t>> take_vacated(int folder, const FcbName& name,
                                                             const std::string& host_name) const;

  std::filesystem::path root_;
  HostRoot host_root_;
  mutable std::map<VacatedKey, VacatedName> vacated_;
  bool valid_ = false;
  mutable DriveFaults faults_;  // counts down as files are written
  std::optional<DriveSpace> reported_space_;
  mutable uint64_t generation_ = 0;
  mutable std::map<FolderKey, KeptNames> kept_names_;
  mutable std::map<FolderKey, FolderAliases> aliases_;
};

}  // namespace machine
