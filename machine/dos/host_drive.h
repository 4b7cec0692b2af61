// Drive C: as a host folder. DOS names resolve case-insensitively to host entries with
// valid 8.3 names; '/' and '\' both separate, "C:" is optional. Nothing outside the
// folder can be reached: no ".." above its root and no symbolic link that leads out.
// A link is followed only when the place it resolves to, checked at the moment of use,
// lies inside the folder; creating never follows one. A host entry the drive cannot
// represent (a link that leads out, nowhere or round in a loop, a device, a FIFO, a
// socket) still holds its name: it exists and is inaccessible, never free.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/dos/dos_names.h"
#include "machine/dos/host_file.h"

namespace machine {

struct DriveEntry {
  FcbName name{};
  std::filesystem::path host;
  bool directory = false;
  bool read_only = false;     // the host file lacks the owner's write bit
  bool inaccessible = false;  // exists, but no DOS service may touch it; shown to nobody
  bool link = false;          // a symbolic link (to a file or folder inside the drive)
  uint32_t size = 0;
  std::time_t modified = 0;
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
};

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
  // The visible entries of a drive directory, sorted by name and extension, one per
  // DOS name.
  std::vector<DriveEntry> list(const std::filesystem::path& host_dir) const;
  // Whether a host path stays inside the drive once every link in it is followed; a
  // path that does not resolve (dangling, a loop) is not inside.
  bool contains(const std::filesystem::path& host) const;

  // Opens an existing file that resolves to a regular file inside the drive.
  HostOpen open_file(const DriveEntry& entry, bool write) const;
  // Creates a new file (exclusively) or empties an existing one; never through a link.
  HostOpen create_file(const ResolvedPath& path) const;
  // Moves an entry to a new name, never replacing anything there.
  uint16_t rename(const ResolvedPath& from, const ResolvedPath& to) const;
  uint16_t remove_file(const ResolvedPath& path) const;
  uint16_t set_read_only(const DriveEntry& entry, bool read_only) const;
  uint16_t make_directory(const ResolvedPath& path) const;
  // Removes an empty folder (a folder holding anything, even what DOS cannot see, is
  // "access denied").
  uint16_t remove_directory(const ResolvedPath& path) const;
  // The host file an entry is, through a link inside the drive too.
  std::optional<HostFileId> identity(const DriveEntry& entry) const;
  DriveSpace space() const;

  void set_faults(const DriveFaults& faults) { faults_ = faults; }
  const DriveFaults& faults() const { return faults_; }
  // Of `growth` new bytes of file data, how many fit.
  uint64_t room_for(uint64_t growth) const;
  // Accounts a data write of `bytes` growing files by `growth`; false when the drive
  // faults it.
  bool take_write(uint64_t bytes, uint64_t growth) const;

 private:
  // The canonical form of a host path, when it lies inside the drive.
  std::optional<std::filesystem::path> inside(const std::filesystem::path& host) const;

  std::filesystem::path root_;
  bool valid_ = false;
  mutable DriveFaults faults_;  // counts down as files are written
};

}  // namespace machine
