// Drive C: as a host folder. DOS names resolve case-insensitively to host entries with
// valid 8.3 names; '/' and '\' both separate, "C:" is optional. Nothing outside the
// folder can be reached: no ".." above its root and no symbolic link that leads out,
// checked on every resolution against the canonical root.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "machine/dos/dos_names.h"

namespace machine {

struct DriveEntry {
  FcbName name{};
  std::filesystem::path host;
  bool directory = false;
  bool read_only = false;  // the host file lacks the owner's write bit
  bool escapes = false;    // a link that leads outside the drive: shown to nobody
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
  // Whether a host path stays inside the drive once every link in it is followed.
  bool contains(const std::filesystem::path& host) const;

 private:
  std::filesystem::path root_;
  bool valid_ = false;
};

}  // namespace machine
