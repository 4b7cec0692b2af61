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

// A host descriptor with the DOS error of a failed open.
struct HostOpen {
  int descriptor = -1;
  uint16_t error = 0;
};

class HostDrive {
 public:
  explicit HostDrive(std::filesystem::path root);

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

 private:
  // The canonical form of a host path, when it lies inside the drive.
  std::optional<std::filesystem::path> inside(const std::filesystem::path& host) const;

  std::filesystem::path root_;
  bool valid_ = false;
};

}  // namespace machine
